/*
 * Asks whether an existing file may be replaced and reports the answer as the dialog's result
 * code. A click on the button box is sorted by onButtonBoxClicked() to one of three handlers,
 * which end the dialog through done(). For Yes and No the check box decides between the single
 * answer and its "to all" form. The path is kept as a member so that the question can be worded
 * again when the language changes.
 */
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

#include "formparts.h"

FfConvertFileOverwriteDlg::FfConvertFileOverwriteDlg(QWidget* parent)
    : QDialog(parent)
{
    setupUi();
    retranslateUi();
    // The general clicked() signal is used because the box's rejected() is emitted for No and
    // Cancel alike and could not tell them apart.
    connect(buttonBox, &QDialogButtonBox::clicked, this, &FfConvertFileOverwriteDlg::onButtonBoxClicked);
    // Enter therefore answers Yes. button() finds it because setupUi() creates the box with Yes
    // among its buttons.
    buttonBox->button(QDialogButtonBox::Yes)->setDefault(true);
}

FfConvertFileOverwriteDlg::~FfConvertFileOverwriteDlg() = default;

void FfConvertFileOverwriteDlg::setupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("FfConvertFileOverwriteDlg"));
    resize(498, 103);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* verticalLayout = tightLayout<QVBoxLayout>(this, "verticalLayout");

    frmContent = named(new QFrame(this), "frmContent");
    auto* verticalLayout_3 = named(new QVBoxLayout(frmContent), "verticalLayout_3");
    frmContentContainer = named(new QFrame(frmContent), "frmContentContainer");
    auto* gridLayout = named(new QGridLayout(frmContentContainer), "gridLayout");
    gridLayout->setSpacing(6);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    labelMessage = named(new QLabel(frmContentContainer), "labelMessage");
    labelMessage->setMinimumSize(480, 60);
    labelMessage->setWordWrap(true);
    gridLayout->addWidget(labelMessage, 0, 0);
    verticalLayout_3->addWidget(frmContentContainer);
    verticalLayout->addWidget(frmContent);

    frmButtonBoxBackGround = named(new QFrame(this), "frmButtonBoxBackGround");
    auto* verticalLayout_2 = named(new QVBoxLayout(frmButtonBoxBackGround), "verticalLayout_2");
    verticalLayout_2->setContentsMargins(0, 0, 0, 0);
    auto* horizontalLayout = named(new QHBoxLayout(), "horizontalLayout");
    // Only the left margin is replaced; the other three keep the values the layout already has.
    QMargins margins = horizontalLayout->contentsMargins();
    margins.setLeft(9);
    horizontalLayout->setContentsMargins(margins);
    chkApplyToFollowing = named(new QCheckBox(frmButtonBoxBackGround), "chkApplyToFollowing");
    horizontalLayout->addWidget(chkApplyToFollowing);
    buttonBox = named(new QDialogButtonBox(QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel,
                                           frmButtonBoxBackGround),
                      "buttonBox");
    horizontalLayout->addWidget(buttonBox);
    verticalLayout_2->addLayout(horizontalLayout);
    verticalLayout->addWidget(frmButtonBoxBackGround);
}

void FfConvertFileOverwriteDlg::retranslateUi()
{
    setWindowTitle(tr("Confirm File Replace"));
    chkApplyToFollowing->setText(tr("Apply to followings"));
    // Until a path is set the label stays empty, so setExistingFilePath() has to be called before
    // the dialog is shown.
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
    // Words the question in one place: the path "a.mp4" gives: File "a.mp4" exists, Would you like
    // to replace it?
    retranslateUi();
}

void FfConvertFileOverwriteDlg::onBtnYesClicked()
{
    // The result is a QDialogButtonBox code, not QDialog::Accepted. The codes for No and Cancel
    // are nonzero as well, so a caller must compare the result with the codes and not test it as
    // true or false.
    done(chkApplyToFollowing->isChecked() ? QDialogButtonBox::YesToAll : QDialogButtonBox::Yes);
}

void FfConvertFileOverwriteDlg::onBtnNoClicked()
{
    done(chkApplyToFollowing->isChecked() ? QDialogButtonBox::NoToAll : QDialogButtonBox::No);
}

void FfConvertFileOverwriteDlg::onBtnCancelClicked()
{
    // The check box has no say here: Cancel gives the same code whether it is ticked or not.
    done(QDialogButtonBox::Cancel);
}

void FfConvertFileOverwriteDlg::onButtonBoxClicked(QAbstractButton* button)
{
    // standardButton() maps the clicked button back to its code and gives NoButton for one it does
    // not know, which falls to the default and leaves the dialog open.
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
