/*
 * Lets the user choose between two ways of loading a DVD and tick away the question for the
 * future. The caller may preset the choice with setMode(), runs the dialog and then reads mode().
 * The radio buttons themselves hold the choice, while the check box is copied into m_showAgain at
 * each click. OK and Cancel differ only in the dialog's result.
 */
#include "ffdvdparsermodedlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "formparts.h"

FfDVDParserModeDlg::FfDVDParserModeDlg(QWidget* parent)
    : QDialog(parent)
{
    setupUi();
    retranslateUi();
    // Makes sure one mode is chosen even when setMode() is never called.
    radNavMode->setChecked(true);
    // clicked() comes from the user's action and not from setChecked(), so ticking the box from
    // code would leave m_showAgain as it was.
    connect(chkBoxHide, &QCheckBox::clicked, this, &FfDVDParserModeDlg::onChkBoxHideClicked);
}

FfDVDParserModeDlg::~FfDVDParserModeDlg() = default;

void FfDVDParserModeDlg::setupUi()
{
    setObjectName(QStringLiteral("FfDVDParserModeDlg"));
    resize(487, 188);
    setMinimumSize(487, 188);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    auto* verticalLayout_4 = tightLayout<QVBoxLayout>(this, "verticalLayout_4");

    frmContent = named(new QFrame(this), "frmContent");
    auto* verticalLayout_2 = named(new QVBoxLayout(frmContent), "verticalLayout_2");
    frmContentContainer = named(new QFrame(frmContent), "frmContentContainer");
    auto* verticalLayout = named(new QVBoxLayout(frmContentContainer), "verticalLayout");
    QMargins margins = verticalLayout->contentsMargins();
    margins.setLeft(9);
    verticalLayout->setContentsMargins(margins);
    labelInfo = named(new QLabel(frmContentContainer), "labelInfo");
    verticalLayout->addWidget(labelInfo);
    radNavMode = named(new QRadioButton(frmContentContainer), "radNavMode");
    verticalLayout->addWidget(radNavMode);
    // Both radio buttons have frmContentContainer as parent, and that alone makes them exclude
    // each other. Moving one to another parent would allow both to be checked.
    radParserMode = named(new QRadioButton(frmContentContainer), "radParserMode");
    verticalLayout->addWidget(radParserMode);
    verticalLayout_2->addWidget(frmContentContainer);

    label = named(new QLabel(frmContent), "label");
    // Works on a copy of the label's font, so family and size stay and only the weight changes.
    QFont bold = label->font();
    bold.setWeight(QFont::Bold);
    label->setFont(bold);
    label->setWordWrap(true);
    verticalLayout_2->addWidget(label);
    chkBoxHide = named(new QCheckBox(frmContent), "chkBoxHide");
    verticalLayout_2->addWidget(chkBoxHide);
    verticalLayout_4->addWidget(frmContent);

    frmButtonBoxBackGround = named(new QFrame(this), "frmButtonBoxBackGround");
    frmButtonBoxBackGround->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* verticalLayout_3 = named(new QVBoxLayout(frmButtonBoxBackGround), "verticalLayout_3");
    verticalLayout_3->setContentsMargins(0, 0, 0, 0);
    buttonBox = named(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, frmButtonBoxBackGround),
                      "buttonBox");
    verticalLayout_3->addWidget(buttonBox);
    verticalLayout_4->addWidget(frmButtonBoxBackGround);

    connect(buttonBox, &QDialogButtonBox::accepted, this, &FfDVDParserModeDlg::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &FfDVDParserModeDlg::reject);
    // Each call places its second widget after its first, so the calls form a chain from the radio
    // buttons through the check box to the buttons. They come last because all four widgets must
    // already belong to this window.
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
    // Any value other than ParserMode selects the navigator, so an unknown number still leaves a
    // valid choice.
    if (mode == ParserMode)
        radParserMode->setChecked(true);
    else
        radNavMode->setChecked(true);
}

int FfDVDParserModeDlg::mode() const
{
    // Read straight from the button, so it also works after the dialog has closed. It gives the
    // current choice even after Cancel, so the caller has to check the dialog's result first.
    return radParserMode->isChecked() ? ParserMode : NavigatorMode;
}

void FfDVDParserModeDlg::onChkBoxHideClicked()
{
    // The sense is reversed: a ticked box means false. The value changes at the click and is not
    // put back when the dialog is cancelled.
    m_showAgain = !chkBoxHide->isChecked();
}
