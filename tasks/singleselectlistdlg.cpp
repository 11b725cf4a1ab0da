/*
 * Lets the user pick one entry from a table shown under a line of prompt text. setItemList passes
 * the entries and the caller's list down to the base dialog, which fills the table and, on OK,
 * writes the checked key. The code here builds the widgets, holds the prompt and sorts the button
 * clicks.
 */
#include "tasks/singleselectlistdlg.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

#include "core/services/dialogframes.h"

SingleSelectListDlg::SingleSelectListDlg(QWidget* parent)
    : SingleCheckTableDialog(parent)
{
    setupUi();
    retranslateUi();

    // The table and the button box must exist by now, so setupUi runs first.
    prepareTable(tableAddList, m_buttonBox);

    // Has to follow retranslateUi, which empties the label. setPromptText replaces this default.
    lblTip->setText(tr("Please Select the target device you want to copy files to"));
    connect(m_buttonBox, &QDialogButtonBox::clicked, this, &SingleSelectListDlg::onButtonBoxClicked);
}

SingleSelectListDlg::~SingleSelectListDlg() = default;

void SingleSelectListDlg::setupUi()
{
    setObjectName(QStringLiteral("SingleSelectListDlg"));
    resize(500, 300);
    setMinimumSize(500, 300);
    const DialogFrames frames = layDialogFrames(this, QStringLiteral("frmListView"), QBoxLayout::TopToBottom);
    frmListView = frames.content;
    lblTip = new QLabel(frmListView);
    lblTip->setObjectName(QStringLiteral("lblTip"));
    frames.contentLayout->addWidget(lblTip);
    tableAddList = new QTableView(frmListView);
    tableAddList->setObjectName(QStringLiteral("tableAddList"));
    tableAddList->setFrameShape(QFrame::NoFrame);
    tableAddList->setFrameShadow(QFrame::Plain);
    frames.contentLayout->addWidget(tableAddList);

    frmButtonBoxBackGround = frames.buttonStrip;
    m_buttonBox = addOkCancelButtons(frames);
}

void SingleSelectListDlg::retranslateUi()
{
    lblTip->setText(QString());
}

void SingleSelectListDlg::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    SingleCheckTableDialog::changeEvent(event);
}

void SingleSelectListDlg::setPromptText(const QString& text)
{
    lblTip->setText(text);
}

QString SingleSelectListDlg::promptText() const
{
    return lblTip->text();
}

void SingleSelectListDlg::setItemList(const QMap<int, QString>& items, QList<int>* selected)
{
    showEntries(items, selected);
}

void SingleSelectListDlg::onButtonBoxClicked(QAbstractButton* button)
{
    // Whatever is not OK closes the dialog and leaves the caller's list alone. OK goes to
    // acceptChecked, which keeps the dialog open when there are no rows.
    if (button != m_buttonBox->button(QDialogButtonBox::Ok)) {
        close();
        return;
    }
    acceptChecked();
}
