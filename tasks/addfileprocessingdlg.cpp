/*
 * Shows the progress of a running file import and turns each way of dismissing the window into one
 * signal. The owner pushes the path, result and bar position in through the setters, and the
 * getters read them back from the widgets, which hold the only copy. Cancel, Escape and the
 * window's close button all end in userCancelProcess without closing anything, so whoever listens
 * must end the dialog itself.
 */
#include "tasks/addfileprocessingdlg.h"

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

#include <cmath>

#include "zuresourcemgr.h"

namespace {

constexpr int kFormWidth = 424;
constexpr int kFormHeight = 155;

}  // namespace

AddFileProcessingDlg::AddFileProcessingDlg(QWidget* parent)
    : QDialog(parent)
{
    setupUi();
    retranslateUi();
    // The form size is given at zoom 1 and scaled here: at 1.5 the minimum becomes 636 by 233.
    // Raising the minimum also enlarges the dialog beyond the unscaled size that setupUi gave it.
    const double zoom = ZuResourceMgr::getZoomDPI();
    setMinimumSize(int(std::lround(kFormWidth * zoom)), int(std::lround(kFormHeight * zoom)));
    // Done before the dialog is first shown, because changing the flags of a visible window hides
    // it.
    setWindowFlags(windowFlags()
                   & ~(Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    connect(btnCancel, &QPushButton::clicked, this, &AddFileProcessingDlg::onBtnCancelClicked);
}

AddFileProcessingDlg::~AddFileProcessingDlg() = default;

void AddFileProcessingDlg::setupUi()
{
    setObjectName(QStringLiteral("AddFileProcessingDlg"));
    resize(kFormWidth, kFormHeight);

    auto* verticalLayout_3 = new QVBoxLayout(this);
    verticalLayout_3->setObjectName(QStringLiteral("verticalLayout_3"));
    verticalLayout_3->setSpacing(0);
    verticalLayout_3->setContentsMargins(0, 0, 0, 0);

    frmContent = new QFrame(this);
    frmContent->setObjectName(QStringLiteral("frmContent"));
    auto* verticalLayout_8 = new QVBoxLayout(frmContent);
    verticalLayout_8->setObjectName(QStringLiteral("verticalLayout_8"));

    frmContentContainer = new QFrame(frmContent);
    frmContentContainer->setObjectName(QStringLiteral("frmContentContainer"));
    auto* verticalLayout_2 = new QVBoxLayout(frmContentContainer);
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));

    stackedWidget = new QStackedWidget(frmContentContainer);
    stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    // Created without a parent; the stacked widget takes ownership when the page is added below.
    auto* page = new QWidget();
    page->setObjectName(QStringLiteral("page"));
    auto* verticalLayout = new QVBoxLayout(page);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));

    lblProcessFilePath = new QLabel(page);
    lblProcessFilePath->setObjectName(QStringLiteral("lblProcessFilePath"));
    lblProcessFilePath->setMinimumSize(400, 32);
    verticalLayout->addWidget(lblProcessFilePath);

    lblProcessResult = new QLabel(page);
    lblProcessResult->setObjectName(QStringLiteral("lblProcessResult"));
    lblProcessResult->setMinimumSize(400, 32);
    verticalLayout->addWidget(lblProcessResult);

    loadProgress = new QProgressBar(page);
    loadProgress->setObjectName(QStringLiteral("loadProgress"));
    loadProgress->setMinimumSize(400, 20);
    loadProgress->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    loadProgress->setTextVisible(false);
    loadProgress->setValue(0);
    verticalLayout->addWidget(loadProgress);

    stackedWidget->addWidget(page);
    verticalLayout_2->addWidget(stackedWidget);
    verticalLayout_8->addWidget(frmContentContainer);
    verticalLayout_3->addWidget(frmContent);

    frmButtonBoxBackGround = new QFrame(this);
    frmButtonBoxBackGround->setObjectName(QStringLiteral("frmButtonBoxBackGround"));
    frmButtonBoxBackGround->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* horizontalLayout_2 = new QHBoxLayout(frmButtonBoxBackGround);
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    // Pushes Cancel to the right end of the strip.
    horizontalLayout_2->addItem(new QSpacerItem(40, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    btnCancel = new QPushButton(frmButtonBoxBackGround);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    horizontalLayout_2->addWidget(btnCancel);
    verticalLayout_3->addWidget(frmButtonBoxBackGround);
}

void AddFileProcessingDlg::retranslateUi()
{
    setWindowTitle(tr("Add File(s)"));
    btnCancel->setText(tr("Cancel"));
}

// Only the title and the button change language at once. The path and result lines keep their
// wording until their setters run again.
void AddFileProcessingDlg::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(event);
}

// Cuts the text to the label's width at the time of the call, so a later resize does not cut it
// anew. The tooltip keeps the full text, and processingText depends on that.
void AddFileProcessingDlg::setProcessingFilePath(QString path)
{
    const QString text = tr("Processing:%1").arg(path);
    const QFontMetrics metrics(lblProcessFilePath->font());
    lblProcessFilePath->setText(metrics.elidedText(text, Qt::ElideRight, lblProcessFilePath->width()));
    // The whole path stays readable under the pointer.
    lblProcessFilePath->setToolTip(text);
}

void AddFileProcessingDlg::setResultText(const QString& text)
{
    lblProcessResult->setText(tr("Result:%1").arg(text));
}

// Set this before the values: the bar ignores a value outside its range, so with the default
// maximum of 100 a value of 150 would be dropped. A maximum of 0 turns the bar into a busy
// indicator.
void AddFileProcessingDlg::setProgressMaximum(int maximum)
{
    loadProgress->setMaximum(maximum);
}

void AddFileProcessingDlg::setProgressValue(int value)
{
    loadProgress->setValue(value);
}

// Read from the tooltip, as the label itself may hold only the shortened text.
QString AddFileProcessingDlg::processingText() const
{
    return lblProcessFilePath->toolTip();
}

QString AddFileProcessingDlg::shownProcessingText() const
{
    return lblProcessFilePath->text();
}

QString AddFileProcessingDlg::resultText() const
{
    return lblProcessResult->text();
}

int AddFileProcessingDlg::progressMaximum() const
{
    return loadProgress->maximum();
}

int AddFileProcessingDlg::progressValue() const
{
    return loadProgress->value();
}

void AddFileProcessingDlg::onBtnCancelClicked()
{
    emit userCancelProcess();
}

// Escape arrives here. The base version is deliberately not called, since it would hide the dialog
// and end its exec() while work is still going on.
void AddFileProcessingDlg::reject()
{
    // The scan ends the dialog once the file being worked on is done.
    emit userCancelProcess();
}

// Ignoring the event keeps the window open. QDialog::closeEvent is not called either, because it
// would go through reject and send the signal a second time.
void AddFileProcessingDlg::closeEvent(QCloseEvent* event)
{
    event->ignore();
    emit userCancelProcess();
}
