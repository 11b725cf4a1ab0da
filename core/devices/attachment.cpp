/*
 * Pairs each slow device job with a modal wait: a worker is started, the wait is shown until the
 * worker's finished signal ends it, and the worker is joined before its result is used. The signal
 * is queued, so it is handled in the waiting thread. The parent window and the source of the
 * current device are shared by all instances and must be set beforehand.
 */
#include "core/devices/attachment.h"

#include <QPointer>
#include <QWidget>

#include "core/devices/appledevice.h"
#include "core/devices/attachmentthread.h"
#include "core/services/userprompter.h"
#include "phonedata.h"

namespace {

// A guarded pointer: once the window is destroyed it reads null instead of dangling.
QPointer<QWidget> s_waitParent;

// Made on first use: the controller sets it while statics are still being made.
std::function<AbstractDevice*()>& currentDeviceSource()
{
    static std::function<AbstractDevice*()> source;
    return source;
}

}  // namespace

Attachment::Attachment(QObject* owner)
    : QObject(owner)
{
}

void Attachment::setWaitParent(QWidget* parent)
{
    s_waitParent = parent;
}

void Attachment::setCurrentDeviceSource(const std::function<AbstractDevice*()>& source)
{
    currentDeviceSource() = source;
}

QWidget* Attachment::waitParent() const
{
    if (auto* widget = qobject_cast<QWidget*>(parent()))
        return widget;
    return s_waitParent;
}

// The flag is up only while runWait() is running, so a finished signal delivered later does not
// end a wait that this object no longer shows.
void Attachment::onBeginWait()
{
    m_waitShown = true;
    UserPrompter::instance()->runWait(waitParent(), tr("Processing"));
    m_waitShown = false;
}

void Attachment::onEndWait()
{
    if (m_waitShown)
        UserPrompter::instance()->endWait();
}

// The temporary Attachment lives until its load returns, and the store is fetched afterwards. When
// the load is skipped, the store is whatever the provider already holds.
phone_data_store* Attachment::loadedDeviceStore(QObject* owner, phone_data_provider* provider)
{
    if (!provider)
        return nullptr;
    Attachment(owner).loadDeviceData(provider);
    phone_data_store** holder = provider->storeHolder();
    return holder ? *holder : nullptr;
}

void Attachment::loadDeviceData(phone_data_provider* provider)
{
    const std::function<AbstractDevice*()>& source = currentDeviceSource();
    auto* device = qobject_cast<AppleDevice*>(source ? source() : nullptr);
    // The count rises before the load starts, so a second request arriving during the wait returns
    // at once. It stays raised whatever the load brings; only a refresh of the device allows
    // another one.
    if (!device || device->incrementLoadCount() != 0)
        return;
    AttachmentThread worker;
    worker.setLoadJob(provider);
    connect(&worker, &QThread::finished, this, &Attachment::onEndWait, Qt::QueuedConnection);
    worker.start(QThread::InheritPriority);
    onBeginWait();
    worker.wait();
}

bool Attachment::renamePlaylist(AppleDevice* device, AbstractPlaylist* playlist, const QString& newName)
{
    if (!device || !playlist)
        return false;
    UserPrompter* prompter = UserPrompter::instance();
    auto* worker = new AttachmentThread;
    worker->setRenameJob(device, playlist, newName);
    // The queued call runs on this thread, not on the worker, because the prompter deals with
    // windows.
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

// Without any store no thread is started and the list is empty; otherwise it has four entries,
// even if every backup failed.
QStringList Attachment::backupPhoneData(phone_data_store* sms, phone_data_store* contacts, phone_data_store* calls,
                                        void* smsList, const QString& deviceName, const QString& backupRoot)
{
    if (!sms && !contacts && !calls)
        return {};
    AttachmentThread worker;
    worker.setBackupJob(sms, contacts, calls, smsList, deviceName, backupRoot);
    connect(&worker, &QThread::finished, this, &Attachment::onEndWait, Qt::QueuedConnection);
    worker.start(QThread::InheritPriority);
    onBeginWait();
    // As for a rename: the results are read once the worker is really done.
    worker.wait();
    return worker.results();
}
