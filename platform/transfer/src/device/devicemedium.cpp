#include "devicemedium.h"

#include <QCoreApplication>
#include <QMetaObject>

#include "devicehub.h"
#include "devicewatcher.h"
#include "layerdevice.h"

DeviceMedium::DeviceMedium()
    : m_hub(new DeviceHub)
    , m_watcher(new DeviceWatcher)
{
    m_thread.setObjectName(QStringLiteral("transfer-devices"));
    m_hub->moveToThread(&m_thread);
    m_watcher->moveToThread(&m_thread);
    QObject::connect(m_watcher, &DeviceWatcher::folderArrived, m_hub, &DeviceHub::onFolderArrived,
                     Qt::QueuedConnection);
    QObject::connect(m_watcher, &DeviceWatcher::folderLeft, m_hub, &DeviceHub::onFolderLeft, Qt::QueuedConnection);
    m_thread.start();
}

DeviceMedium::~DeviceMedium()
{
    shutdown();
    m_thread.wait();
}

bool DeviceMedium::shutdown()
{
    if (m_shutDown)
        return !m_thread.isRunning();
    m_shutDown = true;
    // No event from here on, also none queued behind the one being delivered.
    m_hub->stop();
    if (QThread::currentThread() == &m_thread) {
        // Called from inside notify(): the thread cannot be waited for on itself.
        qWarning(
            "transfer: Uninitialize_IPodBase called on the layer's own thread; the layer stops when notify returns");
        QMetaObject::invokeMethod(
            m_watcher, [watcher = m_watcher] { delete watcher; }, Qt::QueuedConnection);
        m_thread.quit();
        m_watcher = nullptr;
        return false;
    }
    // The watcher's timers and notifiers belong to the layer's thread: it is deleted there,
    // and the loop ends in the same call, after it.
    QObject* watcher = m_watcher;
    m_watcher = nullptr;
    QMetaObject::invokeMethod(
        watcher,
        [watcher] {
            delete watcher;
            QThread::currentThread()->quit();
        },
        Qt::QueuedConnection);
    QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread()) {
        // A notify() may be waiting on this thread (a blocking hand-over to the GUI): let it through.
        while (!m_thread.wait(10))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    } else {
        m_thread.wait();
    }
    m_hub->deleteDevices();
    delete m_hub;
    m_hub = nullptr;
    return true;
}

void DeviceMedium::setCategoriesFlag(bool* flag)
{
    if (m_hub)
        m_hub->setCategoriesFlag(flag);
}

void DeviceMedium::addListener(IPodListener* listener)
{
    if (!m_hub)
        return;
    m_hub->addListener(listener);
    if (!m_started) {
        m_started = true;
        // Blocking, so that readyCheck2 afterwards sees the sources watched.
        QMetaObject::invokeMethod(m_watcher, &DeviceWatcher::start, Qt::BlockingQueuedConnection);
    }
}

bool DeviceMedium::readyCheck1()
{
    return m_thread.isRunning() && !m_shutDown;
}

bool DeviceMedium::readyCheck2()
{
    return m_started && m_watcher && m_watcher->sourcesWatched();
}

void DeviceMedium::releaseIPod(IIPod* iPod)
{
    auto* device = static_cast<LayerDevice*>(iPod);
    if (m_hub && device && m_hub->ownsDevice(device))
        device->release();
}
