/*
 * Shows the progress of an add on two stacked pages, one with a waiting bar for the scan and one
 * with the current path, the last result and a bounded progress bar. The caller switches pages
 * with showScanPage() and feeds the second through the setters. Cancel, Escape and the close box
 * meet in requestCancel(), which records the wish and emits userCancelProcess() but leaves the
 * dialog open.
 */
#include "ffaddfileprocessingdlg.h"

#include <QCloseEvent>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "formparts.h"
#include "zoomedsize.h"
#include "zuwaitingbar.h"

namespace {

// These indexes follow the order of the addWidget() calls on stackedWidget in setupUi(): page goes
// in first and gets 0, page_2 gets 1. Reordering those calls means changing these values too.
constexpr int kProcessingPage = 0;
constexpr int kScanningPage = 1;

}  // namespace

FfAddFileProcessingDlg::FfAddFileProcessingDlg(QWidget* parent)
    : QDialog(parent)
{
    setupUi();
    retranslateUi();
    // size() is the 418 by 137 set in setupUi(), so this has to come after it.
    setMinimumSize(zoomedSize(size()));
    // setWindowFlags() hides a widget that is already visible, so the flags are changed here,
    // before the dialog is first shown.
    setWindowFlags(windowFlags()
                   & ~(Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    connect(btnCancel, &QPushButton::clicked, this, &FfAddFileProcessingDlg::onBtnCancelClicked);
    progressBar->hide();
}

FfAddFileProcessingDlg::~FfAddFileProcessingDlg() = default;

void FfAddFileProcessingDlg::setupUi()
{
    setObjectName(QStringLiteral("FfAddFileProcessingDlg"));
    resize(418, 137);
    auto* verticalLayout_3 = tightLayout<QVBoxLayout>(this, "verticalLayout_3");

    frmContent = named(new QFrame(this), "frmContent");
    auto* verticalLayout_8 = named(new QVBoxLayout(frmContent), "verticalLayout_8");
    frmContentContainer = named(new QFrame(frmContent), "frmContentContainer");
    auto* verticalLayout_2 = tightLayout<QVBoxLayout>(frmContentContainer, "verticalLayout_2", 6);
    stackedWidget = named(new QStackedWidget(frmContentContainer), "stackedWidget");

    // Created without a parent; stackedWidget takes ownership when the page is added to it.
    auto* page = named(new QWidget(), "page");
    auto* verticalLayout = named(new QVBoxLayout(page), "verticalLayout");
    lblProcessFilePath = named(new QLabel(page), "lblProcessFilePath");
    lblProcessFilePath->setMinimumSize(400, 32);
    verticalLayout->addWidget(lblProcessFilePath);
    lblProcessResult = named(new QLabel(page), "lblProcessResult");
    lblProcessResult->setMinimumSize(400, 32);
    verticalLayout->addWidget(lblProcessResult);
    loadProgress = named(new QProgressBar(page), "loadProgress");
    loadProgress->setMinimumSize(400, 20);
    loadProgress->setTextVisible(false);
    loadProgress->setValue(0);
    verticalLayout->addWidget(loadProgress);
    stackedWidget->addWidget(page);

    auto* page_2 = named(new QWidget(), "page_2");
    auto* verticalLayout_7 = named(new QVBoxLayout(page_2), "verticalLayout_7");
    lblInfo = named(new QLabel(page_2), "lblInfo");
    lblInfo->setMinimumWidth(400);
    lblInfo->setWordWrap(true);
    verticalLayout_7->addWidget(lblInfo);
    lblScan = named(new ZuWaitingBar(page_2), "lblScan");
    lblScan->setMinimumSize(400, 20);
    verticalLayout_7->addWidget(lblScan);
    progressBar = named(new QProgressBar(page_2), "progressBar");
    progressBar->setMaximum(0);
    progressBar->setTextVisible(false);
    verticalLayout_7->addWidget(progressBar);
    stackedWidget->addWidget(page_2);

    verticalLayout_2->addWidget(stackedWidget);
    verticalLayout_8->addWidget(frmContentContainer);
    verticalLayout_3->addWidget(frmContent);

    frmButtonBoxBackGround = named(new QFrame(this), "frmButtonBoxBackGround");
    auto* horizontalLayout_2 = named(new QHBoxLayout(frmButtonBoxBackGround), "horizontalLayout_2");
    horizontalLayout_2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    btnCancel = named(new QPushButton(frmButtonBoxBackGround), "btnCancel");
    horizontalLayout_2->addWidget(btnCancel);
    verticalLayout_3->addWidget(frmButtonBoxBackGround);

    // The dialog opens on the scan; the path, result and progress stay out of sight until
    // showScanPage(false).
    stackedWidget->setCurrentIndex(kScanningPage);
}

// The path and result labels are formatted in their own setters, so after a language change they
// keep the old wording until the next file or result arrives.
void FfAddFileProcessingDlg::retranslateUi()
{
    setWindowTitle(tr("Add File(s)"));
    lblInfo->setText(tr("Scanning. Please wait a moment."));
    btnCancel->setText(tr("Cancel"));
}

void FfAddFileProcessingDlg::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(event);
}

void FfAddFileProcessingDlg::setProcessingFilePath(QString strFilePath)
{
    const QFontMetrics metrics(lblProcessFilePath->font());
    // The prefix and the path are measured together and cut at the right end, so a long path loses
    // its file name first. The cut uses the label's width at this moment and is not redone when
    // the dialog is resized.
    lblProcessFilePath->setText(
        metrics.elidedText(tr("Processing:%1").arg(strFilePath), Qt::ElideRight, lblProcessFilePath->width()));
}

void FfAddFileProcessingDlg::setProcessingResult(QString status)
{
    lblProcessResult->setText(tr("Result:%1").arg(status));
}

void FfAddFileProcessingDlg::setProgressMaximum(int maximum)
{
    // QProgressBar resets a value that falls outside a new range; keep it at the end instead.
    const int value = loadProgress->value();
    // With the bar at 7 of 10, a new maximum of 5 makes QProgressBar reset itself; the saved 7 is
    // then bounded to 5 and the bar shows full. A new maximum of 20 simply keeps 7.
    loadProgress->setMaximum(maximum);
    setProgressValue(value);
}

void FfAddFileProcessingDlg::setProgressValue(int value)
{
    // QProgressBar ignores a value outside its range, so 12 on a bar that ends at 10 would leave
    // it where it stood; bounded, it shows 10.
    loadProgress->setValue(qBound(loadProgress->minimum(), value, loadProgress->maximum()));
}

void FfAddFileProcessingDlg::showScanPage(bool scanning)
{
    stackedWidget->setCurrentIndex(scanning ? kScanningPage : kProcessingPage);
}

void FfAddFileProcessingDlg::requestCancel()
{
    // Set before the signal so that slots see it, and not cleared anywhere in this class: a dialog
    // used for a second add would still report the first cancellation. Repeated requests emit the
    // signal again.
    m_canceled = true;
    emit userCancelProcess();
}

void FfAddFileProcessingDlg::onBtnCancelClicked()
{
    requestCancel();
}

void FfAddFileProcessingDlg::reject()
{
    requestCancel();
}

void FfAddFileProcessingDlg::closeEvent(QCloseEvent* event)
{
    // Ignoring the event keeps the window open, so a close() from code also fails and counts as a
    // user's cancellation.
    event->ignore();
    requestCancel();
}
