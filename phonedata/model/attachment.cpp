#include "phonedata/model/attachment.h"

#include <QPointer>
#include <QWidget>

#include "core/userprompter.h"
#include "phonedata/model/attachmentthread.h"

namespace {

QPointer<QWidget> s_waitParent;

}  // namespace

Attachment::Attachment(QObject* owner)
    : QObject(owner)
{
}

void Attachment::setWaitParent(QWidget* parent)
{
    s_waitParent = parent;
}

bool Attachment::renamePlaylist(AppleDevice* device, AbstractPlaylist* playlist, const QString& newName)
{
    if (!device || !playlist)
        return false;
    UserPrompter* prompter = UserPrompter::instance();
    auto* worker = new AttachmentThread;
    worker->setRenameJob(device, playlist, newName);
    connect(
        worker, &QThread::finished, this, [prompter] { prompter->endWait(); }, Qt::QueuedConnection);
    worker->start(QThread::InheritPriority);
    prompter->runWait(s_waitParent, tr("Processing"));
    // The wait can end early (a test seam answering it, a closed window), so
    // the result is read only once the worker is really done.
    worker->wait();
    const bool ok = worker->result();
    delete worker;
    return ok;
}
