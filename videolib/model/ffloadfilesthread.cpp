/*
 * Walks a list of paths on a worker thread, probes each media file and reports the outcome by
 * signal. The walk goes from run() through folders down to loadSingleFile(), which either probes a
 * plain file or builds a tree from a CUE sheet. Parameters must be set before start(), because the
 * worker reads them without a lock; the cancel flag is the one member meant to change during the
 * run. Records, pictures and trees leave through the signals, and the thread keeps no pointer to
 * them.
 */
#include "ffloadfilesthread.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>

#include "codeclinerecords.h"
#include "fffileinputfilter.h"
#include "qffcueinfowrapper.h"
#include "qffpreviewwrapper.h"

#include "ffcueitem.h"
#include "ffcuemediaitem.h"
#include "ffvideomodel.h"

namespace {

bool isDeviceSource(const QString& path)
{
    return path.startsWith(QLatin1String("apple:"), Qt::CaseInsensitive);
}

}  // namespace

FfLoadFilesThread::FfLoadFilesThread()
{
    // The signals are emitted on the worker thread, so their receivers on another thread get them
    // through queued connections, which can carry these pointer types once they are registered.
    qRegisterMetaType<AVFileMediaInfo*>("AVFileMediaInfo*");
    qRegisterMetaType<QImage*>("QImage*");
    qRegisterMetaType<FfCUEItem*>("FfCUEItem*");
}

FfLoadFilesThread::~FfLoadFilesThread()
{
    // Destroying a QThread that still runs is fatal, so this blocks until run() returns. It does
    // not cancel: without setCanceled() beforehand it waits for the whole list.
    wait();
}

void FfLoadFilesThread::setLoadParams(QStringList files, bool bNeedAudio, const QSize& thumbnailSize,
                                      FfFileInputFilter* filter, FfVideoModel* model,
                                      const QList<QModelIndex>& profileIndexes)
{
    m_files = files;
    m_needAudio = bNeedAudio;
    m_thumbnailSize = thumbnailSize;
    m_filter = filter;
    m_model = model;
    m_profileIndexes = profileIndexes;
}

void FfLoadFilesThread::run()
{
    const QStringList files = m_files;
    loadFiles(files);
}

void FfLoadFilesThread::loadFiles(const QStringList& files)
{
    for (const QString& path : files) {
        // A path that is gone fails with its reason rather than vanish from
        // the result.
        if (QFileInfo(path).isDir())
            loadDirFiles(path);
        else
            loadSingleFile(path);
        // The flag is tested after a path, so the file in work still reports its result before the
        // walk ends.
        if (m_canceled)
            return;
    }
}

// False means the walk was cancelled or the folder is no longer one. It passes up through the
// recursion, so a cancel deep in a subfolder also ends the loops over its parents.
bool FfLoadFilesThread::loadDirFiles(const QString& folder)
{
    if (!QFileInfo(folder).isDir())
        return false;
    for (const QFileInfo& entry : folderEntries(folder)) {
        if (entry.isDir()) {
            if (!loadDirFiles(entry.filePath()))
                return false;
        } else {
            loadSingleFile(entry.filePath());
        }
        if (m_canceled)
            return false;
    }
    return true;
}

QFileInfoList FfLoadFilesThread::folderEntries(const QString& folder)
{
    if (!QFileInfo(folder).isDir())
        return {};
    return QDir(folder).entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot, QDir::Name | QDir::DirsLast);
}

bool FfLoadFilesThread::isCueFile(const QString& path)
{
    return QFileInfo(path).suffix().compare(QLatin1String("cue"), Qt::CaseInsensitive) == 0;
}

void FfLoadFilesThread::loadSingleFile(const QString& path)
{
    emit startLoadSingleFile(path);
    // A device path is no local file, so its extension is cut from the text after the last dot:
    // "apple:x/IMG.MOV" gives "MOV".
    const QString extension =
        isDeviceSource(path) ? path.mid(path.lastIndexOf(QLatin1Char('.')) + 1) : QFileInfo(path).suffix();
    if (m_filter && !m_filter->isInputFileExtSupported(extension)) {
        // Nothing has been allocated yet, so the record and the picture are null here, as they are
        // for a failed CUE sheet. Receivers must expect that.
        emit loadFileResult(path, false, tr("Unsupported file formats."), nullptr, nullptr, false);
        return;
    }
    if (isCueFile(path)) {
        // The sheet is read and probed anew per profile, so two profiles give two independent
        // trees and two results for one path.
        for (const QModelIndex& profile : std::as_const(m_profileIndexes)) {
            QString reason;
            FfCUEItem* item = nullptr;
            if (loadCUEFile(path, reason, m_needAudio, profile, item))
                emit loadedCUEFile(item, path);
            else
                emit loadFileResult(path, false, reason, nullptr, nullptr, false);
        }
        return;
    }
    // Both objects go to the receiver with the signal, on failure as well as on success; nothing
    // here deletes them.
    auto* record = new AVFileMediaInfo;
    auto* picture = new QImage;
    bool thumbnailValid = false;
    QString reason;
    const bool loaded = probeFile(path, reason, m_needAudio, record, *picture, thumbnailValid);
    emit loadFileResult(path, loaded, loaded ? QString() : reason, record, picture, thumbnailValid);
}

