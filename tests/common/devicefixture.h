#pragma once

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "iipod.h"
#include "ipodlistener.h"
#include "ipodmedium.h"
#include "ipodplaylist.h"
#include "records.h"
#include "transfer.h"

// Virtual devices made by the project's tool and opened through the device
// layer, as the application opens them.
namespace devicefixture {

// Makes a device folder with the tool; empty on failure (the reason is logged).
inline bool makeDevice(const QString& folder, const QStringList& options)
{
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(QDir(qEnvironmentVariable("HARBORLINE_BIN_DIR")).filePath(QStringLiteral("harborline-mkdevice")),
               options + QStringList {folder, QStringLiteral("--demo")});
    if (!tool.waitForFinished(60000) || tool.exitCode() != 0) {
        qWarning() << tool.readAll();
        return false;
    }
    return true;
}

// Drops the FirewireGuid from SysInfo, so the device refuses every database
// write (the state of a "--no-guid" classic, here with content on it).
inline bool removeGuid(const QString& folder)
{
    QFile file(QDir(folder).filePath(QStringLiteral("iPod_Control/Device/SysInfo")));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray kept;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (!line.startsWith("FirewireGuid"))
            kept += line + '\n';
    }
    file.close();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(kept) == kept.size();
}

inline QString devicePath(IIPod* device)
{
    char buffer[4096] = {};
    return device->devicePath(buffer, sizeof buffer) ? QString::fromUtf8(buffer) : QString();
}

// Takes devices as the application does: the database is opened on event 1.
class Catcher : public IPodListener
{
public:
    void notify(int event, void* param) override
    {
        if (event != 1)
            return;
        auto* device = static_cast<IIPod*>(param);
        DeviceDBStatus_st status {};
        device->loadDatabase(&status, nullptr, nullptr);
        QMutexLocker lock(&mutex);
        devices.append(device);
    }
    QList<IIPod*> taken()
    {
        QMutexLocker lock(&mutex);
        return devices;
    }
    // The device of that folder, or null.
    IIPod* deviceAt(const QString& folder)
    {
        for (IIPod* device : taken()) {
            if (QDir(devicePath(device)) == QDir(folder))
                return device;
        }
        return nullptr;
    }

    QMutex mutex;
    QList<IIPod*> devices;
};

// Opens the folders through TRANSFER_DEVICE_PATHS; true when all arrived.
inline bool openDevices(Catcher* catcher, const QStringList& folders)
{
    qputenv("TRANSFER_DEVICE_PATHS", folders.join(QLatin1Char(':')).toUtf8());
    Initialize_IPodBase(nullptr);
    GetIPodMedium()->addListener(catcher);
    return QTest::qWaitFor([&] { return catcher->taken().size() == folders.size(); }, 20000);
}

// The device's first list of a library type, or null.
inline IPodPlaylist* libraryList(IIPod* device, int type)
{
    for (objlist_st* node = device->playlists(); node; node = node->next) {
        auto* list = static_cast<IPodPlaylist*>(node->object);
        if (list && list->type() == type)
            return list;
    }
    return nullptr;
}

}  // namespace devicefixture
