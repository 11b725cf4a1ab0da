#pragma once

#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QString>

#include <atomic>

#include "ipodlistener.h"
#include "settlingfolder.h"

class LayerDevice;

// On the layer's thread: turns folders arriving and leaving into device
// objects and listener events.
class DeviceHub : public QObject
{
    Q_OBJECT
public:
    explicit DeviceHub(QObject* parent = nullptr);
    ~DeviceHub() override;

    void addListener(IPodListener* listener);
    void setCategoriesFlag(bool* flag);
    // After this no event is sent.
    void stop() { m_stopped = true; }
    // Deletes every device object; called once the thread has ended.
    void deleteDevices();
    bool ownsDevice(LayerDevice* device);

public slots:
    void onFolderArrived(const QString& folder);
    void onFolderLeft(const QString& folder);

private:
    void openSettledFolders();
    void openDevice(const QString& folder);
    void notifyAll(DeviceEvent event, void* param);

    QMutex m_mutex;
    QList<IPodListener*> m_listeners;
    QMap<QString, LayerDevice*> m_devices;
    // Folders found but not opened yet, in the order found; only the layer's thread uses them.
    QList<SettlingFolder> m_settling;
    bool m_lookScheduled = false;
    bool* m_categoriesFlag = nullptr;
    std::atomic<bool> m_stopped {false};
};
