/*
 * Shows a message and a moving bar while a disc is being read, and turns the Cancel button, Escape
 * and the window's close box into one request to stop. All three paths end in setUserCanceled(),
 * which stores the flag and then emits userCanceled(). None of them hides the dialog, so the code
 * that opened it must end it with accept(), done() or hide(); close() and reject() only raise
 * another request or do nothing.
 */
#include "ffadddvdprocessingdlg.h"

#include <QCloseEvent>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

#include "formparts.h"
#include "zoomedsize.h"
#include "zuwaitingbar.h"

FfAddDVDProcessingDlg::FfAddDVDProcessingDlg(QWidget* parent)
    : QDialog(parent)
{
    // The widgets must exist before retranslateUi() writes their texts and before the connect
    // below uses btnCancel.
    setupUi();
    retranslateUi();
    setMinimumSize(zoomedSize(QSize(418, 141)));
    connect(btnCancel, &QPushButton::clicked, this, &FfAddDVDProcessingDlg::onBtnCancelClicked);
    progressBar->hide();
}

FfAddDVDProcessingDlg::~FfAddDVDProcessingDlg() = default;

void FfAddDVDProcessingDlg::setupUi()
{
    setObjectName(QStringLiteral("FfAddDVDProcessingDlg"));
    resize(418, 141);
    auto* verticalLayout_4 = tightLayout<QVBoxLayout>(this, "verticalLayout_4");

    frmContent = named(new QFrame(this), "frmContent");
    auto* verticalLayout_3 = named(new QVBoxLayout(frmContent), "verticalLayout_3");
    frmContentContainer = named(new QFrame(frmContent), "frmContentContainer");
    auto* verticalLayout = named(new QVBoxLayout(frmContentContainer), "verticalLayout");
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    labelInfo = named(new QLabel(frmContentContainer), "labelInfo");
    labelInfo->setMinimumSize(400, 48);
    labelInfo->setWordWrap(true);
    labelInfo->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    verticalLayout->addWidget(labelInfo);
    lblScan = named(new ZuWaitingBar(frmContentContainer), "lblScan");
    lblScan->setMinimumSize(400, 20);
    lblScan->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    verticalLayout->addWidget(lblScan);
    progressBar = named(new QProgressBar(frmContentContainer), "progressBar");
    // Minimum and maximum both 0 turn a QProgressBar into a busy indicator without a percentage.
    progressBar->setMaximum(0);
    progressBar->setTextVisible(false);
    verticalLayout->addWidget(progressBar);
    verticalLayout_3->addWidget(frmContentContainer);
    verticalLayout_4->addWidget(frmContent);

    frmButtonBoxBackGround = named(new QFrame(this), "frmButtonBoxBackGround");
    frmButtonBoxBackGround->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* horizontalLayout = named(new QHBoxLayout(frmButtonBoxBackGround), "horizontalLayout");
    horizontalLayout->setContentsMargins(0, 0, 0, 0);
    horizontalLayout->addItem(new QSpacerItem(334, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    btnCancel = named(new QPushButton(frmButtonBoxBackGround), "btnCancel");
    horizontalLayout->addWidget(btnCancel);
    verticalLayout_4->addWidget(frmButtonBoxBackGround);
}

void FfAddDVDProcessingDlg::retranslateUi()
{
    setWindowTitle(tr("Load DVD"));
    btnCancel->setText(tr("Cancel"));
}

void FfAddDVDProcessingDlg::changeEvent(QEvent* event)
{
    // labelInfo is left out of retranslateUi(), so the caller's message survives a language change
    // in its old wording.
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(event);
}

void FfAddDVDProcessingDlg::setAddDVDProcessingInfo(QString strInfo)
{
    labelInfo->setText(strInfo);
}

void FfAddDVDProcessingDlg::setUserCanceled(bool bUserCanceled)
{
    // Stored before the signal, so a directly connected slot that asks isUserCanceled() already
    // gets true. Passing false clears the flag silently and lets closeEvent() ask again.
    m_canceled = bUserCanceled;
    if (bUserCanceled)
        emit userCanceled();
}

void FfAddDVDProcessingDlg::reject()
{
    // QDialog::reject() is left uncalled on purpose of the wait: calling it would hide the dialog
    // while the work goes on.
    setUserCanceled(true);
}

void FfAddDVDProcessingDlg::onBtnCancelClicked()
{
    setUserCanceled(true);
}

void FfAddDVDProcessingDlg::closeEvent(QCloseEvent* event)
{
    // The loader may be waiting for the disc; a close asks once, it never closes.
    event->ignore();
    if (!m_canceled)
        setUserCanceled(true);
}
