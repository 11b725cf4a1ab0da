/*
 * Holds the one medium of the process and the settings around it, all guarded by one mutex.
 * Initialize_IPodBase() must come before GetIPodMedium(), which gives null until then and again
 * after Uninitialize_IPodBase().
 */
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QTemporaryFile>

#include "devicemedium.h"
#include "transfer.h"

namespace {

QMutex apiMutex;
DeviceMedium* medium = nullptr;
SupportDataCallbacks supportCallbacks {};
QString mediaLibraryFolder;
bool mediaLibraryFolderSet = false;

}  // namespace

void Initialize_IPodBase(const SupportDataCallbacks* callbacks)
{
    QMutexLocker locker(&apiMutex);
    if (callbacks)
        supportCallbacks = *callbacks;
    // A repeated call keeps the existing medium, though it may replace the callbacks.
    if (!medium)
        medium = new DeviceMedium;
}

IPodMedium* GetIPodMedium()
{
    QMutexLocker locker(&apiMutex);
    return medium;
}

void Uninitialize_IPodBase()
{
    // Detached under the lock but shut down outside it: the mutex is not recursive, so a call back
    // into this API during shutdown would otherwise deadlock.
    DeviceMedium* stopping = nullptr;
    {
        QMutexLocker locker(&apiMutex);
        stopping = medium;
        medium = nullptr;
        supportCallbacks = SupportDataCallbacks {};
    }
    // From inside notify() the medium is only stopped; deleting it there would end a running thread.
    if (stopping && stopping->shutdown())
        delete stopping;
}

void setMediaLibraryFolder(const char* utf8Folder)
{
    QMutexLocker locker(&apiMutex);
    mediaLibraryFolder = QString::fromUtf8(utf8Folder ? utf8Folder : "");
    // Lets an empty folder, once set, still override the environment variable.
    mediaLibraryFolderSet = true;
}

bool isiTunesExist()
{
    QString folder;
    {
        QMutexLocker locker(&apiMutex);
        folder = mediaLibraryFolderSet ? mediaLibraryFolder : qEnvironmentVariable("TRANSFER_MEDIA_LIBRARY");
    }
    if (folder.isEmpty())
        return false;
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder))
        return false;
    // Writability is tried, not read from permission bits (ACLs, read-only mounts).
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".harborline-write-XXXXXX")));
    // The probe file is removed again when it goes out of scope.
    return probe.open();
}
