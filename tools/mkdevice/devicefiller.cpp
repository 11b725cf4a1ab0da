/*
 * Starts the transfer layer on a single folder and holds on to the device that the layer announces
 * for it. open() blocks on a semaphore while notify(), on the layer's thread, picks out the
 * matching device, loads its database and releases the semaphore. The mutex covers the hand-over
 * of the device pointer and failure text between the two. close() ends the layer and runs from the
 * destructor too.
 */
#include "devicefiller.h"

#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>

#include "transfer.h"

DeviceFiller::DeviceFiller(QString folder)
    : m_folder(QFileInfo(folder).canonicalFilePath())
{
}

DeviceFiller::~DeviceFiller()
{
    close();
}

bool DeviceFiller::open(int timeoutMs, QString* error)
{
    if (m_folder.isEmpty()) {
        *error = QStringLiteral("the device folder does not exist");
        return false;
    }
    if (m_folder.contains(QLatin1Char(':'))) {
        // the variable is a colon-separated list
        *error = QStringLiteral("a device folder offered to the layer cannot contain ':'");
        return false;
    }
    // Only this folder is offered; mounted devices still arrive and are released.
    qputenv("TRANSFER_DEVICE_PATHS", QFile::encodeName(m_folder));
    Initialize_IPodBase(nullptr);
    // Set before the later failure returns, so close() still shuts the layer down after a failed
    // open().
    m_started = true;
    IPodMedium* medium = GetIPodMedium();
    if (!medium) {
        *error = QStringLiteral("the transfer layer did not start");
        return false;
    }
    medium->addListener(this);
    // The mutex must not be held during this wait: notify() needs it before it can release the
    // semaphore.
    if (!m_settled.tryAcquire(1, timeoutMs)) {
        QMutexLocker lock(&m_mutex);
        *error = QStringLiteral("the device did not become ready within %1 s%2")
                     .arg(timeoutMs / 1000)
                     .arg(m_failure.isEmpty() ? QString() : QStringLiteral(" (") + m_failure + QLatin1Char(')'));
        return false;
    }
    QMutexLocker lock(&m_mutex);
    if (!m_device) {
        *error = m_failure;
        return false;
    }
    return true;
}

void DeviceFiller::close()
{
    if (!m_started)
        return;
    Uninitialize_IPodBase();
    m_started = false;
    m_device = nullptr;
}

// Zero means success. An empty or absent device message falls back to the number, as in "copy
// failed: code 5".
bool DeviceFiller::check(int result, const QString& what, QString* error) const
{
    if (result == 0)
        return true;
    const char* reason = m_device ? m_device->lastError() : nullptr;
    *error = QStringLiteral("%1 failed: %2")
                 .arg(what, reason && *reason ? QString::fromUtf8(reason) : QStringLiteral("code %1").arg(result));
    return false;
}

// Both paths are canonical, so symbolic links or a trailing slash do not prevent a match.
bool DeviceFiller::isOurs(IIPod* iPod) const
{
    char path[4096] = {};
    if (!iPod->devicePath(path, sizeof path))
        return false;
    return QFileInfo(QString::fromUtf8(path)).canonicalFilePath() == m_folder;
}

void DeviceFiller::notify(int event, void* param)
{
    // Runs on the layer's thread, which waits for it.
    auto* iPod = static_cast<IIPod*>(param);
    QMutexLocker lock(&m_mutex);
    if (event == 1 && iPod) {
        // Foreign or surplus devices are handed back without releasing the semaphore, so open()
        // keeps waiting for its own.
        if (m_device || !isOurs(iPod)) {
            GetIPodMedium()->releaseIPod(iPod);
            return;
        }
        DeviceDBStatus_st status {};
        if (!iPod->loadDatabase(&status, nullptr, nullptr) || status.iTunesDB != 1) {
            m_failure =
                QStringLiteral("the device database does not load: %1").arg(QString::fromUtf8(iPod->lastError()));
            GetIPodMedium()->releaseIPod(iPod);
            // A failed load also ends the wait, sparing open() the full timeout; m_device stays
            // null, which makes it report m_failure.
            m_settled.release();
            return;
        }
        m_device = iPod;
        m_settled.release();
    } else if (event == 2 && iPod && iPod == m_device) {
        m_device = nullptr;
    } else if (event == 4 && m_failure.isEmpty()) {
        // A mounted device may fail too; ours is told apart only once it is ready,
        // so a failure counts when nothing else settles the wait.
        m_failure = QStringLiteral("the layer could not open a device");
    }
}
