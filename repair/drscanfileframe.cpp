/*
 * Runs one device scan at a time on a worker thread and keeps its result until the page flow takes
 * it. start() ends an earlier scan, frees its list and launches a new thread, whose progress texts
 * go to the progress row. When that thread finishes, its list moves into m_list before
 * scanFileFinished() goes out, so a receiver can call takeList() at once. Stopping, restarting and
 * destroying all pass through endThread(), which joins the thread before deleting it.
 */
#include "repair/drscanfileframe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include "repair/drscanfilethread.h"
#include "repair/repairformparts.h"

using repairform::bare;
using repairform::named;
using repairform::verticalGap;

DRScanFileFrame::DRScanFileFrame(QWidget* parent)
    : DRProgressFrame(parent)
{
    setupUi();
    applyZoom();
}

DRScanFileFrame::~DRScanFileFrame()
{
    endThread();
    if (m_list)
        freeRestoreItemList(m_list);
}

void DRScanFileFrame::setupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("DRScanFileFrameClass"));
    resize(700, 150);
    auto* outer = bare(new QVBoxLayout(this), "verticalLayout");

    auto* top = named(this, "frameTop");
    top->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    auto* topLayout = bare(new QVBoxLayout(top), "verticalLayout_4");
    auto* info = named(top, "frameInfo");
    bare(new QVBoxLayout(info), "verticalLayout_2")->addWidget(named(info, "frameTopPadding"));
    topLayout->addWidget(info);
    topLayout->addItem(verticalGap());
    const char* const row[5] = {"frame", "horizontalLayout", "frame_2", "frame_3", nullptr};
    addProgressRow(top, topLayout, row);
    topLayout->addItem(verticalGap());
    outer->addWidget(top);
    addProgressBar(outer, 580);
    m_toolButtonCancel = named<QToolButton>(this, "toolButtonCancel");
    m_toolButtonCancel->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    outer->addWidget(m_toolButtonCancel, 0, Qt::AlignHCenter);
    // The button only passes the wish on: the scan keeps running until the receiver calls stop().
    connect(m_toolButtonCancel, &QToolButton::clicked, this, &DRScanFileFrame::cancelScan);
    retranslateUi();
}

void DRScanFileFrame::retranslateUi()
{
    clearTexts();
    m_toolButtonCancel->setText(QCoreApplication::translate("DRScanFileFrameClass", "Cancel"));
}

void DRScanFileFrame::endThread()
{
    if (!m_thread)
        return;
    // A scan already under way is not wanted any more: it stops at the next file.
    m_thread->stop();
    // The list is collected after the join and before the delete, because the thread's destructor
    // frees a list it still holds.
    keepThreadList();
    delete m_thread;
    m_thread = nullptr;
}

void DRScanFileFrame::start(IIPod* device)
{
    // This must come before the list is freed, since ending a scan can put its partial result into
    // m_list.
    endThread();
    if (m_list) {
        freeRestoreItemList(m_list);
        m_list = nullptr;
    }
    startMovies();
    m_thread = new DRScanFileThread(this, device);
    connect(m_thread, &DRScanFileThread::postProgressMessage, this, &DRScanFileFrame::onGotScanProgressMessage);
    connect(m_thread, &QThread::finished, this, [this, thread = QPointer<DRScanFileThread>(m_thread)] {
        // A finished() still queued from a thread stopped or replaced since is not this scan's end.
        if (thread && thread == m_thread)
            onScanThreadFinished();
    });
    // Sent before the thread runs, so that a receiver connecting directly to its signals misses no
    // progress text.
    emit scanThreadStarting(m_thread);
    m_thread->start(QThread::InheritPriority);
}

RestoreItemList* DRScanFileFrame::takeList()
{
    // The caller becomes the owner; a second call returns null until another scan has delivered.
    RestoreItemList* list = m_list;
    m_list = nullptr;
    return list;
}

void DRScanFileFrame::keepThreadList()
{
    m_thread->wait();
    if (RestoreItemList* list = m_thread->takeList()) {
        if (m_list)
            freeRestoreItemList(m_list);
        m_list = list;
    }
}

void DRScanFileFrame::onScanThreadFinished()
{
    keepThreadList();
    emit scanFileFinished();
}

void DRScanFileFrame::onGotScanProgressMessage(const QString& text)
{
    showProgress(text);
}

void DRScanFileFrame::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}
