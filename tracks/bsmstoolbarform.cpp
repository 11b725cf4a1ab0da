/*
 * Shows the buttons for contacts, messages and call lists and decides which of them suit the
 * current view. Contact commands go straight from the buttons to the DeviceModel singleton, while
 * transfer and backup are announced as signals that carry the output folder, leaving the work to
 * whoever is connected. The folder is settled once in the constructor. updateButtonStatus reads
 * the model's current state and has to be called by the owner when the view or the checked
 * contacts change, since the bar connects to no model signal.
 */
#include "tracks/bsmstoolbarform.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QSpacerItem>
#include <QToolButton>

#include "zufileutils.h"
#include "zusettings.h"

#include "core/controller/devicemodel.h"
#include "core/devices/deviceitemkind.h"
#include "core/settings/preferencevalues.h"
#include "core/settings/productswitches.h"

BSmsToolBarForm::BSmsToolBarForm(QWidget* parent)
    : QFrame(parent)
{
    // Creates the buttons and both menu actions, which the connections below dereference.
    setupUi();
    connect(m_btnIPhoneTransfer, &QToolButton::clicked, this, &BSmsToolBarForm::onIPhoneTransferStartslots);
    connect(m_btnBackup, &QToolButton::clicked, this, &BSmsToolBarForm::onBackupStartslots);
    DeviceModel* controller = DeviceModel::instance();
    // A click on the button itself does the same as the CSV entry of its menu; vCard import is
    // reached through the menu alone.
    connect(m_btnAdd, &QToolButton::clicked, controller, &DeviceModel::onImportContact4Csv);
    connect(m_csvAction, &QAction::triggered, controller, &DeviceModel::onImportContact4Csv);
    connect(m_vcfAction, &QAction::triggered, controller, &DeviceModel::onImportContact4Vcf);
    connect(m_btnDelete, &QToolButton::clicked, controller, &DeviceModel::onDeleteCheckedContact);
    connect(m_btnIPhoneRestore, &QToolButton::clicked, controller, &DeviceModel::onRestoreContact);

    // The preferred destination wins, converted to the platform's path form; the output root
    // stands in when none is set. Both start signals send this stored value.
    const QString destination = currentPreferences.destinationDirectory;
    m_outputFolder =
        destination.isEmpty() ? ZuSettings::instance()->outputRootDir() : ZuFileUtils::makeOSLikePath(destination);
}

void BSmsToolBarForm::setupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("BSmsToolBarForm"));
    resize(542, 69);
    auto* layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    const char* names[] = {"btnAdd", "btnIPhoneTransfer", "btnBackup", "btnDelete", "btnIPhoneRestore"};
    // Runs parallel to the names above; the order here is also the order on screen. A new button
    // needs an entry in both arrays and a higher loop limit.
    QToolButton** buttons[] = {&m_btnAdd, &m_btnIPhoneTransfer, &m_btnBackup, &m_btnDelete, &m_btnIPhoneRestore};
    for (int i = 0; i < 5; ++i) {
        auto* button = new QToolButton(this);
        button->setObjectName(QLatin1String(names[i]));
        layout->addWidget(button);
        *buttons[i] = button;
    }
    layout->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    // The actions belong to the bar, because adding an existing action to a menu does not pass
    // ownership to the menu.
    m_csvAction = new QAction(this);
    m_csvAction->setObjectName(QStringLiteral("csvAction"));
    m_vcfAction = new QAction(this);
    m_vcfAction->setObjectName(QStringLiteral("vcfAction"));
    auto* addMenu = new QMenu(this);
    addMenu->addAction(m_csvAction);
    addMenu->addAction(m_vcfAction);
    m_btnAdd->setMenu(addMenu);
    m_btnAdd->setPopupMode(QToolButton::MenuButtonPopup);
    retranslateUi();
}

void BSmsToolBarForm::retranslateUi()
{
    m_btnAdd->setToolTip(tr("Import Contacts to device"));
    m_btnAdd->setText(tr("Add"));
    m_btnIPhoneTransfer->setToolTip(tr("Export file(s) to PC"));
    m_btnIPhoneTransfer->setText(tr("Transfer"));
    m_btnBackup->setToolTip(tr("Backup"));
    m_btnBackup->setText(tr("Backup"));
    m_btnDelete->setToolTip(tr("Delete the checked contacts"));
    m_btnDelete->setText(tr("Delete"));
    m_btnIPhoneRestore->setToolTip(tr("Restore the Contacts of device"));
    m_btnIPhoneRestore->setText(tr("Restore"));
    m_csvAction->setText(tr("Import Contacts from *.csv file..."));
    m_vcfAction->setText(tr("Import Contacts from vCard file(s)..."));
}

// Works from the kind of the current view. The backup view of contacts counts neither as phone
// data nor as contacts here, so it shows Restore but not Add, Delete or Backup, and Restore itself
// depends on the full product.
void BSmsToolBarForm::updateButtonStatus()
{
    DeviceModel* model = DeviceModel::instance();
    const int k = model->currentKind();
    const bool phone = k == KindSMS || k == KindContacts || k == KindCallList || k == KindContacts2;
    const bool contacts = k == KindContacts || k == KindContacts2;
    const bool fullProduct = ProductType == ProductFull;
    const int checkedContacts = model->checkedContactCount();

    m_btnAdd->setVisible(contacts && fullProduct);
    m_btnDelete->setVisible(contacts && fullProduct);
    m_btnDelete->setEnabled(checkedContacts > 0);
    m_btnIPhoneRestore->setVisible(k == KindContactsBackup && fullProduct);
    // Visibility follows the kind of view, while the enabled state below follows whether the
    // current device has phone data; a visible Backup can therefore be disabled.
    m_btnBackup->setVisible(phone);
    m_btnBackup->setEnabled(model->currentDeviceHasPhoneData());
    // The contact views need a checked contact, the others do not. Contacts with 0 checked gives a
    // disabled button, with 2 checked an enabled one, and SMS with 0 checked an enabled one.
    m_btnIPhoneTransfer->setEnabled(checkedContacts > 0 || !(contacts || k == KindContactsBackup));
}

// Turns the click, which carries no folder, into a signal that does.
void BSmsToolBarForm::onIPhoneTransferStartslots()
{
    emit onIPhoneTransferStartsignal(m_outputFolder);
}

void BSmsToolBarForm::onBackupStartslots()
{
    emit onBackupStartsignal(m_outputFolder);
}

// Texts and tips are both set by retranslateUi, so one call brings the whole bar into the new
// language.
void BSmsToolBarForm::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}
