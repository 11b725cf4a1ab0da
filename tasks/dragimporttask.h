#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

class AbstractDevice;
class DeviceModel;

// One drop of PC files on a device, run once from the event loop so that the
// drop handler returns at once: expands the dropped folders into their files,
// keeps what the first target's model takes and hands the rest to the
// controller's import. Deletes itself after the hand-over.
class DragImportTask : public QObject
{
    Q_OBJECT

public:
    DragImportTask(DeviceModel* owner, const QStringList& paths, qint32 mediaCode,
                   const QList<AbstractDevice*>& targets, bool flag);

    const QStringList& paths() const;
    qint32 mediaCode() const;
    // The targets still connected.
    QList<AbstractDevice*> targets() const;
    bool flag() const;

    // The dropped paths with every folder replaced by its files (recursively,
    // native form), in drop order.
    static QStringList expandPaths(const QStringList& paths);
    // The model code the filter uses for these targets: the first target's
    // when it is an Apple device, else -1.
    static int filterModelCode(const QList<AbstractDevice*>& targets);

public slots:
    void onDo();

private:
    DeviceModel* m_owner;
    QStringList m_paths;
    qint32 m_mediaCode;
    // Guarded: a device unplugged before the task runs is deleted and must
    // not reach the import.
    QList<QPointer<AbstractDevice>> m_targets;
    bool m_flag;
};

// Starts the deferred import of a drop; nothing in the variants that do not
// import by drag. The owner must be the device controller; it becomes the
// task's parent, so a controller that goes away first takes the task with it.
void startDragImport(QObject* owner, const QStringList& paths, qint32 mediaCode, const QList<AbstractDevice*>& targets,
                     bool flag);
