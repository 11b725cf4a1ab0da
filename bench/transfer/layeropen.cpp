/*
 * Opens one device folder through the layer and measures how long the stages take. run() names the
 * folder in the environment, starts the layer, registers itself as listener and then blocks on a
 * semaphore. notify() picks out the matching device, loads its database and releases that
 * semaphore, on success and on failure alike. Only then does run() walk the playlists and items
 * and fill in the times. Both methods read the same clock, so a start stamp taken in run() can be
 * subtracted in notify().
 */
#include "layeropen.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include "residentsize.h"
#include "transfer.h"

namespace {

QElapsedTimer& benchClock()
{
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return timer;
}

// Reads what the track list reads of the tracks, the way it reads them: every track's texts and facts at once,
// so lazy fields are paid for too.
size_t readItems(IIPod* device, int* items)
{
    QList<IPodListTexts> texts;
    *items = 0;
    for (objlist_st* node = device->mediaItemsWithTexts(500, &texts); node; node = node->next)
        ++*items;
    size_t sum = 0;
    for (const IPodListTexts& item : std::as_const(texts))
        sum += size_t(item.id) + size_t(item.mediaType) + size_t(item.size) + size_t(item.duration)
            + size_t(item.title.size() + item.album.size() + item.artist.size() + item.genre.size());
    return sum;
}

}  // namespace

LayerOpen::LayerOpen(QString folder)
    : m_folder(QFileInfo(folder).canonicalFilePath())
{
}

void LayerOpen::notify(int event, void* param)
{
    auto* iPod = static_cast<IIPod*>(param);
    if (event != 1 || !iPod)
        return;
    char path[4096] = {};
    // A device turned away here leaves the semaphore alone, so run() goes on waiting for the right
    // one until its timeout.
    if (m_device || !iPod->devicePath(path, sizeof path)
        || QFileInfo(QString::fromUtf8(path)).canonicalFilePath() != m_folder) {
        GetIPodMedium()->releaseIPod(iPod);
        return;
    }
    m_readyMs = (benchClock().nsecsElapsed() - m_startNs) / 1e6;
    const qint64 loadStart = benchClock().nsecsElapsed();
    DeviceDBStatus_st status {};
    const bool loaded = iPod->loadDatabase(&status, nullptr, nullptr);
    m_loadMs = (benchClock().nsecsElapsed() - loadStart) / 1e6;
    // m_device stays null after a failed load, which is how run() tells failure from success once
    // it wakes.
    if (loaded && status.iTunesDB == 1)
        m_device = iPod;
    else
        m_failure = QStringLiteral("loadDatabase failed: %1").arg(QString::fromUtf8(iPod->lastError()));
    m_ready.release();
}

bool LayerOpen::run(int timeoutMs, Times* times, QString* error)
{
    if (m_folder.isEmpty() || m_folder.contains(QLatin1Char(':'))) {
        *error = QStringLiteral("the device folder is missing or holds a ':' (TRANSFER_DEVICE_PATHS separator)");
        return false;
    }
    qputenv("TRANSFER_DEVICE_PATHS", QFile::encodeName(m_folder));
    const qint64 rssBefore = residentBytes();
    m_startNs = benchClock().nsecsElapsed();
    Initialize_IPodBase(nullptr);
    IPodMedium* medium = GetIPodMedium();
    if (!medium) {
        *error = QStringLiteral("the layer did not start");
        return false;
    }
    medium->addListener(this);
    // The timeout spans arrival and loadDatabase together, since the semaphore is released after
    // the load.
    if (!m_ready.tryAcquire(1, timeoutMs) || !m_device) {
        *error = m_failure.isEmpty() ? QStringLiteral("the device did not become ready") : m_failure;
        Uninitialize_IPodBase();
        return false;
    }

    const qint64 walkStart = benchClock().nsecsElapsed();
    size_t checksum = 0;
    int playlists = 0;
    for (objlist_st* node = m_device->playlists(); node; node = node->next) {
        auto* playlist = static_cast<IPodPlaylist*>(node->object);
        wchar_t name[256];
        if (playlist->name(name, 256))
            checksum += wcslen(name);
        checksum += size_t(playlist->type()) + size_t(playlist->itemCount());
        for (objlist_st* member = playlist->mediaItems(); member; member = member->next)
            checksum += size_t(static_cast<IPodMediaItem*>(member->object)->id());
        ++playlists;
    }
    int items = 0;
    checksum += readItems(m_device, &items);
    // The clock is read before residentBytes(), so measuring the memory adds nothing to the walk
    // or the total.
    const qint64 end = benchClock().nsecsElapsed();
    times->rssDelta = residentBytes() - rssBefore;
    times->readyMs = m_readyMs;
    times->loadMs = m_loadMs;
    times->walkMs = (end - walkStart) / 1e6;
    times->totalMs = (end - m_startNs) / 1e6;
    times->playlists = playlists;
    times->items = items;
    // keeps the reads from being optimised away
    if (checksum == size_t(-1))
        *error = QStringLiteral("checksum");
    Uninitialize_IPodBase();
    m_device = nullptr;
    return true;
}
