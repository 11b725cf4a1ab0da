/*
 * Runs the dialog that manages the ringtones of one connected Apple device. The work itself is
 * passed to the shared DeviceModel, and commands that may alter the list are followed by a reload.
 * Devices are remembered by key and looked up again at each use, because they can be disconnected
 * at any time. The host has to call setDevice() before it reports devices through
 * onDevicesChange(), since a report that does not include the managed device closes the dialog.
 */
#include "videopages/managerringtonedlg.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSpacerItem>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "standardicons.h"
#include "zufileutils.h"

#include "core/controller/devicemodel.h"
#include "core/devices/appledevice.h"
#include "core/services/sharedhelpers.h"
#include "core/settings/preferencevalues.h"
#include "core/settings/productswitches.h"
#include "tracks/trackmetaform.h"
#include "videopages/outputfolderpicker.h"

namespace {

// Returns null when no device in the current list has this key, which is how callers learn that a
// device has gone.
AppleDevice* connectedDevice(qulonglong key)
{
    for (AppleDevice* device : DeviceModel::instance()->appleDevices()) {
        if (DeviceModel::deviceKey(device->iPod()) == key)
            return device;
    }
    return nullptr;
}

// Without textBeside the button keeps Qt's icon-only default, so such a button needs an icon, as
// the two folder buttons get in setupUi().
QToolButton* addToolButton(QWidget* parent, QBoxLayout* layout, const char* name, bool textBeside)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    if (textBeside)
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    layout->addWidget(button);
    return button;
}

}  // namespace

// The widgets must exist before onSetDstDir() writes the folder field and before the connections
// are made. To Device starts out disabled, because no devices have been reported yet.
ManagerRingtoneDlg::ManagerRingtoneDlg(QWidget* parent)
    : QDialog(parent)
{
    setupUi();
    onSetDstDir();
    DeviceModel* controller = DeviceModel::instance();
    connect(ui.btnAddRingtone, &QToolButton::clicked, this, &ManagerRingtoneDlg::onAddRingtone);
    connect(ui.btnRemove, &QToolButton::clicked, this, &ManagerRingtoneDlg::onDeleteRingtone);
    connect(ui.btnBrowser, &QToolButton::clicked, this, &ManagerRingtoneDlg::onBtnBrowseClicked);
    connect(ui.btnOpenOutputFolder, &QToolButton::clicked, this, &ManagerRingtoneDlg::onBtnFolderOpenClicked);
    // Goes straight to the controller, with no reload afterwards, unlike the add, remove and
    // transfer commands.
    connect(ui.btnExport, &QToolButton::clicked, controller, &DeviceModel::onExportChecked2PC);
    connect(ui.cbToiTunes, &QCheckBox::stateChanged, this, &ManagerRingtoneDlg::onToiTunesStateChanged);
    connect(ui.btnToDev, &QToolButton::clicked, this, &ManagerRingtoneDlg::onExport2Device);
    connect(ui.frmTrackRingtone, &TrackMetaform::UpdateButtonStatus, this, &ManagerRingtoneDlg::onRingtoneListUpdate);
    connect(ui.btnRename, &QToolButton::clicked, ui.frmTrackRingtone, &TrackMetaform::onEditTitle);
    m_toDeviceMenu = new QMenu(this);
    m_toDeviceMenu->setObjectName(QStringLiteral("toDeviceMenu"));
    connect(m_toDeviceMenu, &QMenu::aboutToShow, this, &ManagerRingtoneDlg::onToDeviceMenuAboutToShow);
    ui.btnToDev->setMenu(m_toDeviceMenu);
    // Splits the button: a click on its main part runs onExport2Device(), while the arrow opens
    // the menu of single target devices.
    ui.btnToDev->setPopupMode(QToolButton::MenuButtonPopup);
    controller->setParentWidget(this);
    updateButtons();
}

ManagerRingtoneDlg::~ManagerRingtoneDlg() = default;

