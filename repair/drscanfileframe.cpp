#include "repair/drscanfileframe.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMovie>
#include <QVBoxLayout>

#include "repair/drscanfilethread.h"
#include "repair/labelmovie.h"
#include "repair/repairformparts.h"
#include "zuresourcemgr.h"

using repairform::bare;
using repairform::horizontalGap;
using repairform::verticalGap;

namespace {

QFrame* frame(QWidget* parent, const char* name)
{
    return repairform::named<QFrame>(parent, name);
}

}  // namespace

DRScanFileFrame::DRScanFileFrame(QWidget* parent)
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

DRScanFileFrame::~DRScanFileFrame()
{
    endThread();
    if (m_list)
        freeRestoreItemList(m_list);
    m_labelPicture->setMovie(nullptr);
    m_labelProgressBar->setMovie(nullptr);
    delete m_scanMovie;
    delete m_progressMovie;
}

void DRScanFileFrame::setupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("DRScanFileFrameClass"));
    resize(700, 150);
    auto* outer = bare(new QVBoxLayout(this), "verticalLayout");

    QFrame* top = frame(this, "frameTop");
    top->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    auto* topLayout = bare(new QVBoxLayout(top), "verticalLayout_4");
    QFrame* info = frame(top, "frameInfo");
    bare(new QVBoxLayout(info), "verticalLayout_2")->addWidget(frame(info, "frameTopPadding"));
    topLayout->addWidget(info);
    topLayout->addItem(verticalGap());
    QFrame* middle = frame(top, "frame");
    auto* middleRow = bare(new QHBoxLayout(middle), "horizontalLayout");
    QFrame* left = frame(middle, "frame_2");
    auto* leftRow = bare(new QHBoxLayout(left), "horizontalLayout_2");
    leftRow->addItem(horizontalGap());
    m_labelPicture = new QLabel(left);
    m_labelPicture->setObjectName(QStringLiteral("labelPicture"));
    m_labelPicture->setMinimumSize(119, 120);
    leftRow->addWidget(m_labelPicture);
    QFrame* right = frame(middle, "frame_3");
    auto* rightRow = bare(new QHBoxLayout(right), "horizontalLayout_3");
    m_labelProgress = new QLabel(right);
    m_labelProgress->setObjectName(QStringLiteral("labelProgress"));
    rightRow->addWidget(m_labelProgress);
    rightRow->addItem(horizontalGap());
    middleRow->addWidget(left, 1);
    middleRow->addWidget(right, 1);
    topLayout->addWidget(middle);
    topLayout->addItem(verticalGap());
    outer->addWidget(top);

    QFrame* bottom = frame(this, "bottomToolBar");
    auto* bottomLayout = bare(new QVBoxLayout(bottom), "verticalLayout_3");
    bottomLayout->addItem(verticalGap());
    m_labelProgressBar = new QLabel(bottom);
    m_labelProgressBar->setObjectName(QStringLiteral("labelProgressBar"));
    m_labelProgressBar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_labelProgressBar->setMinimumSize(580, 20);
    m_labelProgressBar->setMaximumSize(16777215, 20);
    bottomLayout->addWidget(m_labelProgressBar);
    bottomLayout->addItem(verticalGap());
    outer->addWidget(bottom);

    retranslateUi();
}

void DRScanFileFrame::retranslateUi()
{
    m_labelPicture->setText(QString());
    m_labelProgress->setText(QString());
}

void DRScanFileFrame::endThread()
{
    if (!m_thread)
        return;
    // A scan already under way is not wanted any more: it stops at the next file.
    m_thread->stop();
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
}

void DRScanFileFrame::start(IIPod* device)
{
    endThread();
    if (m_list) {
        freeRestoreItemList(m_list);
        m_list = nullptr;
    }
    m_scanMovie->start();
    m_progressMovie->start();
    m_thread = new DRScanFileThread(this, device);
    connect(m_thread, &DRScanFileThread::postProgressMessage, this, &DRScanFileFrame::onGotScanProgressMessage);
    connect(m_thread, &QThread::finished, this, &DRScanFileFrame::scanFileFinished);
    m_thread->start(QThread::InheritPriority);
}

RestoreItemList* DRScanFileFrame::takeList()
{
    RestoreItemList* list = m_list;
    m_list = nullptr;
    return list;
}

void DRScanFileFrame::setScanImage(const QString& path)
{
    m_scanImage = path;
    setLabelMovie(m_labelPicture, m_scanMovie, path);
}

void DRScanFileFrame::setProgressImage(const QString& path)
{
    m_progressImage = path;
    setLabelMovie(m_labelProgressBar, m_progressMovie, path);
}

void DRScanFileFrame::onGotScanProgressMessage(const QString& text)
{
    m_labelProgress->setText(text);
}

void DRScanFileFrame::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}
