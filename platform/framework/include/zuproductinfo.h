#pragma once

#include <QHash>
#include <QString>

#include "frameworkexport.h"

// Read-only facts of the product variant. They come from the product file in
// the resources (":/product/product.ini"), or, as a whole, from the file
// named by HARBORLINE_PRODUCT_FILE. Group [Product] holds the named facts,
// group [Params] the extended parameters. A named fact missing from the file
// keeps its built-in value; parameters are only those of the file read. A
// file that is missing or malformed gives the built-in product and one
// message on stderr.
class FRAMEWORK_EXPORT ZuProductInfo
{
public:
    static ZuProductInfo* instance();

    // Reads the given file; an empty path reads as instance() does.
    explicit ZuProductInfo(const QString& productFile = QString());

    // Empty when the product has no such parameter.
    QString extendParam(const QString& key) const;
    QStringList extendParamKeys() const;

    QString productName() const;
    QString productNativeName() const;
    QString productVersion() const;
    QString companyFullName() const;
    QString companyTitle() const;
    QString foundToYear() const;
    QString defaultLanguage() const;
    QString defaultSkin() const;
    QString productUrl() const;
    QString supportUrl() const;
    QString supportEMail() const;
    QString brand() const;
    bool isSupportAutoUpdate() const;

    // The file the facts came from; usedBuiltIn() when it could not be read.
    QString sourceFile() const;
    bool usedBuiltIn() const;

    static QString builtInProductFile();

private:
    bool load(const QString& path);
    void loadBuiltIn();
    QString fact(const QString& key) const;

    QHash<QString, QString> m_facts;
    QHash<QString, QString> m_params;
    QString m_source;
    bool m_builtIn = false;
};