void ManagerRingtoneDlg::setupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ManagerRingtoneDlg"));
    resize(600, 550);
    setMinimumSize(600, 550);
    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);

    ui.frmTopToolBar = new QFrame(this);
    ui.frmTopToolBar->setObjectName(QStringLiteral("frmTopToolBar"));
    auto* top = new QHBoxLayout(ui.frmTopToolBar);
    top->setObjectName(QStringLiteral("horizontalLayout"));
    ui.btnAddRingtone = addToolButton(ui.frmTopToolBar, top, "btnAddRingtone", true);
    ui.btnRename = addToolButton(ui.frmTopToolBar, top, "btnRename", true);
    ui.btnRemove = addToolButton(ui.frmTopToolBar, top, "btnRemove", true);
    top->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    outer->addWidget(ui.frmTopToolBar);

    ui.frmTrackRingtone = new TrackMetaform(this);
    ui.frmTrackRingtone->setObjectName(QStringLiteral("frmTrackRingtone"));
    ui.frmTrackRingtone->setFrameShape(QFrame::NoFrame);
    ui.frmTrackRingtone->setFrameShadow(QFrame::Plain);
    outer->addWidget(ui.frmTrackRingtone, 1);

    ui.frmBottomToolBar = new QFrame(this);
    ui.frmBottomToolBar->setObjectName(QStringLiteral("frmBottomToolBar"));
    auto* bottom = new QHBoxLayout(ui.frmBottomToolBar);
    bottom->setObjectName(QStringLiteral("horizontalLayout_2"));
    auto* left = new QVBoxLayout;
    left->setObjectName(QStringLiteral("verticalLayout_2"));
    ui.cbToiTunes = new QCheckBox(ui.frmBottomToolBar);
    ui.cbToiTunes->setObjectName(QStringLiteral("cbToiTunes"));
    left->addWidget(ui.cbToiTunes);
    auto* folderRow = new QHBoxLayout;
    folderRow->setObjectName(QStringLiteral("horizontalLayout_3"));
    folderRow->setSpacing(0);
    ui.lblOpenFolderTip = new QLabel(ui.frmBottomToolBar);
    ui.lblOpenFolderTip->setObjectName(QStringLiteral("lblOpenFolderTip"));
    folderRow->addWidget(ui.lblOpenFolderTip);
    ui.leOutputFolder = new QLineEdit(ui.frmBottomToolBar);
    ui.leOutputFolder->setObjectName(QStringLiteral("leOutputFolder"));
    // Read-only, so the path changes only through setFolderText(), and onBtnFolderOpenClicked()
    // can take the folder from the text.
    ui.leOutputFolder->setReadOnly(true);
    folderRow->addWidget(ui.leOutputFolder, 1);
    ui.btnBrowser = addToolButton(ui.frmBottomToolBar, folderRow, "btnBrowser", false);
    ui.btnBrowser->setIcon(StandardIcons::icon(style(), QStyle::SP_DirOpenIcon));
    ui.btnOpenOutputFolder = addToolButton(ui.frmBottomToolBar, folderRow, "btnOpenOutputFolder", false);
    ui.btnOpenOutputFolder->setIcon(StandardIcons::icon(style(), QStyle::SP_DirLinkIcon));
    left->addLayout(folderRow);
    bottom->addLayout(left, 1);
    ui.btnExport = addToolButton(ui.frmBottomToolBar, bottom, "btnExport", true);
    ui.btnToDev = addToolButton(ui.frmBottomToolBar, bottom, "btnToDev", true);
    outer->addWidget(ui.frmBottomToolBar);
    retranslateUi();
}

