/*
 * Turns dropped paths into one call of the controller's import. startDragImport() checks the
 * product variant and the owner, then leaves a task to a short timer; onDo() expands, filters and
 * hands over the files. Devices may vanish in between, so the targets are read again when the task
 * runs.
 */
#include "tasks/dragimporttask.h"

#include <QFileInfo>
#include <QTimer>

#include "core/controller/devicemodel.h"
#include "core/devices/abstractdevice.h"
#include "core/devices/appledevice.h"
#include "core/devices/deviceitemkind.h"
#include "core/services/sharedhelpers.h"
#include "core/settings/productswitches.h"
#include "iipod.h"
#include "tasks/model/mhfileinputfilter.h"

namespace {

// Lists the variants that refuse; a product type not named here imports by drag.
bool variantImportsByDrag()
{
    switch (ProductType) {
    case ProductTransfer:
    case ProductTransferLite:
    case ProductPhoneTransfer:
    case ProductContactsTransfer:
        return false;
    default:
        return true;
    }
}

}  // namespace

DragImportTask::DragImportTask(DeviceModel* owner, const QStringList& paths, qint32 mediaCode,
                               const QList<AbstractDevice*>& targets, bool flag)
    : QObject(owner)
    , m_owner(owner)
    , m_paths(paths)
    , m_mediaCode(mediaCode)
    , m_flag(flag)
{
    for (AbstractDevice* target : targets)
        m_targets.append(target);
}

const QStringList& DragImportTask::paths() const
{
    return m_paths;
}
qint32 DragImportTask::mediaCode() const
{
    return m_mediaCode;
}
bool DragImportTask::flag() const
{
    return m_flag;
}

// Keeps the order but closes gaps: if the first of three devices is gone, the second moves to
// index 0 and decides the filter's model code.
QList<AbstractDevice*> DragImportTask::targets() const
{
    QList<AbstractDevice*> live;
    for (const QPointer<AbstractDevice>& target : m_targets) {
        if (target)
            live.append(target.data());
    }
    return live;
}

QStringList DragImportTask::expandPaths(const QStringList& paths)
{
    QStringList files;
    for (const QString& path : paths) {
        // An empty or missing path is no folder, so it stays in the list and is left to the
        // filter.
        if (!path.isEmpty() && QFileInfo(path).isDir())
            scanFolderFiles(path, files);
        else
            files.append(path);
    }
    return files;
}

int DragImportTask::filterModelCode(const QList<AbstractDevice*>& targets)
{
    // value(0) gives null for an empty list, and the cast passes that on, so no targets ends in
    // -1.
    auto* apple = qobject_cast<AppleDevice*>(targets.value(0));
    if (!apple || !apple->iPod())
        return -1;
    return apple->iPod()->modelCode();
}

void DragImportTask::onDo()
{
    // A task created without targets still goes on; one whose two targets have both gone does not,
    // and one with a single survivor imports to that.
    QList<AbstractDevice*> targets = this->targets();
    // All targets gone: there is nothing to import into, and the import's own
    // checks would only see an empty list.
    if (!targets.isEmpty() || m_targets.isEmpty()) {
        QStringList files = expandPaths(m_paths);
        const MhFileInputFilter filter;
        // A drop on a custom playlist is filtered as the playlist's device takes files.
        files = filter.filterFiles(files, filterModelCode(targets), m_mediaCode == KindCustomPlaylist);
        m_owner->onPrepareImport(files, m_mediaCode, targets, m_flag);
    }
    deleteLater();
}

void startDragImport(QObject* owner, const QStringList& paths, qint32 mediaCode, const QList<AbstractDevice*>& targets,
                     bool flag)
{
    if (!variantImportsByDrag())
        return;
    auto* controller = qobject_cast<DeviceModel*>(owner);
    if (!controller)
        return;
    auto* task = new DragImportTask(controller, paths, mediaCode, targets, flag);
    // The task is the timer's receiver, so if it is deleted before the 10 ms are up, the call is
    // dropped.
    QTimer::singleShot(10, task, SLOT(onDo()));
}
