#include "ffdvdparsermodedlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

FfDVDParserModeDlg::FfDVDParserModeDlg(QWidget* parent)
    : QDialog(parent)
{
    setupUi();
    retranslateUi();
    radNavMode->setChecked(true);
    connect(chkBoxHide, &QCheckBox::clicked, this, &FfDVDParserModeDlg::onChkBoxHideClicked);
}

FfDVDParserModeDlg::~FfDVDParserModeDlg() = default;

void FfDVDParserModeDlg::setupUi()
{
    setObjectName(QStringLiteral("FfDVDParserModeDlg"));
    resize(487, 188);
    setMinimumSize(487, 188);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);

    auto* verticalLayout_4 = new QVBoxLayout(this);
    verticalLayout_4->setObjectName(QStringLiteral("verticalLayout_4"));
    verticalLayout_4->setSpacing(0);
    verticalLayout_4->setContentsMargins(0, 0, 0, 0);

    frmContent = new QFrame(this);
    frmContent->setObjectName(QStringLiteral("frmContent"));
    auto* verticalLayout_2 = new QVBoxLayout(frmContent);
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));

    frmContentContainer = new QFrame(frmContent);
    frmContentContainer->setObjectName(QStringLiteral("frmContentContainer"));
    auto* verticalLayout = new QVBoxLayout(frmContentContainer);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    QMargins margins = verticalLayout->contentsMargins();
    margins.setLeft(9);
    verticalLayout->setContentsMargins(margins);
    labelInfo = new QLabel(frmContentContainer);
    labelInfo->setObjectName(QStringLiteral("labelInfo"));
    verticalLayout->addWidget(labelInfo);
    radNavMode = new QRadioButton(frmContentContainer);
    radNavMode->setObjectName(QStringLiteral("radNavMode"));
    verticalLayout->addWidget(radNavMode);
    radParserMode = new QRadioButton(frmContentContainer);
    radParserMode->setObjectName(QStringLiteral("radParserMode"));
    verticalLayout->addWidget(radParserMode);
    verticalLayout_2->addWidget(frmContentContainer);

    label = new QLabel(frmContent);
    label->setObjectName(QStringLiteral("label"));
    QFont bold = label->font();
    bold.setWeight(QFont::Bold);
    label->setFont(bold);
    label->setWordWrap(true);
    verticalLayout_2->addWidget(label);
    chkBoxHide = new QCheckBox(frmContent);
    chkBoxHide->setObjectName(QStringLiteral("chkBoxHide"));
    verticalLayout_2->addWidget(chkBoxHide);
    verticalLayout_4->addWidget(frmContent);

    frmButtonBoxBackGround = new QFrame(this);
    frmButtonBoxBackGround->setObjectName(QStringLiteral("frmButtonBoxBackGround"));
    frmButtonBoxBackGround->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* verticalLayout_3 = new QVBoxLayout(frmButtonBoxBackGround);
    verticalLayout_3->setObjectName(QStringLiteral("verticalLayout_3"));
    verticalLayout_3->setContentsMargins(0, 0, 0, 0);
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, frmButtonBoxBackGround);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    verticalLayout_3->addWidget(buttonBox);
    verticalLayout_4->addWidget(frmButtonBoxBackGround);

    connect(buttonBox, &QDialogButtonBox::accepted, this, &FfDVDParserModeDlg::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &FfDVDParserModeDlg::reject);
    setTabOrder(radNavMode, radParserMode);
    setTabOrder(radParserMode, chkBoxHide);
    setTabOrder(chkBoxHide, buttonBox);
}

void FfDVDParserModeDlg::retranslateUi()
{
    setWindowTitle(tr("Select DVD Loading Mode"));
    labelInfo->setText(tr("Select DVD loading mode:"));
    radNavMode->setText(tr("DVD Navigator Mode (Recommended)"));
    radParserMode->setText(tr("DVD Parser Mode"));
    label->setText(tr("If it fails to load or decode the DVD, please try the other mode."));
    chkBoxHide->setText(tr("Do not show this message again"));
}

void FfDVDParserModeDlg::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(event);
}

void FfDVDParserModeDlg::setMode(int mode)
{
    if (mode == ParserMode)
        radParserMode->setChecked(true);
    else
        radNavMode->setChecked(true);
}

int FfDVDParserModeDlg::mode() const
{
    return radParserMode->isChecked() ? ParserMode : NavigatorMode;
}

void FfDVDParserModeDlg::onChkBoxHideClicked()
{
    m_showAgain = !chkBoxHide->isChecked();
}