void ManagerRingtoneDlg::retranslateUi()
{
    setWindowTitle(tr("Ringtone Manager"));
    ui.btnAddRingtone->setText(tr("Add Ringtone"));
    ui.btnAddRingtone->setToolTip(tr("Add ringtone file(s)"));
    ui.btnRename->setText(tr("Rename"));
    ui.btnRename->setToolTip(tr("Rename selected file"));
    ui.btnRemove->setText(tr("Remove"));
    ui.btnRemove->setToolTip(tr("Delete selected file(s)"));
    ui.cbToiTunes->setText(tr("Add to iTunes"));
    ui.cbToiTunes->setToolTip(iTunesAbsentNote());
    ui.lblOpenFolderTip->setText(tr("Output Folder:"));
    ui.btnBrowser->setToolTip(tr("Select output folder"));
    ui.btnOpenOutputFolder->setToolTip(tr("Open output folder"));
    ui.btnExport->setText(tr("Export"));
    ui.btnExport->setToolTip(tr("Export checked files to computer"));
    ui.btnToDev->setText(tr("To Device"));
    ui.btnToDev->setToolTip(tr("Transfer checked file(s) to other device(s)"));
}

// Key 0 stands for no device. The result may also be null after a disconnection, so check it
// before each use and do not store it.
AppleDevice* ManagerRingtoneDlg::device() const
{
    return m_deviceKey ? connectedDevice(m_deviceKey) : nullptr;
}

// The load is put off by a timer so that the caller can finish first. Only the key is kept, so a
// device that leaves in the meantime is simply not found. The timer is bound to this dialog and
// does not fire once the dialog is destroyed.
void ManagerRingtoneDlg::setDevice(AppleDevice* device)
{
    m_deviceKey = device ? DeviceModel::deviceKey(device->iPod()) : 0;
    QTimer::singleShot(1, this, &ManagerRingtoneDlg::loadRingtones);
}

// The buttons are refreshed even when the device is gone, because the counts they depend on may
// have changed.
void ManagerRingtoneDlg::loadRingtones()
{
    if (AppleDevice* managed = device())
        DeviceModel::instance()->onLoadRingtone(managed);
    updateButtons();
}

// Selected rows and checked rows are separate counts. With two rows selected and none checked,
// Remove is enabled, but Rename, Export and To Device are not.
void ManagerRingtoneDlg::updateButtons()
{
    DeviceModel* controller = DeviceModel::instance();
    const int checked = controller->checkedTrackCount();
    const int selected = controller->selectedTrackCount();
    ui.btnRename->setEnabled(selected == 1);
    ui.btnRemove->setEnabled(selected > 0);
    ui.btnExport->setEnabled(checked > 0);
    // The reported devices include the managed one, so two are needed for there to be another to
    // copy to.
    ui.btnToDev->setEnabled(checked > 0 && m_devices.size() >= 2);
}

void ManagerRingtoneDlg::onRingtoneListUpdate()
{
    updateButtons();
}

void ManagerRingtoneDlg::onAddRingtone()
{
    DeviceModel::instance()->onImportRingtone2Dev();
    loadRingtones();
}

// Acts on the selected rows, not the checked ones, matching the condition that enables Remove.
void ManagerRingtoneDlg::onDeleteRingtone()
{
    DeviceModel::instance()->onDeleteSelected();
    loadRingtones();
}

// Passes on no target device; onImportFiles2SelectDevice() is the path for a device picked from
// the menu.
void ManagerRingtoneDlg::onExport2Device()
{
    DeviceModel::instance()->onImportChecked2Device();
    loadRingtones();
}

// The entries carry the devices' keys: a device may leave while the menu is open.
void ManagerRingtoneDlg::onToDeviceMenuAboutToShow()
{
    // Rebuilt on each opening, so entries do not pile up and the names are current.
    m_toDeviceMenu->clear();
    for (qulonglong key : std::as_const(m_devices)) {
        // Leaves out the managed device and those no longer connected. With reported keys 7, 9 and
        // 12, key 7 managed and 12 unplugged, only the device with key 9 gets an entry.
        AppleDevice* other = key == m_deviceKey ? nullptr : connectedDevice(key);
        if (!other)
            continue;
        QAction* entry = m_toDeviceMenu->addAction(other->name());
        // Stored as qulonglong and read back with toULongLong(); the two types must stay in step
        // or the lookup would miss the device.
        entry->setData(QVariant::fromValue(key));
        connect(entry, &QAction::triggered, this, &ManagerRingtoneDlg::onImportFiles2SelectDevice);
    }
}

