#pragma once

#include <QMap>
#include <QObject>
#include <QString>

class QSocketNotifier;

// Watches the mount table and reports optical discs whose mount vanished.
// The kernel marks /proc/self/mounts as exceptional when mounts change, so
// no polling is needed.
class ZuDiscWatcher : public QObject
{
    Q_OBJECT

public:
    explicit ZuDiscWatcher(const QString& mountTable = QStringLiteral("/proc/self/mounts"), QObject* parent = nullptr);
    ~ZuDiscWatcher() override;

    // Re-reads the table and reports what left since the last read.
    void rescan();
    bool isWatching() const;
    // Every watcher looks again, on its own thread: the fake drives changed.
    static void rescanAll();

signals:
    void discRemoved(uint driveId);

private:
    QMap<QString, QString> readOpticalMounts();

    QString m_table;
    int m_fd = -1;
    QSocketNotifier* m_notifier = nullptr;
    QMap<QString, QString> m_mounted;
};
