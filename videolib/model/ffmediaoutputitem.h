#pragma once

#include <QModelIndex>
#include <QPersistentModelIndex>
#include <QString>

#include "codeclinerecords.h"

#include "ffvideomodelitem.h"

// One conversion result of a source: the chosen profile, the output file's
// base name and extension, and the engine's output record built from them.
class CLIPWRIGHT_EXPORT FfMediaOutputItem : public FfVideoModelItem
{
    Q_OBJECT
public:
    FfMediaOutputItem(FfVideoModel* model, QObject* parent);
    ~FfMediaOutputItem() override;

    void setSourceItem(FfVideoModelItem* item) { m_sourceItem = item; }
    FfVideoModelItem* sourceItem() const { return m_sourceItem; }
    void setProfileAndName(const QModelIndex& profileIndex, const QString& baseName);
    QString outputBaseName() const { return m_outputBaseName; }
    QString extension() const { return m_extension; }
    int renameCounter() const { return m_renameCounter; }
    // Takes another name when an output elsewhere in the list has this one.
    void makeNameUnique();

    // A base name that names a file inside the output folder: path separators
    // and the characters file systems refuse are taken out.
    static QString cleanBaseName(const QString& name);

    ItemType itemType() const override;
    QModelIndex profileIndex() const override;
    bool setProfileIndex(const QModelIndex& profileIndex, bool skipSourceCheck, bool quiet, QString& error) override;
    int outputCount(bool checkedOnly) const override;
    COOutput* output(int i, bool checkedOnly) override;
    bool outputFacts(int i, bool checkedOnly, FfOutputFacts& facts) const override;
    QVariant data(const QString& columnKey, int role) const override;
    bool setData(const QString& columnKey, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QString& columnKey) const override;
    bool checkOutputFileNameUsablity(FfVideoModelItem* asker, const QString& fileName) const override;
    bool prepareConvert(const QString& outputFolder, QWidget* parent) override;

private:
    PresetryItem* profile() const;
    // Rule 0: the model's answer for all files, else the user's.
    int askReplace(const QString& path, QWidget* parent) const;
    void renameToFreeName(const QString& outputFolder);
    QString uniqueName(const QString& baseName);
    void appendAccelerationSwitch(const PresetryItem& profile);

    COOutput m_output;
    QPersistentModelIndex m_profileIndex;
    QString m_outputBaseName;
    QString m_extension;
    QString m_profileOptions;
    FfVideoModelItem* m_sourceItem = nullptr;
    int m_renameCounter = 0;
};