// The copy command tells the user itself when the target takes no imports.
void ManagerRingtoneDlg::onImportFiles2SelectDevice()
{
    // sender() is set only while a signal is being delivered, so a direct call of this slot ends
    // here.
    auto* entry = qobject_cast<QAction*>(sender());
    if (!entry)
        return;
    // Looked up again, as the device may have left between the building of the menu and the click.
    AppleDevice* target = connectedDevice(entry->data().toULongLong());
    if (!target)
        return;
    QList<AppleDevice*> targets {target};
    DeviceModel::instance()->ImportCheckedDev2Dev(targets);
    loadRingtones();
}

// Takes the full list of devices, not a change to it. With key 7 managed, a report of 9 alone
// closes the dialog, while 7 and 9 keep it open and let To Device be enabled once something is
// checked. Null entries and devices without an iPod() are skipped.
void ManagerRingtoneDlg::onDevicesChange(const QList<AppleDevice*>& devices)
{
    QList<qulonglong> keys;
    for (AppleDevice* listed : devices) {
        if (listed && listed->iPod())
            keys.append(DeviceModel::deviceKey(listed->iPod()));
    }
    // A key of 0 also ends here, so a report that arrives before setDevice() rejects the dialog.
    if (!m_deviceKey || !keys.contains(m_deviceKey)) {
        reject();
        return;
    }
    // The first report comes with the opening, whose load is on its way.
    if (!m_devices.isEmpty())
        QTimer::singleShot(1, this, &ManagerRingtoneDlg::loadRingtones);
    // Has to come after the emptiness test above, which tells the first report from later ones,
    // and before updateButtons(), which reads the new size.
    m_devices = keys;
    updateButtons();
}

// Shows the path in the system's own style. Moving the cursor to 0 keeps the start of a long path
// in view instead of its end.
void ManagerRingtoneDlg::setFolderText(const QString& path)
{
    ui.leOutputFolder->setText(ZuFileUtils::makeOSLikePath(path));
    ui.leOutputFolder->setCursorPosition(0);
}

// Resets both the field and toolbarOutputFolder to the preferred folder, so that what is shown and
// what is stored agree from the start.
void ManagerRingtoneDlg::onSetDstDir()
{
    setFolderText(currentPreferences.destinationDirectory);
    toolbarOutputFolder = currentPreferences.destinationDirectory;
}

void ManagerRingtoneDlg::onBtnBrowseClicked()
{
    const QString folder = OutputFolderPicker::chooseWritable(this, ui.leOutputFolder->text());
    // An empty result means no folder was chosen; the field and the stored folder then stay as
    // they were.
    if (folder.isEmpty())
        return;
    setFolderText(folder);
    // Stores the folder as the picker returned it, not the display form in the field.
    if (!ui.leOutputFolder->text().isEmpty())
        toolbarOutputFolder = folder;
}

void ManagerRingtoneDlg::onBtnFolderOpenClicked()
{
    // Reverses the display form: on Windows "C:\Music\Tones" becomes "C:/Music/Tones", the
    // separator Qt uses for paths.
    OutputFolderPicker::open(QDir::fromNativeSeparators(ui.leOutputFolder->text().trimmed()));
}

// Only a full check counts; a partially checked state is stored as false.
void ManagerRingtoneDlg::onToiTunesStateChanged(int state)
{
    toITunesChecked = state == Qt::Checked;
}

// Renews the texts set in retranslateUi(); the folder field is not among them and keeps its path.
void ManagerRingtoneDlg::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}
