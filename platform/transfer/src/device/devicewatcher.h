#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTimer>

class QFileSystemWatcher;
class QSocketNotifier;

// Lives on the layer's thread: finds device folders in the mount table
// (change notification on /proc/self/mounts) and among the folders of
// TRANSFER_DEVICE_PATHS (file-system watches on each folder and its parent),
// and reports folders that appear and disappear.
class DeviceWatcher : public QObject
{
    Q_OBJECT
public:
    explicit DeviceWatcher(QObject* parent = nullptr);
    ~DeviceWatcher() override;

    bool sourcesWatched() const { return m_mountsWatched; }

public slots:
    void start();

signals:
    void folderArrived(const QString& folder);
    void folderLeft(const QString& folder);

private:
    void scheduleScan();
    void scan();
    QStringList mountedDeviceFolders() const;
    void watchConfigured();

    QSocketNotifier* m_mountNotifier = nullptr;
    int m_mountFd = -1;
    bool m_mountsWatched = false;
    QFileSystemWatcher* m_fsWatcher = nullptr;
    QStringList m_configured;
    QSet<QString> m_present;
    QTimer m_settle;
};
