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

#include "zoomedsize.h"
#include "zuwaitingbar.h"

FfAddDVDProcessingDlg::FfAddDVDProcessingDlg(QWidget* parent)
    : QDialog(parent)
{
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

    auto* verticalLayout_4 = new QVBoxLayout(this);
    verticalLayout_4->setObjectName(QStringLiteral("verticalLayout_4"));
    verticalLayout_4->setSpacing(0);
    verticalLayout_4->setContentsMargins(0, 0, 0, 0);

    frmContent = new QFrame(this);
    frmContent->setObjectName(QStringLiteral("frmContent"));
    auto* verticalLayout_3 = new QVBoxLayout(frmContent);
    verticalLayout_3->setObjectName(QStringLiteral("verticalLayout_3"));

    frmContentContainer = new QFrame(frmContent);
    frmContentContainer->setObjectName(QStringLiteral("frmContentContainer"));
    auto* verticalLayout = new QVBoxLayout(frmContentContainer);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    labelInfo = new QLabel(frmContentContainer);
    labelInfo->setObjectName(QStringLiteral("labelInfo"));
    labelInfo->setMinimumSize(400, 48);
    labelInfo->setWordWrap(true);
    labelInfo->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    verticalLayout->addWidget(labelInfo);
    lblScan = new ZuWaitingBar(frmContentContainer);
    lblScan->setObjectName(QStringLiteral("lblScan"));
    lblScan->setMinimumSize(400, 20);
    lblScan->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    verticalLayout->addWidget(lblScan);
    progressBar = new QProgressBar(frmContentContainer);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    progressBar->setMaximum(0);
    progressBar->setTextVisible(false);
    verticalLayout->addWidget(progressBar);
    verticalLayout_3->addWidget(frmContentContainer);
    verticalLayout_4->addWidget(frmContent);

    frmButtonBoxBackGround = new QFrame(this);
    frmButtonBoxBackGround->setObjectName(QStringLiteral("frmButtonBoxBackGround"));
    frmButtonBoxBackGround->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* horizontalLayout = new QHBoxLayout(frmButtonBoxBackGround);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setContentsMargins(0, 0, 0, 0);
    horizontalLayout->addItem(new QSpacerItem(334, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    btnCancel = new QPushButton(frmButtonBoxBackGround);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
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
    m_canceled = bUserCanceled;
    if (bUserCanceled)
        emit userCanceled();
}

void FfAddDVDProcessingDlg::reject()
{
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
