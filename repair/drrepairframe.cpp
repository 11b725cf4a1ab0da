#include "repair/drrepairframe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMovie>
#include <QVBoxLayout>

#include "repair/drrepairdbthread.h"
#include "repair/labelmovie.h"
#include "repair/repairformparts.h"
#include "zuresourcemgr.h"

using repairform::bare;
using repairform::horizontalGap;
using repairform::named;
using repairform::verticalGap;

DRRepairFrame::DRRepairFrame(QWidget* parent)
    : QFrame(parent)
    , m_scanMovie(new QMovie)
    , m_progressMovie(new QMovie)
{
    setupUi();
    const double zoom = ZuResourceMgr::getZoomDPI();
    const QSize picture(int(zoom * 119), int(zoom * 120));
    m_labelPicture->setMinimumSize(picture);
    m_labelPicture->setMaximumSize(picture);
    m_labelProgressBar->setMinimumHeight(int(zoom * 20));
    m_labelProgressBar->setMaximumHeight(int(zoom * 20));
}

DRRepairFrame::~DRRepairFrame()
{
    // The thread reads the list until it ends; only then may the list go.
    delete m_thread;
    if (m_list)
        freeRestoreItemList(m_list);
    m_labelPicture->setMovie(nullptr);
    m_labelProgressBar->setMovie(nullptr);
    delete m_scanMovie;
    delete m_progressMovie;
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

    auto* middle = named(top, "frame_2");
    auto* middleRow = bare(new QHBoxLayout(middle), "horizontalLayout_4");
    auto* left = named(middle, "frame_4");
    auto* leftRow = bare(new QHBoxLayout(left), "horizontalLayout_2");
    leftRow->addItem(horizontalGap());
    m_labelPicture = named<QLabel>(left, "labelPicture");
    m_labelPicture->setMinimumSize(119, 120);
    leftRow->addWidget(m_labelPicture);
    auto* right = named(middle, "frame_3");
    auto* rightRow = bare(new QHBoxLayout(right), "horizontalLayout_3");
    m_labelProgress = named<QLabel>(right, "labelProgress");
    m_labelProgress->setWordWrap(true);
    m_labelProgress->setMinimumWidth(200);
    rightRow->addWidget(m_labelProgress);
    rightRow->addItem(horizontalGap());
    middleRow->addWidget(left, 1);
    middleRow->addWidget(right, 1);
    topLayout->addWidget(middle);
    topLayout->addItem(verticalGap());
    outer->addWidget(top);

    auto* bottom = named(this, "bottomToolBar");
    auto* bottomLayout = bare(new QVBoxLayout(bottom), "verticalLayout_3");
    bottomLayout->addItem(verticalGap());
    m_labelProgressBar = named<QLabel>(bottom, "labelProgressBar");
    m_labelProgressBar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_labelProgressBar->setMinimumSize(700, 20);
    m_labelProgressBar->setMaximumSize(16777215, 20);
    bottomLayout->addWidget(m_labelProgressBar);
    bottomLayout->addItem(verticalGap());
    outer->addWidget(bottom);

    retranslateUi();
}

void DRRepairFrame::retranslateUi()
{
    m_labelTip->setText(QCoreApplication::translate("DRRepairFrameClass",
                                                    "Please keep current device connecting during the repair, which "
                                                    "will terminate when the device disconnected."));
    m_labelPicture->setText(QString());
    m_labelProgress->setText(QString());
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
    m_scanMovie->start();
    m_progressMovie->start();
    m_thread = new DRRepairDBThread(this);
    m_thread->setDeviceAndList(device, list);
    connect(m_thread, &DRRepairDBThread::postProgressMessage, this, &DRRepairFrame::onGotScanProgressMessage);
    connect(m_thread, &DRRepairDBThread::databaseStatus, this, &DRRepairFrame::onReloadDatabase);
    connect(m_thread, &QThread::finished, this, &DRRepairFrame::onRepairFinished);
    emit rebuildThreadStarting(m_thread);
    m_thread->start(QThread::InheritPriority);
}

void DRRepairFrame::waitForRebuild(IIPod* device)
{
    if (m_thread && (!device || device == m_device))
        m_thread->wait();
}

void DRRepairFrame::onReloadDatabase(bool ok)
{
    m_succeeded = ok;
}

void DRRepairFrame::onRepairFinished()
{
    // finished() arrives while the thread may still be winding down.
    if (m_thread)
        m_thread->wait();
    if (m_list)
        freeRestoreItemList(m_list);
    m_list = nullptr;
    emit repairFinished();
}

void DRRepairFrame::onGotScanProgressMessage(const QString& text)
{
    m_labelProgress->setText(text);
}

void DRRepairFrame::setScanImage(const QString& path)
{
    m_scanImage = path;
    setLabelMovie(m_labelPicture, m_scanMovie, path);
}

void DRRepairFrame::setProgressImage(const QString& path)
{
    m_progressImage = path;
    setLabelMovie(m_labelProgressBar, m_progressMovie, path);
}

void DRRepairFrame::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}
