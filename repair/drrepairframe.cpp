/*
 * Runs one rebuild at a time on a DRRepairDBThread and follows it through signals. start() takes
 * the list, wires the thread and enables Cancel; onReloadDatabase then records the outcome, and
 * onRepairFinished frees the list and announces the end. The flags for success and for the user's
 * stop are written only in the page's own methods, and together they decide whether the run counts
 * as cancelled.
 */
#include "repair/drrepairframe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "repair/drrepairdbthread.h"
#include "repair/repairformparts.h"

using repairform::bare;
using repairform::horizontalGap;
using repairform::named;
using repairform::verticalGap;

// The form comes first because applyZoom resizes labels that setupUi creates.
DRRepairFrame::DRRepairFrame(QWidget* parent)
    : DRProgressFrame(parent)
{
    setupUi();
    applyZoom();
}

DRRepairFrame::~DRRepairFrame()
{
    // The thread reads the list until it ends; only then may the list go.
    delete m_thread;
    // The list is already null when onRepairFinished has run, so it is not freed twice.
    if (m_list)
        freeRestoreItemList(m_list);
}

void DRRepairFrame::setupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("DRRepairFrameClass"));
    resize(700, 160);
    auto* outer = bare(new QVBoxLayout(this), "verticalLayout_2");

    auto* top = named(this, "frameTop");
    top->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    auto* topLayout = bare(new QVBoxLayout(top), "verticalLayout");
    auto* tipRow = named(top, "frame");
    auto* tipLayout = bare(new QHBoxLayout(tipRow), "horizontalLayout");
    tipLayout->addItem(horizontalGap(40));
    auto* tipBackground = named(tipRow, "frameTipBG");
    m_labelTip = named<QLabel>(tipBackground, "labelTip");
    m_labelTip->setWordWrap(true);
    bare(new QHBoxLayout(tipBackground), "horizontalLayout_5")->addWidget(m_labelTip);
    tipLayout->addWidget(tipBackground);
    tipLayout->addItem(horizontalGap(40));
    topLayout->addWidget(tipRow);
    topLayout->addItem(verticalGap());
    // The non-null fifth entry makes the progress line wrap.
    const char* const row[5] = {"frame_2", "horizontalLayout_4", "frame_4", "frame_3", "wrapped"};
    addProgressRow(top, topLayout, row);
    topLayout->addItem(verticalGap());
    outer->addWidget(top);
    addProgressBar(outer, 700);
    m_toolButtonCancel = named<QToolButton>(this, "toolButtonCancel");
    m_toolButtonCancel->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_toolButtonCancel->setEnabled(false);
    outer->addWidget(m_toolButtonCancel, 0, Qt::AlignHCenter);
    // The button only passes the wish on; the rebuild is not stopped until stop() is called.
    connect(m_toolButtonCancel, &QToolButton::clicked, this, &DRRepairFrame::cancelRepair);
    retranslateUi();
}

void DRRepairFrame::retranslateUi()
{
    m_labelTip->setText(QCoreApplication::translate("DRRepairFrameClass",
                                                    "Please keep current device connecting during the repair, which "
                                                    "will terminate when the device disconnected."));
    m_toolButtonCancel->setText(QCoreApplication::translate("DRRepairFrameClass", "Cancel"));
    // A language change during a rebuild therefore blanks the progress line until the next message
    // arrives.
    clearTexts();
}

void DRRepairFrame::start(IIPod* device, RestoreItemList* list)
{
    // Called once per wizard; a second call would first end the earlier rebuild.
    delete m_thread;
    m_thread = nullptr;
    if (m_list)
        freeRestoreItemList(m_list);
    m_device = device;
    m_list = list;
    m_succeeded = false;
    m_stopAsked = false;
    m_cancelled = false;
    startMovies();
    m_thread = new DRRepairDBThread(this);
    m_thread->setDeviceAndList(device, list);
    // The worker emits these from its own thread, so they are queued and the slots run on the
    // page's thread in the order of emission.
    connect(m_thread, &DRRepairDBThread::postProgressMessage, this, &DRRepairFrame::onGotScanProgressMessage);
    connect(m_thread, &DRRepairDBThread::databaseStatus, this, &DRRepairFrame::onReloadDatabase);
    connect(m_thread, &DRRepairDBThread::savingStarted, this, &DRRepairFrame::onSavingStarted);
    connect(m_thread, &QThread::finished, this, &DRRepairFrame::onRepairFinished);
    // Emitted before the thread starts, so that a receiver can connect without missing an early
    // signal.
    emit rebuildThreadStarting(m_thread);
    m_thread->start(QThread::InheritPriority);
    // savingStarted is delivered through the event loop, so even a very quick rebuild disables the
    // button after this line, not before it.
    m_toolButtonCancel->setEnabled(true);
}

void DRRepairFrame::stop()
{
    // A rebuild that has already ended ignores the request, which keeps m_stopAsked false for it.
    if (!m_thread || m_thread->isFinished())
        return;
    m_stopAsked = true;
    m_thread->stop();
    m_toolButtonCancel->setEnabled(false);
}

void DRRepairFrame::waitForRebuild(IIPod* device)
{
    // A null device matches any rebuild, while another device than the one under repair is
    // ignored. m_stopAsked stays untouched, so an end forced here is not reported as the user's
    // cancel.
    if (!m_thread || (device && device != m_device))
        return;
    // The repair ends with the device: a rebuild that has not begun to save stops at its next file.
    m_thread->stop();
    m_thread->wait();
}

void DRRepairFrame::onSavingStarted()
{
    m_toolButtonCancel->setEnabled(false);
}

void DRRepairFrame::onReloadDatabase(bool ok)
{
    // databaseStatus is emitted inside run() and thus before finished(), so the result is in place
    // when onRepairFinished reads it.
    m_succeeded = ok;
}

void DRRepairFrame::onRepairFinished()
{
    // finished() arrives while the thread may still be winding down.
    if (m_thread)
        m_thread->wait();
    m_toolButtonCancel->setEnabled(false);
    // saveStarted() may be read only after the wait above. A stop asked for before saving, with a
    // failed result, gives true; once saving had begun, the same stop gives false.
    m_cancelled = m_stopAsked && !m_succeeded && m_thread && !m_thread->saveStarted();
    if (m_list)
        freeRestoreItemList(m_list);
    // Cleared so that neither the destructor nor another start() frees the list again.
    m_list = nullptr;
    emit repairFinished();
}

void DRRepairFrame::onGotScanProgressMessage(const QString& text)
{
    showProgress(text);
}

void DRRepairFrame::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}
