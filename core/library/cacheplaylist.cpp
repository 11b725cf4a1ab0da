/*
 * Lists the media files of the cache folder and keeps that list current. A scan or a batch of new
 * paths makes one track object per file and hands them to a loader thread; a probed track comes
 * back by a queued signal and only then joins m_tracks. Starting a loader first stops its
 * predecessor. Signals can outlive the loader that sent them, so two counters, captured when
 * connecting, sort out the late ones.
 */
#include "core/library/cacheplaylist.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include "core/devices/deviceitemkind.h"
#include "core/library/abstracttrackmodel.h"
#include "core/library/cacheloadingthread.h"
#include "core/library/mediatrackcache.h"
#include "core/services/userprompter.h"
#include "core/settings/preferencevalues.h"

namespace {

// Counts loaded tracks across every load so an open My Cache page is refilled
// once per ten files, not once per file.
int loadedTrackCounter = 0;

}  // namespace

CachePlaylist::CachePlaylist(AbstractDevice* device, AbstractTrackModel* trackModel)
    : AbstractPlaylist(device, trackModel)
    , m_loader(nullptr)
    , m_nextId(0)
    , m_scanGeneration(0)
    , m_loaderSerial(0)
{
    // Signals of the loader started here are queued, so the caller can still set the page test
    // before the first track arrives. An empty folder setting starts no scan, since m_folder is
    // empty too.
    followCacheFolder();
}

CachePlaylist::~CachePlaylist()
{
    // Must come before the base class deletes the children: the loader and its waiting tracks are
    // both children of this list, and the loader's destructor deletes those tracks itself.
    stopLoader();
}

int CachePlaylist::type() const
{
    return KindCacheList;
}

qint64 CachePlaylist::id() const
{
    return -1;
}

QList<AbstractTrack*>& CachePlaylist::tracks(bool)
{
    return m_tracks;
}

bool CachePlaylist::isAcceptedSuffix(const QString& suffix)
{
    static const QSet<QString> accepted {
        QStringLiteral("mp3"),     QStringLiteral("wav"),  QStringLiteral("aiff"), QStringLiteral("m4a"),
        QStringLiteral("mp4"),     QStringLiteral("m4v"),  QStringLiteral("mov"),  QStringLiteral("m4r"),
        QStringLiteral("epub"),    QStringLiteral("pdf"),  QStringLiteral("jpg"),  QStringLiteral("png"),
        QStringLiteral("bmp"),     QStringLiteral("gif"),  QStringLiteral("jpeg"), QStringLiteral("tiff"),
        QStringLiteral("artwork"), QStringLiteral("ico"),  QStringLiteral("pcx"),  QStringLiteral("ras"),
        QStringLiteral("tga"),     QStringLiteral("wbmp"), QStringLiteral("xbm"),  QStringLiteral("xpm")};
    return accepted.contains(suffix);
}

bool CachePlaylist::removeTracks(const QList<AbstractTrack*>& tracks, QWidget* parent)
{
    // Takes only cache tracks that are in the list now, each once: for A, A and an unlisted B the
    // question names A alone. A track still with the loader is not in m_tracks and is passed over.
    QList<MediaTrackCache*> cached;
    for (AbstractTrack* track : tracks) {
        auto* cacheTrack = qobject_cast<MediaTrackCache*>(track);
        if (cacheTrack && m_tracks.contains(track) && !cached.contains(cacheTrack))
            cached.append(cacheTrack);
    }
    if (cached.isEmpty())
        return true;

    // The files are the user's own copies on the PC: nothing goes without a yes.
    const QString text = cached.size() == 1
        ? tr("Delete \"%1\" from the PC?").arg(QDir::toNativeSeparators(cached.first()->filePath()))
        : tr("Delete these %1 files from the PC?").arg(cached.size());
    if (UserPrompter::instance()->question(parent, tr("My Cache"), text, QDialogButtonBox::Yes | QDialogButtonBox::No,
                                           QDialogButtonBox::No)
        != QDialogButtonBox::Yes)
        return false;

    QStringList failed;
    // Walks the separate list, so taking entries out of m_tracks cannot upset the loop even when
    // the caller passed the reference that tracks() returned.
    for (MediaTrackCache* track : cached) {
        QFile file(track->filePath());
        // A file already gone from outside counts as removed.
        if (file.exists() && !file.remove()) {
            failed.append(QDir::toNativeSeparators(track->filePath()));
            continue;
        }
        // The track object stays a child of the list: a model may still point at it.
        m_tracks.removeOne(track);
        m_newTracks.removeOne(track);
    }
    if (failed.isEmpty())
        return true;
    UserPrompter::instance()->warning(parent, tr("My Cache"),
                                      tr("These files could not be deleted:\n%1").arg(failed.join(QLatin1Char('\n'))));
    return false;
}

