#include "devicecapacity.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <gpod/itdb.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>

#include "devicepaths.h"

namespace {

struct HostDisk
{
    double totalKB = 0;
    double freeKB = 0;
};

HostDisk hostDisk(const QString& root)
{
    HostDisk disk;
    struct statvfs s
    {
    };
    if (statvfs(QFile::encodeName(root).constData(), &s) == 0) {
        disk.totalKB = double(s.f_blocks) * double(s.f_frsize) / 1024.0;
        disk.freeKB = double(s.f_bavail) * double(s.f_frsize) / 1024.0;
    }
    return disk;
}

// A mount point lies on another device than its parent folder, or is the file system's top ("/").
bool isMountRoot(const QString& root)
{
    const QString canonical = QFileInfo(root).canonicalFilePath();
    struct stat self
    {
    };
    struct stat parent
    {
    };
    if (canonical.isEmpty() || stat(QFile::encodeName(canonical).constData(), &self) != 0
        || stat(QFile::encodeName(canonical + QStringLiteral("/..")).constData(), &parent) != 0)
        return true;
    return self.st_dev != parent.st_dev || self.st_ino == parent.st_ino;
}

// The maker's figure in bytes; 0 when there is none or it does not read as a positive number.
qint64 givenCapacity(const QString& root)
{
    QFile file(DeviceCapacity::capacityFile(root));
    if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly))
        return 0;
    bool ok = false;
    const qint64 bytes = file.read(64).trimmed().toLongLong(&ok);
    return ok && bytes > 0 ? bytes : 0;
}

}  // namespace

DeviceCapacity::DeviceCapacity(const QString& root, double modelCapacityGB)
    : m_root(root)
    , m_virtual(!isMountRoot(root))
{
    const HostDisk disk = hostDisk(root);
    m_totalKB = disk.totalKB;
    if (!m_virtual)
        return;
    // libgpod counts a model's capacity in the gigabytes its name gives ("8GB"); they are taken as
    // binary ones, so that the device shows the figure of its name.
    if (const qint64 given = givenCapacity(root))
        m_totalKB = double(given) / 1024.0;
    else if (modelCapacityGB > 0)
        m_totalKB = modelCapacityGB * 1024.0 * 1024.0;
}

DeviceCapacity DeviceCapacity::ofFolder(const QString& root)
{
    Itdb_Device* device = itdb_device_new();
    itdb_device_set_mountpoint(device, QFile::encodeName(root).constData());
    const Itdb_IpodInfo* info = itdb_device_get_ipod_info(device);
    const double capacity = info ? info->capacity : 0;
    itdb_device_free(device);
    return DeviceCapacity(root, capacity);
}

double DeviceCapacity::freeKB() const
{
    const HostDisk disk = hostDisk(m_root);
    if (!m_virtual)
        return disk.freeKB;
    const double left = m_totalKB - double(bytesHeld(m_root)) / 1024.0;
    return std::max(0.0, std::min(left, disk.freeKB));
}

QString DeviceCapacity::capacityFile(const QString& root)
{
    const QString control = DevicePaths::controlFolder(root);
    return control.isEmpty() ? QString() : QDir(root).filePath(control + QStringLiteral("/Device/harborline-capacity"));
}

qint64 DeviceCapacity::bytesHeld(const QString& root)
{
    qint64 bytes = 0;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        bytes += it.fileInfo().size();
    }
    return bytes;
}
