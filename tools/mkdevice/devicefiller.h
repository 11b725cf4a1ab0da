#pragma once

#include <QMutex>
#include <QSemaphore>
#include <QString>

#include "ipodlistener.h"

class IIPod;
class IPodMediaItem;
class IPodPlaylist;

// Opens one device folder through the transfer layer (as the application
// does: TRANSFER_DEVICE_PATHS, the ready event, loadDatabase on the layer's
// thread) so the tool fills it with the layer's own operations.
class DeviceFiller : public IPodListener
{
public:
    explicit DeviceFiller(QString folder);
    ~DeviceFiller() override;

    // Starts the layer and waits for the folder's device to be ready and loaded.
    bool open(int timeoutMs, QString* error);
    // Stops the layer; the IIPod is gone afterwards.
    void close();
    IIPod* device() const { return m_device; }

    // Result of a layer operation: false with the layer's reason in *error.
    bool check(int result, const QString& what, QString* error) const;

    void notify(int event, void* param) override;

private:
    bool isOurs(IIPod* iPod) const;

    QString m_folder;
    IIPod* m_device = nullptr;
    bool m_started = false;
    QSemaphore m_settled;
    mutable QMutex m_mutex;
    QString m_failure;
};