bool CachePlaylist::addTracksToPlaylists(const QList<AbstractTrack*>&, const QList<AbstractPlaylist*>&)
{
    return false;
}

bool CachePlaylist::moveTracksToPlaylists(const QList<AbstractTrack*>&, const QList<AbstractPlaylist*>&)
{
    return false;
}

QString CachePlaylist::folder() const
{
    return m_folder;
}

void CachePlaylist::followCacheFolder()
{
    if (m_folder == currentPreferences.cacheDirectory)
        return;
    m_folder = currentPreferences.cacheDirectory;
    loadTracks();
}

QList<MediaTrackCache*>& CachePlaylist::newTracks()
{
    return m_newTracks;
}

bool CachePlaylist::isLoading() const
{
    return m_loader && !m_loader->isFinished();
}

void CachePlaylist::loadTracks()
{
    stopLoader();
    ++m_scanGeneration;
    m_newTracks.clear();
    clearTracks();
    QList<MediaTrackCache*> found;
    if (!m_folder.isEmpty()) {
        // Size order puts the largest first and Reversed turns it round, so small files are probed
        // and shown first.
        const QFileInfoList entries =
            QDir(m_folder).entryInfoList(QDir::Files | QDir::NoSymLinks | QDir::Hidden, QDir::Size | QDir::Reversed);
        for (const QFileInfo& entry : entries) {
            if (entry.size() > 0 && isAcceptedSuffix(entry.suffix()))
                found.append(new MediaTrackCache(this, m_nextId++, entry.filePath(), this));
        }
    }
    startLoading(found);
}

void CachePlaylist::onFindNewCacheFiles(const QStringList& paths)
{
    m_newTracks.clear();
    QList<MediaTrackCache*> found;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        // A missing file has size 0 too, so it is skipped like an empty one.
        if (info.size() <= 0)
            continue;
        // A path already listed gets a fresh track; the old one leaves the list but is not deleted
        // here, and breaking out at once keeps the index valid.
        for (int i = 0; i < m_tracks.size(); ++i) {
            auto* old = qobject_cast<MediaTrackCache*>(m_tracks.at(i));
            if (old && QFileInfo(old->filePath()) == info) {
                m_tracks.removeAt(i);
                break;
            }
        }
        auto* track = new MediaTrackCache(this, m_nextId++, path, this);
        found.append(track);
        m_newTracks.append(track);
    }
    startLoading(found);
}

void CachePlaylist::onGotCacheTrack(MediaTrackCache* track)
{
    // With the counter at 0, a load of 25 files refills an open page after 10 and 20, and
    // onLoadingDone() shows the last 5. The counter then stands at 5, so the next load first
    // refills after 5 files.
    loadedTrackCounter = (loadedTrackCounter + 1) % 10;
    m_tracks.append(track);
    if (loadedTrackCounter == 0 && isCachePageOpen())
        loadIntoTrackModel();
}

void CachePlaylist::onLoadingDone()
{
    if (isCachePageOpen())
        loadIntoTrackModel();
    emit CacheTracksLoadDone();
}

void CachePlaylist::startLoading(const QList<MediaTrackCache*>& tracks)
{
    stopLoader();
    auto* loader = new CacheLoadingThread(tracks, this);
    m_loader = loader;
    const quint64 generation = m_scanGeneration;
    // Runs in the list's thread. A track from before a rescan had already left its loader, which
    // therefore did not delete it, so it is deleted here.
    connect(loader, &CacheLoadingThread::gotNewCacheTrack, this, [this, generation](MediaTrackCache* track) {
        if (generation == m_scanGeneration)
            onGotCacheTrack(track);
        else
            delete track;
    });
    const quint64 serial = ++m_loaderSerial;
    connect(loader, &QThread::finished, this, [this, serial] {
        // A stopped loader's end is not the end of the loading in progress.
        if (serial == m_loaderSerial)
            onLoadingDone();
    });
    loader->start(QThread::InheritPriority);
}

void CachePlaylist::stopLoader()
{
    if (!m_loader)
        return;
    // The loader stops only between tracks, so wait() blocks the caller until the current probe is
    // over; a running thread must not be deleted.
    m_loader->stop();
    m_loader->wait();
    delete m_loader;
    m_loader = nullptr;
}

void CachePlaylist::setPageOpenTest(std::function<bool()> test)
{
    m_pageOpenTest = std::move(test);
}

bool CachePlaylist::isCachePageOpen() const
{
    return m_pageOpenTest && m_pageOpenTest();
}
