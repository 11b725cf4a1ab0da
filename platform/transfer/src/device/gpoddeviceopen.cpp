#include "gpoddevice.h"

#include <QMutexLocker>

#include "devicelog.h"
#include "deviceopenplan.h"
#include "heappad.h"

void GpodDevice::closeDatabases()
{
    // Old databases stay allocated: objects handed out may still point into them.
    if (m_db)
        m_oldDbs.append(m_db);
    if (m_photoDb)
        m_oldPhotoDbs.append(m_photoDb);
    m_db = nullptr;
    m_photoDb = nullptr;
    m_context.setGpodDevice(nullptr);
    m_items.clear();
    m_userLists.clear();
    m_albums.clear();
    m_categories.clear();
    m_photos.clear();
    m_camera.clear();
    m_recordings.clear();
    m_listedObjects.clear();
    m_listOrder.clear();
    m_allItems.clear();
    m_playlistChain.clear();
    m_itemChain.clear();
    m_loaded = false;
}

void GpodDevice::release()
{
    QMutexLocker locker(m_context.mutex());
    closeDatabases();
}

bool GpodDevice::loadDatabase(DeviceDBStatus_st* status, LoadDatabaseProgress, void*)
{
    // Folders cannot be locked and carry no contacts to sync, so no progress codes are sent.
    QMutexLocker locker(m_context.mutex());
    closeDatabases();
    return openDatabases(status);
}

bool GpodDevice::reloadDatabase(DeviceDBStatus_st* status)
{
    return loadDatabase(status, nullptr, nullptr);
}

bool GpodDevice::openDatabases(DeviceDBStatus_st* status)
{
    DeviceOpenPlan plan(root());
    plan.checkHeaders();
    plan.decideProbes();
    // The facts are read again while the probes run: the folder may hold another device by now.
    readFacts();
    plan.proveMusic();
    DeviceDBStatus_st result {0, 0, 0};
    {
        // The parse and the lists build and free a great deal: the heap keeps its memory until they are done.
        const HeapPad pad;
        plan.parseMusic();
        plan.provePhotos();
        plan.parsePhotos();
        m_loaded = adoptDatabases(plan, &result);
        result.fileCatalogue = plan.loadLists(m_journal, m_db, [this] { rebuildLists(); }) ? 1 : 0;
    }
    if (status)
        *status = result;
    DeviceLog::write(QStringLiteral("open %1: iTunesDB %2, device DB %3, files %4")
                         .arg(root())
                         .arg(result.iTunesDB)
                         .arg(result.deviceDB)
                         .arg(result.fileCatalogue));
    return m_loaded;
}

bool GpodDevice::adoptDatabases(DeviceOpenPlan& plan, DeviceDBStatus_st* result)
{
    m_db = plan.takeMusic();
    m_photoDb = plan.takePhotos();
    if (Itdb_PhotoDB* refused = plan.takeRefusedPhotos())
        m_oldPhotoDbs.append(refused);
    m_photoDbUnreadable = plan.photosUnreadable();
    const QStringList damage = plan.damage();
    if (!damage.isEmpty())
        m_lastError = damage.join(QStringLiteral("; ")).toUtf8();
    if (m_db)
        m_context.setGpodDevice(m_db->device);
    else if (m_photoDb)
        m_context.setGpodDevice(m_photoDb->device);
    result->iTunesDB = m_db ? 1 : 0;
    result->deviceDB = plan.artworkRead() && !m_photoDbUnreadable ? 1 : 0;
    return m_db != nullptr;
}
