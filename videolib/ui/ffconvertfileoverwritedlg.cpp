#include "ffconvertfileoverwritedlg.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

FfConvertFileOverwriteDlg::FfConvertFileOverwriteDlg(QWidget* parent)
    : QDialog(parent)
{
    setupUi();
    retranslateUi();
    connect(buttonBox, &QDialogButtonBox::clicked, this, &FfConvertFileOverwriteDlg::onButtonBoxClicked);
    buttonBox->button(QDialogButtonBox::Yes)->setDefault(true);
}

FfConvertFileOverwriteDlg::~FfConvertFileOverwriteDlg() = default;

void FfConvertFileOverwriteDlg::setupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("FfConvertFileOverwriteDlg"));
    resize(498, 103);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    auto* verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    frmContent = new QFrame(this);
    frmContent->setObjectName(QStringLiteral("frmContent"));
    auto* verticalLayout_3 = new QVBoxLayout(frmContent);
    verticalLayout_3->setObjectName(QStringLiteral("verticalLayout_3"));
    frmContentContainer = new QFrame(frmContent);
    frmContentContainer->setObjectName(QStringLiteral("frmContentContainer"));
    auto* gridLayout = new QGridLayout(frmContentContainer);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setSpacing(6);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    labelMessage = new QLabel(frmContentContainer);
    labelMessage->setObjectName(QStringLiteral("labelMessage"));
    labelMessage->setMinimumSize(480, 60);
    labelMessage->setWordWrap(true);
    gridLayout->addWidget(labelMessage, 0, 0);
    verticalLayout_3->addWidget(frmContentContainer);
    verticalLayout->addWidget(frmContent);

    frmButtonBoxBackGround = new QFrame(this);
    frmButtonBoxBackGround->setObjectName(QStringLiteral("frmButtonBoxBackGround"));
    auto* verticalLayout_2 = new QVBoxLayout(frmButtonBoxBackGround);
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    verticalLayout_2->setContentsMargins(0, 0, 0, 0);
    auto* horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    QMargins margins = horizontalLayout->contentsMargins();
    margins.setLeft(9);
    horizontalLayout->setContentsMargins(margins);
    chkApplyToFollowing = new QCheckBox(frmButtonBoxBackGround);
    chkApplyToFollowing->setObjectName(QStringLiteral("chkApplyToFollowing"));
    horizontalLayout->addWidget(chkApplyToFollowing);
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel,
                                     frmButtonBoxBackGround);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    horizontalLayout->addWidget(buttonBox);
    verticalLayout_2->addLayout(horizontalLayout);
    verticalLayout->addWidget(frmButtonBoxBackGround);
}

void FfConvertFileOverwriteDlg::retranslateUi()
{
    setWindowTitle(tr("Confirm File Replace"));
    chkApplyToFollowing->setText(tr("Apply to followings"));
    if (!m_path.isEmpty())
        labelMessage->setText(tr("File \"%1\" exists, Would you like to replace it?").arg(m_path));
}

void FfConvertFileOverwriteDlg::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(event);
}

void FfConvertFileOverwriteDlg::setExistingFilePath(const QString& path)
{
    m_path = path;
    retranslateUi();
}

void FfConvertFileOverwriteDlg::onBtnYesClicked()
{
    done(chkApplyToFollowing->isChecked() ? QDialogButtonBox::YesToAll : QDialogButtonBox::Yes);
}

void FfConvertFileOverwriteDlg::onBtnNoClicked()
{
    done(chkApplyToFollowing->isChecked() ? QDialogButtonBox::NoToAll : QDialogButtonBox::No);
}

void FfConvertFileOverwriteDlg::onBtnCancelClicked()
{
    done(QDialogButtonBox::Cancel);
}

void FfConvertFileOverwriteDlg::onButtonBoxClicked(QAbstractButton* button)
{
    switch (buttonBox->standardButton(button)) {
    case QDialogButtonBox::Yes:
        onBtnYesClicked();
        break;
    case QDialogButtonBox::No:
        onBtnNoClicked();
        break;
    case QDialogButtonBox::Cancel:
        onBtnCancelClicked();
        break;
    default:
        break;
    }
}
