#pragma once

#include <QByteArray>
#include <QDir>
#include <QSettings>
#include <QString>

#include "zuproductinfo.h"

// Makes this run's product the built-in one with some parameters ([Params])
// and facts ([Product]) put in or replaced, "key=value" one a line. Called
// before anything reads the product.
inline bool useProductFile(const QString& folder, const QByteArray& params, const QByteArray& facts = QByteArray())
{
    const QString path = QDir(folder).filePath(QStringLiteral("product.ini"));
    QSettings product(path, QSettings::IniFormat);
    const QSettings builtIn(ZuProductInfo::builtInProductFile(), QSettings::IniFormat);
    for (const QString& key : builtIn.allKeys())
        product.setValue(key, builtIn.value(key));
    const auto put = [&](const char* group, const QByteArray& lines) {
        for (const QByteArray& line : lines.split('\n')) {
            const int equals = line.indexOf('=');
            if (equals > 0)
                product.setValue(
                    QStringLiteral("%1/%2").arg(QLatin1String(group), QString::fromUtf8(line.left(equals))),
                    QString::fromUtf8(line.mid(equals + 1)));
        }
    };
    put("Params", params);
    put("Product", facts);
    product.sync();
    if (product.status() != QSettings::NoError)
        return false;
    qputenv("HARBORLINE_PRODUCT_FILE", QFile::encodeName(path));
    return true;
}