// The checks run from the general to the particular, so the reason names the first thing that is
// wrong. The record and picture may already be filled when a later check refuses the file. A
// duration of 0.99 fails and 1.0 passes; the size test looks at the first video stream and needs
// the count check before it.
bool FfLoadFilesThread::probeFile(const QString& path, QString& reason, bool bNeedAudio, AVFileMediaInfo* record,
                                  QImage& picture, bool& thumbnailValid) const
{
    if (!QFile::exists(path) && !isDeviceSource(path)) {
        reason = tr("File doesn't exist.");
        return false;
    }
    if (!QFFPreviewWrapper::GetFileInfoAndThumbnail(path, record, m_thumbnailSize, picture, thumbnailValid)) {
        reason = tr("Failed to load file.");
        return false;
    }
    if (record->duration < 1.0) {
        reason = tr("File duration is less than 1 second.");
        return false;
    }
    if (record->videoCount == 0 && record->audioCount == 0) {
        reason = tr("No video and audio found.");
        return false;
    }
    if (bNeedAudio && record->audioCount == 0) {
        reason = tr("No audio found.");
        return false;
    }
    if (record->videoCount != 0 && (record->video[0].width < 16 || record->video[0].height < 16)) {
        reason = tr("Video width or height is less than 16.");
        return false;
    }
    return true;
}

QString FfLoadFilesThread::trackAudioPath(const QString& cuePath, const QString& trackPath) const
{
    if (QFileInfo(trackPath).isFile())
        return trackPath;
    // A sheet often names the audio it was made from (a FLAC) while the file
    // beside it carries the sheet's own name.
    const QFileInfo sheet(cuePath);
    const QString folder = sheet.absolutePath();
    // The suffix named in the sheet is tried first. For /m/Disc.cue naming a missing Orig.tta the
    // order is Disc.tta, Disc.wav, Disc.ape, Disc.flac, all in /m.
    const QStringList extensions = {QFileInfo(trackPath).suffix(), QStringLiteral("wav"), QStringLiteral("ape"),
                                    QStringLiteral("flac")};
    for (const QString& extension : extensions) {
        if (extension.isEmpty())
            continue;
        const QString candidate = folder + QLatin1Char('/') + sheet.completeBaseName() + QLatin1Char('.') + extension;
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return QString();
}

// Tracks that can't be used are skipped, and the sheet fails when none is left. On success the
// reason may still hold the text of a skipped track, so it counts only when false is returned.
bool FfLoadFilesThread::loadCUEFile(const QString& cuePath, QString& reason, bool bNeedAudio,
                                    const QModelIndex& profileIndex, FfCUEItem*& item) const
{
    item = nullptr;
    const QFFCUEInfoWrapper sheet(cuePath);
    auto tree = std::make_unique<FfCUEItem>(m_model, nullptr);
    tree->setName(QFileInfo(cuePath).fileName());
    for (int i = 0; i < sheet.getTrackNumber(); ++i) {
        // A refused track named a file outside the sheet's folder or none.
        if (sheet.isTrackRefused(i))
            continue;
        const QString audio = trackAudioPath(cuePath, sheet.getTrackFileName(i));
        AVFileMediaInfo record;
        QImage picture;
        bool thumbnailValid = false;
        if (audio.isEmpty() || !probeFile(audio, reason, bNeedAudio, &record, picture, thumbnailValid))
            continue;
        const bool last = i == sheet.getTrackNumber() - 1;
        // The probe measured the whole file, so the length is replaced before loadFromInfo() gets
        // the record. The last track has no successor to end it and is worked out from the file:
        // 3600 seconds less a getTrackLastLength() of 3400 leaves 200.
        record.duration = last ? record.duration - sheet.getTrackLastLength(i) : sheet.getTrackLength(i);
        // The track and everything it owns are children of the tree, so the
        // tree moves to the GUI thread as a whole.
        auto* track = new FfCUEMediaItem(m_model, tree.get());
        if (!track->loadFromInfo(sheet.getTitlePerformer(i, QFFCUEInfoWrapper::Title), audio, profileIndex, &record,
                                 picture, thumbnailValid)) {
            // The track is not in the item list yet; deleting it also takes it out of the tree's
            // QObject children.
            delete track;
            continue;
        }
        // Set after the load, so that nothing the load writes to the record can replace it.
        track->input()->trimTimeOffset = sheet.getTrackStart(i);
        // The file is the whole album's: its own tags would name every track alike.
        const QString performer = sheet.getTitlePerformer(i, QFFCUEInfoWrapper::Performer);
        const QString albumArtist = sheet.getTitlePerformer(-1, QFFCUEInfoWrapper::Performer);
        // The number counts the sheet's tracks, not the accepted ones: the third of 12 is "3/12"
        // even when the second was skipped.
        track->input()->tags = {
            {QStringLiteral("title"), sheet.getTitlePerformer(i, QFFCUEInfoWrapper::Title)},
            {QStringLiteral("artist"), performer.isEmpty() ? albumArtist : performer},
            {QStringLiteral("album_artist"), albumArtist},
            {QStringLiteral("album"), sheet.getTitlePerformer(-1, QFFCUEInfoWrapper::Title)},
            {QStringLiteral("track"), QStringLiteral("%1/%2").arg(i + 1).arg(sheet.getTrackNumber())}};
        tree->appendItem(track);
    }
    if (tree->itemCount() == 0) {
        reason = tr("No cue item added.");
        return false;
    }
    // An object can be pushed to another thread only from the one it lives in, and only without a
    // parent, so this happens here, on the finished tree.
    if (m_model)
        tree->moveToThread(m_model->thread());
    item = tree.release();
    return true;
}
