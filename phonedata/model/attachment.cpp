#include "phonedata/model/attachment.h"

#include "phonedata/model/attachmentthread.h"
#include "core/controller/devicemodel.h"

Attachment::Attachment(QObject* owner)
    : QObject(owner)
{
}

bool Attachment::renamePlaylist(AppleDevice* device, AbstractPlaylist* playlist, const QString& newName)
{
    if (!device || !playlist)
        return false;
    DeviceModel* controller = DeviceModel::existingInstance();
    auto* worker = new AttachmentThread;
    worker->setRenameJob(device, playlist, newName);
    if (controller)
        connect(worker, &QThread::finished, controller, &DeviceModel::onEndWaitDlg, Qt::QueuedConnection);
    worker->start(QThread::InheritPriority);
    if (controller)
        controller->execWaitDialog(tr("Processing"));
    // The wait can end early (a test seam answering it, a closed window), so
    // the result is read only once the worker is really done.
    worker->wait();
    const bool ok = worker->result();
    delete worker;
    return ok;
}
