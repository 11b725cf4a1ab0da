/*
 * Builds a small skip-or-cancel prompt in code and reports the answer as the dialog's result code.
 * The caller creates it, gives it a title and a message, runs it and reads the result. A
 * process-wide flag remembers that a Skip was once given with the box checked, and the constructor
 * uses it to check the box of later prompts.
 */
#include "shell/pmessagedlg.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

#include "core/services/dialogframes.h"

// Set in onSkip() and nowhere set back, so it holds until the process ends.
bool PMessageDlg::s_applyToAllChecked = false;

PMessageDlg::PMessageDlg(QWidget* parent)
    : QDialog(parent)
{
    // The widgets have to exist before the texts are set and the box is checked, so setupUi()
    // comes first.
    setupUi();
    retranslateUi();
    connect(btnCancel, &QPushButton::clicked, this, &PMessageDlg::onCancel);
    connect(btnSkip, &QPushButton::clicked, this, &PMessageDlg::onSkip);
    if (s_applyToAllChecked)
        yestoallcheckBox->setChecked(true);
}

PMessageDlg::~PMessageDlg() = default;

void PMessageDlg::setupUi()
{
    setObjectName(QStringLiteral("PMessageDlg"));
    resize(306, 174);
    const DialogFrames frames = layDialogFrames(this, QStringLiteral("replacedlgframe"), QBoxLayout::LeftToRight);
    replacedlgframe = frames.content;
    frames.contentLayout->setSpacing(0);
    frames.contentLayout->setContentsMargins(0, 0, 0, 0);

    replaceinfogroupBox = new QGroupBox(replacedlgframe);
    replaceinfogroupBox->setObjectName(QStringLiteral("replaceinfogroupBox"));
    auto* verticalLayout_3 = new QVBoxLayout(replaceinfogroupBox);
    verticalLayout_3->setObjectName(QStringLiteral("verticalLayout_3"));
    verticalLayout_3->setContentsMargins(6, 6, 6, 6);
    infoTextBrowser = new QLabel(replaceinfogroupBox);
    infoTextBrowser->setObjectName(QStringLiteral("infoTextBrowser"));
    infoTextBrowser->setWordWrap(true);
    infoTextBrowser->setMinimumSize(0, 0);
    verticalLayout_3->addWidget(infoTextBrowser);
    frames.contentLayout->addWidget(replaceinfogroupBox);

    frmButtonBoxBackGround = frames.buttonStrip;
    yestoallcheckBox = new QCheckBox(frmButtonBoxBackGround);
    yestoallcheckBox->setObjectName(QStringLiteral("yestoallcheckBox"));
    frames.buttonLayout->addWidget(yestoallcheckBox);
    // The stretching spacer keeps the box at the left and pushes Cancel and Skip to the right
    // edge.
    frames.buttonLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    btnCancel = new QPushButton(frmButtonBoxBackGround);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    frames.buttonLayout->addWidget(btnCancel);
    btnSkip = new QPushButton(frmButtonBoxBackGround);
    btnSkip->setObjectName(QStringLiteral("btnSkip"));
    frames.buttonLayout->addWidget(btnSkip);
}

void PMessageDlg::retranslateUi()
{
    setWindowTitle(tr("Dialog"));
    replaceinfogroupBox->setTitle(QString());
    // Empties the message as well, so this runs only from the constructor, before the caller's
    // setText(). Calling it on a language change would wipe the question.
    infoTextBrowser->clear();
    yestoallcheckBox->setText(tr("Apply to All"));
    btnCancel->setText(tr("Cancel"));
    btnSkip->setText(tr("Skip"));
}

void PMessageDlg::changeEvent(QEvent* event)
{
    // The caller's title and message stay; only the fixed texts follow the language.
    if (event->type() == QEvent::LanguageChange) {
        yestoallcheckBox->setText(tr("Apply to All"));
        btnCancel->setText(tr("Cancel"));
        btnSkip->setText(tr("Skip"));
    }
    QDialog::changeEvent(event);
}

void PMessageDlg::setText(const QString& text)
{
    infoTextBrowser->setText(text);
}

QString PMessageDlg::text() const
{
    return infoTextBrowser->text();
}

// Reads the box as it stands now, whereas applyToAllChecked() reads the flag kept for the process.
bool PMessageDlg::isApplyToAllChecked() const
{
    return yestoallcheckBox->isChecked();
}

bool PMessageDlg::applyToAllChecked()
{
    return s_applyToAllChecked;
}

void PMessageDlg::onSkip()
{
    // The flag is stored only together with a Skip; checking the box and then cancelling leaves it
    // as it was.
    if (yestoallcheckBox->isChecked()) {
        s_applyToAllChecked = true;
        done(SkipAll);
    } else {
        done(Skip);
    }
}

void PMessageDlg::onCancel()
{
    done(Cancel);
}

void PMessageDlg::closeEvent(QCloseEvent* event)
{
    // Closing by the window frame counts as Cancel. Escape ends the same way, since Cancel is 0,
    // the value of QDialog::Rejected.
    done(Cancel);
    Q_UNUSED(event)
}
