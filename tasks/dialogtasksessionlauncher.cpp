/*
 * Runs its work in a modal frame around a TransferProgressForm and blocks in exec() until the
 * frame closes. A ready task list goes straight to the form's session, while imports and
 * conversions are first set up on the form and then started by convertNextItem(). Callbacks are
 * connected before that call, so nothing it emits is missed. Task lists that the form hands back
 * through sendTransferedData are freed here.
 */
#include "tasks/dialogtasksessionlauncher.h"

#include <QCoreApplication>

#include "zucontainers.h"

#include "core/services/sharedhelpers.h"
#include "tasks/transferprogressform.h"

namespace {

// The controller's title, translated where its other texts are.
QString taskProcessTitle()
{
    return QCoreApplication::translate("DeviceModel", "Task Process");
}

}  // namespace

bool DialogTaskSessionLauncher::runTaskList(tasklist_st* list, bool toiTunes, QWidget* parent,
                                            const QStringList& leftOut)
{
    // A null list with two left-out names still opens the dialog; a null list with none returns
    // false without one. True means the dialog ran, not that its tasks succeeded.
    if (!list && leftOut.isEmpty())
        return false;
    ZuDialogContainer<TransferProgressForm> frame(parent, true);
    frame.contentWidget()->setWindowTitle(taskProcessTitle());
    frame.setModal(true);
    frame.show();
    frame.contentWidget()->session()->setLeftOutItems(leftOut);
    frame.contentWidget()->startTaskList(list, toiTunes);
    frame.exec();
    return true;
}

void DialogTaskSessionLauncher::runImport(const ImportSession& session, QWidget* parent)
{
    // The dialog keeps a pointer to the targets while it runs.
    QList<IIPod*> targets = session.targets;
    // Declared after targets and so destroyed before it, which keeps the form's pointer to the
    // list valid to the end.
    ZuDialogContainer<TransferProgressForm> frame(parent, true);
    TransferProgressForm* form = frame.contentWidget();
    form->setWindowTitle(taskProcessTitle());
    form->setImportTargets(&targets, session.album, session.playlistId);
    form->setTransferFiles(session.transferFiles);
    form->setConvertFiles(session.convertFiles);
    form->setSkippedFiles(session.unreadableFiles, session.unsupportedFiles);
    if (session.fileNameMap)
        form->setFileNameMap(session.fileNameMap);
    if (session.videoModel && !session.videoItems.isEmpty())
        form->setConvertItems(session.videoModel, session.videoItems, session.outputFolder, session.totalLength);
    frame.setModal(true);
    frame.show();
    // The lists the import builds are handed back here once they have run.
    QObject::connect(form, &TransferProgressForm::sendTransferedData, form,
                     [](tasklist_st* list) { freeTaskList(list); });
    if (session.cacheMode)
        form->setCacheMode();
    // One callback serves both outcomes, so it also runs for a failed task.
    if (session.transferred) {
        QObject::connect(form->session(), &TaskSession::taskFinished, form, session.transferred);
        QObject::connect(form->session(), &TaskSession::taskFailed, form, session.transferred);
    }
    if (session.converted)
        QObject::connect(form, &TransferProgressForm::Add2CacheSignal, form, session.converted);
    // Must stay last: the lists, modes and connections above have to be in place when the first
    // item starts.
    form->convertNextItem();
    frame.exec();
    // A loop ended from outside (the program quits on a signal) leaves the
    // task running: it stops now, and the database keeps what was copied.
    if (frame.contentWidget() && frame.contentWidget()->isTaskRunning())
        frame.contentWidget()->session()->stopAndWait();
    // Comes after the stop above, so the pending list is not released under a running task. The
    // widget is fetched again and tested because it may be gone after exec().
    if (frame.contentWidget())
        frame.contentWidget()->releasePendingList();
}

void DialogTaskSessionLauncher::runConversion(const ConversionSession& session, QWidget* parent)
{
    // Without a model or items no dialog appears and the caller gets no sign of it.
    if (!session.videoModel || session.videoItems.isEmpty())
        return;
    ZuDialogContainer<TransferProgressForm> frame(parent, true);
    TransferProgressForm* form = frame.contentWidget();
    form->setWindowTitle(taskProcessTitle());
    form->setConvertItems(session.videoModel, session.videoItems, session.outputFolder, session.totalLength);
    frame.setModal(true);
    frame.show();
    if (session.toiTunes) {
        form->connectCacheTrackLoad();
        QObject::connect(form, &TransferProgressForm::sendTransferedData, form,
                         [](tasklist_st* list) { freeTaskList(list); });
    }
    if (session.converted)
        QObject::connect(form, &TransferProgressForm::Add2CacheSignal, form, session.converted);
    form->convertNextItem();
    frame.exec();
    if (frame.contentWidget())
        frame.contentWidget()->releasePendingList();
}
