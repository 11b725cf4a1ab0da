/*
 * Shows device names as a table of check boxes and hands back the position of the checked one. The
 * widgets and the OK and Cancel wiring are made here, while the base class owns the model, keeps
 * the checks exclusive and writes the result. setDeviceList() fills the rows and names the list
 * that OK appends to.
 */
#include "tasks/selectdevicedialog.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QSpacerItem>
#include <QTableView>

#include "core/services/dialogframes.h"

SelectDeviceDialog::SelectDeviceDialog(QWidget* parent)
    : SingleCheckTableDialog(parent)
{
    // Has to come first: retranslateUi() and prepareTable() use the label, table and button box
    // created here.
    setupUi();
    retranslateUi();

    prepareTable(m_tableView, m_buttonBox);
    m_tableView->setShowGrid(false);

    connect(m_buttonBox, &QDialogButtonBox::clicked, this, &SelectDeviceDialog::onButtonBoxClicked);
}

SelectDeviceDialog::~SelectDeviceDialog() = default;

void SelectDeviceDialog::setupUi()
{
    setObjectName(QStringLiteral("SelectDeviceDialog"));
    resize(486, 309);
    const DialogFrames frames = layDialogFrames(this, QStringLiteral("frmView"), QBoxLayout::TopToBottom);
    frmView = frames.content;
    frames.contentLayout->setContentsMargins(9, 9, 9, 9);
    auto* horizontalLayout = new QHBoxLayout();
    lblText = new QLabel(frmView);
    lblText->setObjectName(QStringLiteral("lblText"));
    horizontalLayout->addWidget(lblText);
    horizontalLayout->addItem(new QSpacerItem(7, 1, QSizePolicy::Expanding, QSizePolicy::Minimum));
    frames.contentLayout->addLayout(horizontalLayout);
    m_tableView = new QTableView(frmView);
    m_tableView->setObjectName(QStringLiteral("tableView"));
    m_tableView->setFrameShape(QFrame::NoFrame);
    m_tableView->setFrameShadow(QFrame::Plain);
    frames.contentLayout->addWidget(m_tableView);

    frmButtonBoxBackGround = frames.buttonStrip;
    m_buttonBox = addOkCancelButtons(frames);

    // OK also fires clicked, where onButtonBoxClicked() collects the check. This connection closes
    // the dialog even if acceptChecked() finds no rows, so an accepted dialog can leave the
    // caller's list as it was.
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void SelectDeviceDialog::retranslateUi()
{
    lblText->setText(tr("Please select one target device you want to transfer files to:"));
}

void SelectDeviceDialog::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    SingleCheckTableDialog::changeEvent(event);
}

void SelectDeviceDialog::setDeviceList(const QStringList& names, QList<int>* selected)
{
    QMap<int, QString> positions;
    // Positions serve as keys, so equal names stay apart: A, B, A get the keys 0, 1, 2, and
    // checking the last row hands back 2.
    for (int position = 0; position < names.size(); ++position)
        positions.insert(position, names.at(position));
    showEntries(positions, selected);
}

void SelectDeviceDialog::onButtonBoxClicked(QAbstractButton* button)
{
    // Cancel does nothing here; it closes through rejected and leaves the caller's list untouched.
    if (button == m_buttonBox->button(QDialogButtonBox::Ok))
        acceptChecked();
}
