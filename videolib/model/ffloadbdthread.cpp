/*
 * Turns a Blu-ray folder into a tree of rows on a worker thread. setLoadParams comes before the
 * start; run() then checks that a stream file opens and takes playlists or stream files one by one
 * through the reader. For each, appendItem joins what the reader lists with what the preview probe
 * finds. The unfinished tree stays in m_tree until run() takes it out and sends it with
 * LoadBDFinish. A cancel is a flag looked at between entries, so the entry in work is finished
 * first.
 */
#include "ffloadbdthread.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstring>

#include "codeclinerecords.h"
#include "qffbdinfowrapper.h"
#include "qffpreviewwrapper.h"
#include "zuproductinfo.h"

#include "ffbditem.h"
#include "ffbdmediaitem.h"
#include "ffvideomodel.h"

namespace {

const QSize kThumbnailBox(160, 120);

template <size_t N> void copyBytes(char (&to)[N], const char* from, size_t size)
{
    // Zeroed first, so a shorter source leaves zeros behind it; a longer one is cut to N bytes.
    std::memset(to, 0, N);
    std::memcpy(to, from, std::min(N, size));
}

// The probed streams the reader lists, in the reader's order and with its
// languages; the others leave the record. `read` fills `info` with the
// reader's k-th stream; what it read of each kept one is returned.
template <class Stream, size_t N, class Read>
QList<QFFBDInfoWrapper::StreamInfo_s> keepListedStreams(Stream (&streams)[N], int& count, int listed,
                                                        QFFBDInfoWrapper::StreamInfo_s& info, Read read)
{
    // If the probe found ids 1, 2, 3 and the reader lists 3, 1, the record ends up with 3, 1 and a
    // count of 2.
    QList<Stream> kept;
    QList<QFFBDInfoWrapper::StreamInfo_s> tracks;
    for (int k = 0; k < listed; ++k) {
        if (!read(k))
            continue;
        // The count comes from the probe, so the array's limit is checked as well.
        for (int r = 0; r < count && r < kCodeclineMaxStreams; ++r) {
            if (streams[r].streamId != info.streamId)
                continue;
            copyBytes(streams[r].language, info.language, sizeof info.language);
            kept.append(streams[r]);
            tracks.append(info);
            break;
        }
    }
    // The kept streams are copies, so the array can be blanked; otherwise dropped streams would
    // remain behind the new count.
    for (Stream& stream : streams)
        stream = Stream();
    for (int i = 0; i < kept.size(); ++i)
        streams[i] = kept.at(i);
    count = int(kept.size());
    return tracks;
}

QStringList streamFiles(const QString& folder)
{
    // QDir matches the pattern without regard to case and sorts by name by default.
    return QDir(folder).entryList({QStringLiteral("*.m2ts")});
}

int numberBeforeDot(const QString& name)
{
    // "00012.m2ts" gives 12; a name that does not start with a plain number gives 0.
    return name.section(QLatin1Char('.'), 0, 0).toInt();
}

}  // namespace

FfLoadBDThread::FfLoadBDThread()
    : m_reader(new QFFBDInfoWrapper)
{
}

FfLoadBDThread::~FfLoadBDThread()
{
    delete m_reader;
    // Null once run() has handed the tree over, so the receiver's tree is not touched.
    delete m_tree;
}

void FfLoadBDThread::setLoadParams(const QString& volumeLabel, const QString& bdPath, int loadMode, FfVideoModel* model,
                                   bool flag, const QModelIndex& profileIndex)
{
    m_volumeLabel = volumeLabel;
    // Later steps append "/BDMV/STREAM" and build source names from this path: "D:\Movie\" becomes
    // "D:/Movie".
    m_path = QString(bdPath).replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (m_path.endsWith(QLatin1Char('/')))
        m_path.chop(1);
    m_loadMode = loadMode;
    m_model = model;
    m_flag = flag;
    m_profileIndex = profileIndex;
    m_succeeded = true;
    m_newVersionSuspected = false;
}

QString FfLoadBDThread::resultText() const
{
    // Success hides any stored text; a failure without a text gets the general one.
    if (m_succeeded)
        return tr("Succeed.");
    return m_resultText.isEmpty() ? tr("Fail to load Blu-ray.") : m_resultText;
}

void FfLoadBDThread::userCanceled()
{
    // Set from another thread while run() works, hence the atomic flag.
    m_canceled = true;
}

bool FfLoadBDThread::hasReadableStreamFile() const
{
    const QString folder = m_path + QStringLiteral("/BDMV/STREAM");
    if (!QDir(folder).exists())
        return false;
    for (const QString& name : streamFiles(folder)) {
        QFile file(folder + QLatin1Char('/') + name);
        // Opening is the test, as a listed file may still be unreadable. One that opens is enough,
        // and QFile closes it on leaving the scope.
        if (file.open(QIODevice::ReadOnly))
            return true;
    }
    return false;
}

