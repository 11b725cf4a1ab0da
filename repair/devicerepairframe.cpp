/*
 * Leads a device through checking, scanning, editing, repairing and the result, each a page in one
 * stack. A page signals that it is done, and the slot here shows the next page and hands over the
 * device and, where there is one, the list of found items. m_device and m_status are shared by the
 * steps. When the device leaves, m_device becomes null, and the slots that run after a worker
 * finishes test it before going on. The wizard ends by emitting accepted or rejected, which the
 * surrounding dialog turns into closing.
 */
#include "repair/devicerepairframe.h"

#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "iipod.h"
#include "zumessagebox.h"

#include "core/controller/devicemodel.h"
#include "core/controller/refreshdevicethread.h"
#include "core/devices/appledevice.h"
#include "repair/drcheckresultframe.h"
#include "repair/dreditfileframe.h"
#include "repair/drrepairframe.h"
#include "repair/drrepairresultframe.h"
#include "repair/drscanfileframe.h"
#include "repair/drstatusframe.h"
#include "repair/repairformparts.h"

using repairform::bare;
using repairform::named;

DeviceRepairFrame::DeviceRepairFrame(QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("DeviceRepairFrameClass"));
    resize(706, 550);
    m_stack = named<QStackedWidget>(this, "stackedWidget");
    bare(new QVBoxLayout(this), "verticalLayout")->addWidget(m_stack);
    m_statusPage = addPage<DRStatusFrame>("page_1", "verticalLayout_2", "frame_1");
    m_check = addPage<DRCheckResultFrame>("page_2", "verticalLayout_3", "frame_2");
    m_scan = addPage<DRScanFileFrame>("page_3", "verticalLayout_4", "frame_3");
    m_edit = addPage<DREditFileFrame>("page_4", "verticalLayout_5", "frame_4");
    m_repair = addPage<DRRepairFrame>("page_5", "verticalLayout_6", "frame_5");
    m_result = addPage<DRRepairResultFrame>("page_6", "verticalLayout_7", "frame_6");
    show(m_scan);
    // startScanDirectly brings no check result, so the later steps that read m_status need these
    // starting values.
    DRCheckResultFrame::initStatus(&m_status);

    connect(m_check, &DRCheckResultFrame::cancelFromCheckResult, this, &DeviceRepairFrame::onCancelFromCheckResult);
    connect(m_check, &DRCheckResultFrame::continueFromCheckResult, this, &DeviceRepairFrame::onContinueFromCheckResult);
    connect(m_scan, &DRScanFileFrame::scanFileFinished, this, &DeviceRepairFrame::onScanFileFinished);
    // Cancelling and finishing are separate signals: a cancelled scan ends the wizard, a finished
    // one moves on to editing.
    connect(m_scan, &DRScanFileFrame::cancelScan, this, &DeviceRepairFrame::onCancelScan);
    connect(m_edit, &DREditFileFrame::cancelFromEditResult, this, &DeviceRepairFrame::onCancelFromEditResult);
    connect(m_edit, &DREditFileFrame::continueFromEditResult, this, &DeviceRepairFrame::onContinueFromEditResult);
    connect(m_repair, &DRRepairFrame::repairFinished, this, &DeviceRepairFrame::onRepairFinished);
    connect(m_repair, &DRRepairFrame::cancelRepair, this, &DeviceRepairFrame::onCancelRepair);
    connect(m_result, &DRRepairResultFrame::closeFromRepairResult, this, &DeviceRepairFrame::onCloseFromRepairResult);
    // The layer frees a leaving device's object once its notice returns; the
    // notice waits here until no worker of the wizard reads that object.
    if (DeviceModel* model = DeviceModel::instance())
        connect(model, &DeviceModel::internalDeviceDeleting, this, &DeviceRepairFrame::onDeviceLeaving,
                Qt::BlockingQueuedConnection);
}

DeviceRepairFrame::~DeviceRepairFrame() = default;

// Puts the page's content in a holder widget and adds the holder to the stack. The content is
// returned, not the holder, and show relies on the content's parent being that holder.
template <class Page> Page* DeviceRepairFrame::addPage(const char* page, const char* layout, const char* frame)
{
    auto* holder = named<QWidget>(m_stack, page);
    auto* content = named<Page>(holder, frame);
    bare(new QVBoxLayout(holder), layout)->addWidget(content);
    m_stack->addWidget(holder);
    return content;
}

// Takes a content widget made by addPage. Any other widget has a parent that is not in the stack,
// and the page would not change.
void DeviceRepairFrame::show(QWidget* page)
{
    m_stack->setCurrentWidget(page->parentWidget());
}

void DeviceRepairFrame::showCheckResult(IIPod* device, const DeviceDBStatus_st* status)
{
    m_device = device;
    // Copied, because the edit step reads the status long after this call, when the caller's
    // structure may be gone. The pointer must not be null.
    m_status = *status;
    show(m_check);
    m_check->setStatus(status);
}

void DeviceRepairFrame::startScanDirectly(IIPod* device)
{
    m_device = device;
    // Returns to the caller first and enters the scan from the event loop, through the same slot
    // as Continue on the check page. With this as context, the call is dropped if the frame is
    // destroyed within the 100 ms.
    QTimer::singleShot(100, this, &DeviceRepairFrame::onContinueFromCheckResult);
}

