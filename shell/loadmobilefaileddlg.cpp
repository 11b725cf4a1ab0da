/*
 * Builds a warning dialog with a list of steps, a check box and an OK button, and stores the
 * user's choice about seeing it again. The constructor creates the widgets, sets their texts and
 * connects OK to closedlg(), which writes the setting before it ends the dialog. The start-up code
 * reads the same setting through settingsKey() to decide whether to create the dialog at all.
 */
#include "shell/loadmobilefaileddlg.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

#include "zusettings.h"

namespace {

// The label gets its parent explicitly because the layout passed in is not yet attached to a
// widget when the labels are added.
QLabel* addLabel(QWidget* parent, QVBoxLayout* layout, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    layout->addWidget(label);
    return label;
}

}  // namespace

loadmobilefaileddlg::loadmobilefaileddlg(QWidget* parent)
    : QDialog(parent, Qt::WindowFlags())
{
    setupUi();
    retranslateUi();
    QMetaObject::connectSlotsByName(this);
    connect(m_okButton, &QPushButton::clicked, this, &loadmobilefaileddlg::closedlg);
}

loadmobilefaileddlg::~loadmobilefaileddlg() = default;

// Static, so the setting can be read without a dialog. Changing the string would make choices
// stored earlier go unnoticed.
QString loadmobilefaileddlg::settingsKey()
{
    return QStringLiteral("Preferences/ShowiTunesLoadFailedDlg");
}

void loadmobilefaileddlg::setupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("loadmobilefaileddlg"));
    resize(411, 175);

    auto* verticalLayout2 = new QVBoxLayout(this);
    verticalLayout2->setObjectName(QStringLiteral("verticalLayout_2"));
    verticalLayout2->setSpacing(0);
    verticalLayout2->setContentsMargins(0, 0, 0, 0);

    auto* frmiTunes = new QFrame(this);
    frmiTunes->setObjectName(QStringLiteral("frmiTunes"));
    auto* gridLayout = new QGridLayout(frmiTunes);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    m_lbliTunesWarnIcon = new QToolButton(frmiTunes);
    m_lbliTunesWarnIcon->setObjectName(QStringLiteral("lbliTunesWarnIcon"));
    m_lbliTunesWarnIcon->setEnabled(true);
    gridLayout->addWidget(m_lbliTunesWarnIcon, 0, 0);
    m_lblWarning = new QLabel(frmiTunes);
    m_lblWarning->setObjectName(QStringLiteral("lblWarning"));
    gridLayout->addWidget(m_lblWarning, 0, 1);
    auto* verticalLayout4 = new QVBoxLayout;
    verticalLayout4->setObjectName(QStringLiteral("verticalLayout_4"));
    auto* verticalLayout = new QVBoxLayout;
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    // The labels appear in the order of these calls, not of the numbers in their names.
    // retranslateUi() spreads one sentence over the first two, so they must stay next to each
    // other.
    m_label7 = addLabel(frmiTunes, verticalLayout, "label_7");
    m_label2 = addLabel(frmiTunes, verticalLayout, "label_2");
    m_label6 = addLabel(frmiTunes, verticalLayout, "label_6");
    m_label8 = addLabel(frmiTunes, verticalLayout, "label_8");
    m_label9 = addLabel(frmiTunes, verticalLayout, "label_9");
    m_label = addLabel(frmiTunes, verticalLayout, "label");
    // Adding the inner layout makes it a child of the outer one, and the grid below adopts that in
    // turn, so none of them needs deleting by hand.
    verticalLayout4->addLayout(verticalLayout);
    gridLayout->addLayout(verticalLayout4, 1, 1);
    verticalLayout2->addWidget(frmiTunes);

    auto* frmButtons = new QFrame(this);
    frmButtons->setObjectName(QStringLiteral("frmButtonBoxBackGround"));
    auto* horizontalLayout = new QHBoxLayout(frmButtons);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setContentsMargins(0, 0, 0, 0);
    m_chkShowAgain = new QCheckBox(frmButtons);
    m_chkShowAgain->setObjectName(QStringLiteral("chkShowAgain"));
    m_chkShowAgain->setChecked(false);
    horizontalLayout->addWidget(m_chkShowAgain);
    // The expanding spacer takes up the free width, which keeps the check box at the left and the
    // button at the right.
    horizontalLayout->addItem(new QSpacerItem(40, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_okButton = new QPushButton(frmButtons);
    m_okButton->setObjectName(QStringLiteral("okButton"));
    horizontalLayout->addWidget(m_okButton);
    verticalLayout2->addWidget(frmButtons);
}

void loadmobilefaileddlg::retranslateUi()
{
    m_lbliTunesWarnIcon->setText(QString());
    m_lblWarning->setText(tr("Warning:"));
    m_label7->setText(tr("Could not connect to iTunes, therefore the program could not"));
    m_label2->setText(tr("recognize iPhone,iTouch and iPad. But iPod would be ok."));
    m_label6->setText(tr("Please try the following steps to solve it:"));
    m_label8->setText(tr("1. Start iTunes."));
    m_label9->setText(tr("2. If device shows in iTunes, please exit iTunes."));
    m_label->setText(tr("3. Restart this program."));
    m_chkShowAgain->setText(tr("Do not show this message again."));
    m_okButton->setText(tr("OK"));
}

void loadmobilefaileddlg::closedlg()
{
    // The box asks for the opposite of what is stored: ticked gives false and no notice at the
    // next start, unticked gives true.
    const bool showAgain = !m_chkShowAgain->isChecked();
    ZuSettings::instance()->setApplicationParam(settingsKey(), QVariant(showAgain));
    // The setting is written only on this path; QDialog's own reject(), as on Esc, ends the dialog
    // without changing it.
    done(0);
}

void loadmobilefaileddlg::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}
