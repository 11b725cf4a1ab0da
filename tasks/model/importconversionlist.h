#pragma once

#include <QList>
#include <QMap>
#include <QModelIndex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

class FfVideoModel;
class IIPod;
class PresetryModel;
class QWidget;

// The files of an import that need a conversion, as items of a video list of
// its own: loaded with the profile the first target plays, then each given
// the profile its own kind needs there and the output name the import mapped
// it to, and queued for conversion into My Cache.
class ImportConversionList : public QObject
{
    Q_OBJECT

public:
    explicit ImportConversionList(QObject* parent = nullptr);
    // The list's items read the profiles, so the list goes first.
    ~ImportConversionList() override;

    // Starts loading the files for the target (kept; null plays video);
    // loaded() or loadFailed() follows. The list's prompts (files it cannot
    // take, outputs already there) go over promptParent.
    void load(const QStringList& files, IIPod* target, QWidget* promptParent);
    bool isLoading() const { return m_loading; }
    // Once loaded: profiles and the mapped output names (a source missing
    // from names keeps its own) go to the items, and every output is queued.
    void queueInto(const QString& folder, const QMap<QString, QString>* names);

    // The files asked for that the list did not take (its "Add File" result
    // names them); all of them when the load failed.
    QStringList refused() const;

    FfVideoModel* model() const { return m_model.get(); }
    const QList<QModelIndex>& jobs() const { return m_jobs; }
    double totalLength() const { return m_totalLength; }

    // My Cache, or the user's cache folder before the preferences name one.
    static QString cacheFolder();

signals:
    void loaded();
    void loadFailed();

private:
    PresetryModel* profiles();

    // Declared first, so it outlives the list that reads it.
    std::unique_ptr<PresetryModel> m_ownProfiles;
    std::unique_ptr<FfVideoModel> m_model;
    IIPod* m_target = nullptr;
    QStringList m_asked;
    bool m_failed = false;
    QPointer<QWidget> m_promptParent;
    bool m_loading = false;
    QList<QModelIndex> m_jobs;
    double m_totalLength = 0;
};
