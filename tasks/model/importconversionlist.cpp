/*
 * Turns files into queued conversion jobs by means of a private video list model. load() builds a
 * fresh list, hands it the files and waits for one of two list signals, which it passes on as
 * loaded() or loadFailed(). After that refused() tells which files are absent from the list, and
 * queueInto() gives the items their profiles and output names and collects the jobs. The target is
 * kept as a plain pointer from load() on, so it must still exist when queueInto() runs.
 */
#include "tasks/model/importconversionlist.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>
#include <QWidget>

#include "codeclinerecords.h"
#include "ffskinthumbnails.h"
#include "ffvideomodel.h"
#include "ffvideomodelitem.h"
#include "presetrymodel.h"

#include "core/settings/preferencevalues.h"
#include "tasks/model/importprofilechooser.h"

ImportConversionList::ImportConversionList(QObject* parent)
    : QObject(parent)
{
}

ImportConversionList::~ImportConversionList() = default;

QString ImportConversionList::cacheFolder()
{
    if (!currentPreferences.cacheDirectory.isEmpty())
        return currentPreferences.cacheDirectory;
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
}

PresetryModel* ImportConversionList::profiles()
{
    // The catalogue of the preferences wins. The private one is built once, on the first call
    // without it, and reused by later loads.
    if (currentPreferences.profileModel)
        return currentPreferences.profileModel;
    if (!m_ownProfiles) {
        m_ownProfiles = std::make_unique<PresetryModel>();
        // No database of our own: the built-in catalogue.
        m_ownProfiles->loadProfileFromDB(QString(), 0, QString(), QString(), QString());
    }
    return m_ownProfiles.get();
}

void ImportConversionList::load(const QStringList& files, IIPod* target, QWidget* promptParent)
{
    m_target = target;
    m_promptParent = promptParent;
    m_asked = files;
    m_failed = false;
    // The job indexes belong to the list that is replaced below, so they are dropped before it
    // goes.
    m_jobs.clear();
    m_totalLength = 0;
    PresetryModel* catalogue = profiles();
    const ImportProfileChooser chooser(catalogue, target);
    m_model = std::make_unique<FfVideoModel>();
    m_model->setDefaultThumbnails(FfSkinThumbnails::instance());
    m_model->setTransferMode(true, chooser.playsVideo(), true);
    m_model->setProfileModel(catalogue);
    // The handlers are connected, and m_loading is set, before appendFiles(), so that a signal
    // sent during that call is neither missed nor has its reset of m_loading overwritten.
    connect(m_model.get(), &FfVideoModel::filesAppended, this, [this] {
        m_loading = false;
        emit loaded();
    });
    connect(m_model.get(), &FfVideoModel::loadFileFailed, this, [this] {
        m_loading = false;
        m_failed = true;
        emit loadFailed();
    });
    m_loading = true;
    // The whole list starts with one profile, video if the target plays it and audio otherwise;
    // queueInto() then corrects it file by file.
    m_model->appendFiles(files, false, chooser.profileFor(true), m_promptParent);
}

QStringList ImportConversionList::refused() const
{
    if (m_failed || !m_model)
        return m_asked;
    // Both sides are compared as absolute paths: with /home/u as the working directory, an asked
    // a.avi matches a loaded /home/u/a.avi.
    QSet<QString> loaded;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (FfVideoModelItem* item = m_model->itemByModelIndex(m_model->index(row, 0)))
            loaded.insert(
                QFileInfo(
                    item->data(QLatin1String(FfVideoModelItem::ffvideo_column_filepath), Qt::DisplayRole).toString())
                    .absoluteFilePath());
    }
    QStringList refused;
    for (const QString& file : m_asked) {
        if (!loaded.contains(QFileInfo(file).absoluteFilePath()))
            refused.append(file);
    }
    return refused;
}

void ImportConversionList::queueInto(const QString& folder, const QMap<QString, QString>* names)
{
    m_jobs.clear();
    m_totalLength = 0;
    if (!m_model)
        return;
    QDir().mkpath(folder);
    const ImportProfileChooser chooser(m_model->profileModel(), m_target);
    for (int row = 0; row < m_model->rowCount(); ++row) {
        FfVideoModelItem* item = m_model->itemByModelIndex(m_model->index(row, 0));
        if (!item)
            continue;
        // Each file gets the profile its own kind needs on the device.
        if (const CIInput* input = item->input()) {
            // A videoCount of 1 or more asks for a video profile, 0 for an audio one. An invalid
            // answer leaves the item with the profile it has.
            const QModelIndex profile = chooser.profileFor(input->mediaInfo.videoCount > 0);
            QString reason;
            if (profile.isValid() && profile != item->profileIndex())
                item->setProfileIndex(profile, false, true, reason);
        }
        if (names) {
            const QString source =
                item->data(QLatin1String(FfVideoModelItem::ffvideo_column_filepath), Qt::DisplayRole).toString();
            // The key is the path as the item reports it, not made absolute, so the map must use
            // the same spelling.
            if (names->contains(source))
                item->setData(QLatin1String(FfVideoModelItem::ffvideo_column_output), names->value(source),
                              Qt::EditRole);
        }
    }
    // This comes last because the jobs are to reflect the profiles and output names set above.
    m_model->createConvertItemList(m_jobs, m_totalLength, m_promptParent, folder, false);
}