void FfLoadBDThread::run()
{
    if (!m_model)
        return;
    // A disc whose stream files cannot be read is not analysed at all.
    if (!hasReadableStreamFile()) {
        m_succeeded = false;
        m_newVersionSuspected = false;
        m_resultText = tr("Failed to load Blu-ray.");
        emit LoadBDFinish(m_loadMode, nullptr, m_path);
        return;
    }
    // Built without a QObject parent, because moveToThread refuses an object that has one.
    m_tree = new FfBDItem(m_model, nullptr);
    m_tree->setName(m_volumeLabel.isEmpty() ? m_path : m_volumeLabel);
    if (m_loadMode == 1)
        loadPlaylists();
    else
        loadStreamFiles();
    // Taken out of the member first, so the destructor cannot delete a tree that the receiver
    // owns.
    FfBDItem* tree = m_tree;
    m_tree = nullptr;
    // The null tree reports the failure; its reason waits in resultText().
    if (!m_succeeded && tree->itemCount() == 0) {
        delete tree;
        emit LoadBDFinish(m_loadMode, nullptr, m_path);
        return;
    }
    // Has to happen on this thread, as an object can only be pushed away by the thread it lives
    // in. Its QObject children move with it.
    tree->moveToThread(m_model->thread());
    emit LoadBDFinish(m_loadMode, tree, m_path);
}

void FfLoadBDThread::loadPlaylists()
{
    const bool thumbnails = ZuProductInfo::instance()->extendParam(QStringLiteral("isShowBDThumbnail")).toInt() == 1;
    if (!m_reader->openBDDisc(m_path)) {
        m_succeeded = false;
        m_resultText = tr("Failed to load Blu-ray.");
        return;
    }
    if (m_canceled)
        return;
    const int count = m_reader->getPlaylistCount();
    if (count <= 0) {
        m_succeeded = false;
        m_resultText = tr("No valid playlist found.");
        return;
    }
    for (int d = 0; d < count && !m_canceled; ++d) {
        const QString id = m_reader->getPlaylistID(d);
        // The index equals the number already done, so the first playlist shows 0 finished.
        emit BDParserInfo(tr("Loading playlist %1    ( Finished: %2 / Total: %3 )").arg(id).arg(d).arg(count));
        // The result is not needed: a playlist that fails is passed over and the next one is
        // tried.
        loadPlaylist(id, thumbnails);
        // Whatever it gave, the playlist is done with.
        m_reader->closePlaylist();
    }
    reportEmptyTree(tr("Failed to load Blu-ray playlist. It may be a new Blu-ray version."));
}

void FfLoadBDThread::reportEmptyTree(const QString& failure)
{
    // One loaded row is enough for success, whatever happened to the other entries.
    if (m_tree->itemCount() != 0)
        return;
    // A cancel replaces a reason given earlier.
    if (m_canceled) {
        m_succeeded = false;
        m_resultText = tr("User canceled.");
    } else if (m_succeeded) {
        m_succeeded = false;
        m_resultText = failure;
        // Suspected only when the disc opened and had entries, yet none of them gave a row.
        m_newVersionSuspected = true;
    }
}

int FfLoadBDThread::loadPlaylist(const QString& id, bool thumbnails)
{
    if (!m_reader->openPlaylist(id))
        return -1;
    // Path "/mnt/disc" and id "00800" give "ubd:/mnt/disc/800".
    const QString source = QStringLiteral("ubd:%1/%2").arg(m_path).arg(numberBeforeDot(id));
    return appendItem(source, true, id, thumbnails);
}

void FfLoadBDThread::loadStreamFiles()
{
    const bool thumbnails = ZuProductInfo::instance()->extendParam(QStringLiteral("isShowBDThumbnail")).toInt() == 1;
    const QString folder = m_path + QStringLiteral("/BDMV/STREAM");
    if (!QDir(folder).exists()) {
        m_succeeded = false;
        m_resultText = tr("Invalid folder.");
        return;
    }
    const QStringList files = streamFiles(folder);
    // No return is needed: the loop below has nothing to do, and reportEmptyTree keeps this reason
    // unless the user canceled.
    if (files.isEmpty()) {
        m_succeeded = false;
        m_resultText = tr("No valid file found.");
    }
    for (int i = 0; i < files.size() && !m_canceled; ++i) {
        emit BDParserInfo(
            tr("Loading file %1    ( Finished: %2 / Total: %3 )").arg(files.at(i)).arg(i).arg(files.size()));
        loadStreamFile(files.at(i), thumbnails);
        // Closed after each file, whether or not it gave a row, before the next one is opened.
        m_reader->closeBDFile();
    }
    reportEmptyTree(tr("Failed to load the Blu-ray file. It may be a new Blu-ray version."));
}

