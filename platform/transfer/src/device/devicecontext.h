#pragma once

#include <QRecursiveMutex>
#include <QString>

// libgpod's device, named only: it is the device module's to read.
typedef struct _Itdb_Device Itdb_Device;

// What the objects of one device share: its folder, its lock and the change
// marks that tell the next commit what to write.
class DeviceContext
{
public:
    explicit DeviceContext(const QString& root)
        : m_root(root)
    {
    }

    QRecursiveMutex* mutex() { return &m_mutex; }
    QString root() const { return m_root; }

    void markTracksChanged() { m_tracksChanged = true; }
    void markPhotosChanged() { m_photosChanged = true; }
    bool tracksChanged() const { return m_tracksChanged; }
    bool photosChanged() const { return m_photosChanged; }
    void clearTracksChanged() { m_tracksChanged = false; }
    void clearPhotosChanged() { m_photosChanged = false; }

    // libgpod's device of the open databases (artwork formats); may be null.
    Itdb_Device* gpodDevice() const { return m_gpodDevice; }
    void setGpodDevice(Itdb_Device* device) { m_gpodDevice = device; }

private:
    QRecursiveMutex m_mutex;
    QString m_root;
    bool m_tracksChanged = false;
    bool m_photosChanged = false;
    Itdb_Device* m_gpodDevice = nullptr;
};
