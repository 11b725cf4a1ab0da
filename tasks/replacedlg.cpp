/*
 * Builds the question about a name that is already taken and turns the user's choice into the
 * dialog's result code. The constructor lays out a message area, three radio buttons and a button
 * strip; setMessage() fills the message, and the Yes and No buttons end the dialog through yes()
 * and no(). Until then the choice lives in the widgets, and it leaves the dialog as the result
 * code alone. Texts come from retranslateUi(), run at construction and again on a language change.
 */
#include "tasks/replacedlg.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpacerItem>
#include <QVBoxLayout>

RePlaceDlg::RePlaceDlg(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("RePlaceDlg"));
    resize(310, 150);
    auto* verticalLayout2 = new QVBoxLayout(this);
    verticalLayout2->setObjectName(QStringLiteral("verticalLayout_2"));
    verticalLayout2->setContentsMargins(0, 0, 0, 0);
    // The layout holds the dialog to its size hint: the user cannot drag it to another size, and
    // it grows when a long message wraps onto more lines.
    verticalLayout2->setSizeConstraint(QLayout::SetFixedSize);

    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("replacedlgframe"));
    auto* verticalLayout = new QVBoxLayout(frame);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setContentsMargins(9, 9, 9, 9);

    m_replaceinfogroupBox = new QGroupBox(frame);
    m_replaceinfogroupBox->setObjectName(QStringLiteral("replaceinfogroupBox"));
    auto* verticalLayout3 = new QVBoxLayout(m_replaceinfogroupBox);
    verticalLayout3->setObjectName(QStringLiteral("verticalLayout_3"));
    verticalLayout3->setContentsMargins(6, 6, 6, 6);
    m_infoTextBrowser = new QLabel(m_replaceinfogroupBox);
    m_infoTextBrowser->setObjectName(QStringLiteral("infoTextBrowser"));
    m_infoTextBrowser->setWordWrap(true);
    // File names are shown as they are, never read as markup.
    m_infoTextBrowser->setTextFormat(Qt::PlainText);
    verticalLayout3->addWidget(m_infoTextBrowser);
    verticalLayout->addWidget(m_replaceinfogroupBox);

    m_replacerulegroupBox = new QGroupBox(frame);
    m_replacerulegroupBox->setObjectName(QStringLiteral("replacerulegroupBox"));
    auto* horizontalLayout2 = new QHBoxLayout(m_replacerulegroupBox);
    horizontalLayout2->setObjectName(QStringLiteral("horizontalLayout_2"));
    // The three buttons share one parent, which makes them exclusive by Qt's default; under
    // separate parents two could be checked at once.
    m_replaceradioButton = new QRadioButton(m_replacerulegroupBox);
    m_replaceradioButton->setObjectName(QStringLiteral("ReplaceradioButton"));
    m_renameadioButton = new QRadioButton(m_replacerulegroupBox);
    m_renameadioButton->setObjectName(QStringLiteral("renameadioButton"));
    m_skipradioButton = new QRadioButton(m_replacerulegroupBox);
    m_skipradioButton->setObjectName(QStringLiteral("skipradioButton"));
    for (QRadioButton* button : {m_replaceradioButton, m_renameadioButton, m_skipradioButton}) {
        // Neither Tab nor a click gives these buttons the keyboard focus.
        button->setFocusPolicy(Qt::NoFocus);
        horizontalLayout2->addWidget(button);
    }
    verticalLayout->addWidget(m_replacerulegroupBox);
    verticalLayout2->addWidget(frame);

    auto* buttonFrame = new QFrame(this);
    buttonFrame->setObjectName(QStringLiteral("frmButtonBoxBackGround"));
    auto* horizontalLayout = new QHBoxLayout(buttonFrame);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setContentsMargins(0, 0, 0, 0);
    // The dialog's own layout has no margins: the frame's keep "Apply to All"
    // and the buttons off the dialog's edge, in line with the frame above.
    buttonFrame->setContentsMargins(9, 0, 9, 9);
    m_yestoallcheckBox = new QCheckBox(buttonFrame);
    m_yestoallcheckBox->setObjectName(QStringLiteral("yestoallcheckBox"));
    horizontalLayout->addWidget(m_yestoallcheckBox);
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_buttonBox = new QDialogButtonBox(QDialogButtonBox::Yes | QDialogButtonBox::No, buttonFrame);
    m_buttonBox->setObjectName(QStringLiteral("buttonBox"));
    horizontalLayout->addWidget(m_buttonBox);
    verticalLayout2->addWidget(buttonFrame);

    // The group boxes, buttons and label must exist by now, as retranslateUi() uses their pointers
    // without a check.
    retranslateUi();
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &RePlaceDlg::yes);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &RePlaceDlg::no);
    // One action is checked from the start, so Yes has an answer even when the user touches
    // nothing.
    m_replaceradioButton->setChecked(true);
}

RePlaceDlg::~RePlaceDlg() = default;

void RePlaceDlg::setMessage(const QString& text)
{
    // From here on retranslateUi() leaves the label alone; even an empty text counts as a message.
    m_messageSet = true;
    m_infoTextBrowser->setText(text);
}

void RePlaceDlg::yes()
{
    // Replace is the fallback, and as the buttons are exclusive, at most one of the tests below
    // changes it.
    Answer answer = Answer::Replace;
    if (m_renameadioButton->isChecked())
        answer = Answer::AutoRename;
    if (m_skipradioButton->isChecked())
        answer = Answer::Skip;
    // Each "for all" answer stands three after its single one.
    const int all = m_yestoallcheckBox->isChecked() ? 3 : 0;
    // With Skip and "Apply to All" checked the result is int(Answer::Skip) + 3, with the box clear
    // just int(Answer::Skip); the sum relies on the order of the enum.
    done(int(answer) + all);
}

void RePlaceDlg::no()
{
    // "Apply to All" plays no part here, whatever its state.
    done(int(Answer::Closed));
}

void RePlaceDlg::closeEvent(QCloseEvent* event)
{
    // Stands in for QDialog's own handler, which would go through reject() and leave the result 0;
    // the caller gets Closed instead, as after No.
    done(int(Answer::Closed));
    event->accept();
}

void RePlaceDlg::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}

// Touches texts only, so a language change while the dialog is open keeps the chosen action and
// the state of "Apply to All".
void RePlaceDlg::retranslateUi()
{
    setWindowTitle(tr("Transfer"));
    m_replaceinfogroupBox->setTitle(QString());
    // A language change keeps the caller's message.
    if (!m_messageSet)
        m_infoTextBrowser->clear();
    m_replacerulegroupBox->setTitle(tr("Action"));
    m_replaceradioButton->setText(tr("Replace"));
    m_renameadioButton->setText(tr("Auto Rename"));
    m_skipradioButton->setText(tr("Skip"));
    m_yestoallcheckBox->setText(tr("Apply to All"));
}