// Runs in the frame's thread while the notifying thread waits. Devices other than the wizard's are
// ignored, and the workers are dealt with before the pointer is cleared.
void DeviceRepairFrame::onDeviceLeaving(IIPod* iPod)
{
    if (!iPod || iPod != m_device)
        return;
    m_scan->stop();
    m_edit->toggleStopState();
    m_repair->waitForRebuild(iPod);
    // The object goes once this returns; whatever the workers posted meanwhile must not reach it.
    m_device = nullptr;
}

// Returns true if the wizard may be left. An empty text means there is nothing to warn about and
// asks no question; otherwise only Ok counts as consent, and Cancel is the default button.
bool DeviceRepairFrame::askToLeave(const QString& text)
{
    return text.isEmpty()
        || ZuMessageBox::information(this, tr("Repair Device"), text, QDialogButtonBox::Ok | QDialogButtonBox::Cancel,
                                     QDialogButtonBox::Cancel)
        == QDialogButtonBox::Ok;
}

void DeviceRepairFrame::onCancelFromCheckResult()
{
    // The question is asked only when there is something to repair; otherwise the wizard ends at
    // once.
    if (m_check->isRepairable()
        && !askToLeave(tr("If don't repair iTunes Database, this program cannot load all multimedia files from "
                          "current device normally.")))
        return;
    emit rejected();
}

void DeviceRepairFrame::onContinueFromCheckResult()
{
    show(m_scan);
    m_scan->start(m_device);
}

void DeviceRepairFrame::onScanFileFinished()
{
    // A finish signal already queued when the device left still arrives here, after the pointer
    // was cleared.
    if (!m_device)
        return;
    show(m_edit);
    RestoreItemList* list = m_scan->takeList();
    m_edit->setList(m_device, list, DRCheckResultFrame::iTunesDatabaseDamaged(&m_status));
}

void DeviceRepairFrame::onCancelScan()
{
    // The scan stops at its next file; what it found so far is dropped with the page.
    m_scan->stop();
    emit rejected();
}

void DeviceRepairFrame::onCancelFromEditResult()
{
    QString text;
    // The check page's warning about the database comes first; the edit page's own is used only
    // when that one reports nothing. If both leave the text empty, askToLeave agrees without a
    // question.
    if (!m_check->cancelWarning(&m_status, &text))
        text = m_edit->cancelWarning();
    if (askToLeave(text))
        emit rejected();
}

void DeviceRepairFrame::onContinueFromEditResult()
{
    RestoreItemList* list = m_edit->takeList();
    show(m_repair);
    m_repair->start(m_device, list);
}

// The message box is modal, so rejected, which closes the dialog, goes out only after the user has
// dismissed it.
void DeviceRepairFrame::endWithMessage(const QString& text)
{
    ZuMessageBox::information(this, tr("Repair Device"), text, QDialogButtonBox::Ok, QDialogButtonBox::NoButton);
    emit rejected();
}

void DeviceRepairFrame::onCancelRepair()
{
    if (ZuMessageBox::information(this, tr("Repair Device"),
                                  tr("Do you want to stop the repair? The device's database stays as it was, unless "
                                     "the repair has begun to save it."),
                                  QDialogButtonBox::Yes | QDialogButtonBox::No, QDialogButtonBox::No)
        == QDialogButtonBox::Yes)
        m_repair->stop();
}

void DeviceRepairFrame::onRepairFinished()
{
    // Tested before success, so a cancelled repair gets its own message. If the device has left,
    // the test fails even for a cancelled repair and the next branch reports a failure.
    if (m_device && m_repair->repairCancelled()) {
        endWithMessage(tr("The repair was cancelled. The device's database was left as it was."));
        return;
    }
    if (!m_device || !m_repair->repairSucceeded()) {
        endWithMessage(tr("Repair device failed."));
        return;
    }
    // The repaired device's rows are read again off the GUI thread, so the
    // window keeps answering; the result page shows once they are.
    DeviceModel* model = DeviceModel::instance();
    auto* device = model ? qobject_cast<AppleDevice*>(model->deviceOf(m_device)) : nullptr;
    // Without a model, or for a device that is not an AppleDevice, there is nothing to refresh,
    // and the result is shown directly.
    if (!device) {
        showRepairResult();
        return;
    }
    auto* thread = new RefreshDeviceThread(model, device);
    // The frame lives in the GUI thread, so the slot is queued and runs there, not in the
    // finishing thread.
    connect(thread, &QThread::finished, this, &DeviceRepairFrame::showRepairResult);
    thread->start(QThread::InheritPriority);
}

void DeviceRepairFrame::showRepairResult()
{
    // Asked again because the device can leave while its rows are being read.
    if (!m_device) {
        emit rejected();
        return;
    }
    show(m_result);
    // Only a successful repair gets this far, hence the fixed true.
    m_result->setResult(m_device, true);
}

void DeviceRepairFrame::onCloseFromRepairResult(bool repaired)
{
    if (repaired)
        emit accepted();
    else
        emit rejected();
}