int FfLoadBDThread::loadStreamFile(const QString& name, bool thumbnails)
{
    // "00012.m2ts" on "/mnt/disc" gives "ubf:/mnt/disc/12". The prefix tells a stream file from a
    // playlist with the same number.
    const QString source = QStringLiteral("ubf:%1/%2").arg(m_path).arg(numberBeforeDot(name));
    if (!m_reader->openBDFile(m_path, name))
        return -1;
    return appendItem(source, false, name, thumbnails);
}

int FfLoadBDThread::appendItem(const QString& source, bool playlist, const QString& key, bool thumbnails)
{
    AVFileMediaInfo record;
    QImage picture;
    bool thumbnailMade = false;
    // Without thumbnails the picture stays null and thumbnailMade false, and both go on to
    // loadFromInfo like that.
    const bool probed = thumbnails
        ? QFFPreviewWrapper::GetFileInfoAndThumbnail(source, &record, kThumbnailBox, picture, thumbnailMade)
        : QFFPreviewWrapper::GetFileInfo(source, &record);
    if (!probed)
        return -1;
    // Playlist queries name the playlist, while file queries mean the file opened last; so the
    // caller must have opened the entry and not yet closed it.
    const auto audioCount = [&] {
        return playlist ? m_reader->getPlaylistAudioStreamCount(key) : m_reader->getBDFileAudioStreamCount();
    };
    const auto subtitleCount = [&] {
        return playlist ? m_reader->getPlaylistSubtitleStreamCount(key) : m_reader->getBDFileSubtitleStreamCount();
    };
    const int videoStreams =
        playlist ? m_reader->getPlaylistVideoStreamCount(key) : m_reader->getBDFileVideoStreamCount();
    // A kind of stream counts only if the reader and the probe both report it.
    const bool video = videoStreams != 0 && record.videoCount != 0;
    const bool audio = audioCount() != 0 && record.audioCount != 0;
    // The cast drops the fraction: 0.9 seconds becomes 0 and is refused, 1.0 passes.
    if (int(record.duration) <= 0 || (!video && !audio))
        return 0;

    // A shared buffer: the lambdas below fill it, and keepListedStreams reads each stream out of
    // it.
    QFFBDInfoWrapper::StreamInfo_s info;
    const QList<QFFBDInfoWrapper::StreamInfo_s> audioTracks =
        keepListedStreams(record.audio, record.audioCount, audioCount(), info, [&](int k) {
            return playlist ? m_reader->getPlaylistAudioStreamInfo(key, k, &info)
                            : m_reader->getBDFileAudioStreamInfo(k, &info);
        });
    const QList<QFFBDInfoWrapper::StreamInfo_s> subtitleTracks =
        keepListedStreams(record.subtitle, record.subtitleCount, subtitleCount(), info, [&](int j) {
            return playlist ? m_reader->getPlaylistSubtitleStreamInfo(key, j, &info)
                            : m_reader->getBDFileSubtitleStreamInfo(j, &info);
        });

    // As a QObject child of the tree the item moves threads with it; setParentItem sets the
    // separate row relation.
    auto* item = new FfBDMediaItem(m_model, m_tree);
    item->setParentItem(m_tree);
    if (!item->loadFromInfo(m_volumeLabel, source, m_profileIndex, &record, picture, thumbnailMade)) {
        // Not yet among the tree's rows, so deleting it leaves no row behind.
        delete item;
        return 0;
    }
    // The getter sets this to the item's own map, which is filled through the pointer. Entries are
    // keyed by stream id, so a repeated id replaces the earlier entry.
    QMap<int, CI_AudioInfo>* audioMap = nullptr;
    item->getAudioInputsEx(&audioMap);
    for (const auto& track : std::as_const(audioTracks)) {
        CI_AudioInfo entry;
        entry.streamId = track.streamId;
        copyBytes(entry.codecName, track.codecName, sizeof track.codecName);
        copyBytes(entry.language, track.language, sizeof track.language);
        if (audioMap)
            audioMap->insert(entry.streamId, entry);
    }
    QMap<int, CI_Subtitle>* subtitleMap = nullptr;
    item->getSubtitleEx(&subtitleMap);
    for (const auto& track : std::as_const(subtitleTracks)) {
        CI_Subtitle entry;
        entry.streamId = track.streamId;
        copyBytes(entry.language, track.language, sizeof track.language);
        if (subtitleMap)
            subtitleMap->insert(entry.streamId, entry);
    }
    // Appended last, when its streams are complete; the row count also decides whether the load
    // succeeded.
    m_tree->appendItem(item);
    return 1;
}
