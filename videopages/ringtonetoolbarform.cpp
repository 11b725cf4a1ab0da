/*
 * Runs the bar where the user ticks the targets for generated ringtones and starts the job. The
 * combo box doubles as the device list: a device's entry carries its key, not a pointer, and the
 * key is looked up among the controller's connected devices whenever the device is needed. Clicks
 * on the boxes, device changes and changes to the page's list end in onUpdateBtnGenerate, which
 * decides whether Generate is enabled. Generate copies the widget states into
 * RingtoneOutputRule::Targets, and the resulting plan picks the controller call. Outside the
 * ringtone product the bar does not follow devices or preferences.
 */
#include "videopages/ringtonetoolbarform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSpacerItem>
#include <QToolButton>

#include "standardicons.h"
#include "zufileutils.h"
#include "zumessagebox.h"

#include "core/controller/devicemodel.h"
#include "core/devices/appledevice.h"
#include "core/services/sharedhelpers.h"
#include "core/settings/preferencevalues.h"
#include "core/settings/productswitches.h"
#include "core/settings/producttype.h"
#include "videopages/outputfolderpicker.h"
#include "videopages/ringtoneoutputrule.h"

RingtoneToolbarForm::RingtoneToolbarForm(QWidget* parent)
    : QFrame(parent)
{
    // The connections below need the widgets, so they are built first.
    setupUi();
    connect(ui.chkDevice, &QCheckBox::clicked, this, &RingtoneToolbarForm::onUpdateToDeviceStatus);
    connect(ui.chkPC, &QCheckBox::clicked, this, &RingtoneToolbarForm::onUpdateToLocaleStatus);
    connect(ui.chkiTunes, &QCheckBox::clicked, this, &RingtoneToolbarForm::oniTunesClicked);
    setFolderText(currentPreferences.destinationDirectory);
    connect(ui.btnBrowse, &QToolButton::clicked, this, &RingtoneToolbarForm::onBrowse);
    connect(ui.btnOpenFolder, &QToolButton::clicked, this, &RingtoneToolbarForm::onOpenFolder);
    connect(ui.btnGenerate, &QToolButton::clicked, this, &RingtoneToolbarForm::onBtnGenerateClicked);
    if (ProductType != ProductRingtoneMaker)
        return;
    DeviceModel* controller = DeviceModel::instance();
    connect(controller, &DeviceModel::deviceAdded, this, &RingtoneToolbarForm::onAddDevice);
    connect(controller, &DeviceModel::deviceDeleting, this, &RingtoneToolbarForm::onDeleteDevice);
    connect(controller, &DeviceModel::PreferencesChanged, this, &RingtoneToolbarForm::onUpdateFolder);
    // setChecked does not emit clicked, so ticking the boxes here runs none of the slots connected
    // above; refreshTargets brings the bar into line once the devices are listed.
    ui.chkDevice->setChecked(true);
    ui.chkPC->setChecked(true);
    // The page is made once the window is up: devices may be there already.
    bool listed = false;
    // listDevice stands left of the || so that it still runs for each device after one has been
    // listed. A device without ringtone support is passed over without a message here.
    for (AppleDevice* device : controller->appleDevices())
        listed = listDevice(device, false) || listed;
    refreshTargets();
    if (listed)
        emit deviceListChanged(deviceList());
}

RingtoneToolbarForm::~RingtoneToolbarForm() = default;

void RingtoneToolbarForm::setupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("RingtoneToolbarFormClass"));
    resize(646, 70);
    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(6);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setColumnStretch(1, 1);

    ui.chkDevice = new QCheckBox(this);
    ui.chkDevice->setObjectName(QStringLiteral("chkDevice"));
    grid->addWidget(ui.chkDevice, 0, 0);
    ui.comboBoxDevice = new QComboBox(this);
    ui.comboBoxDevice->setObjectName(QStringLiteral("comboBoxDevice"));
    // The width hint is ignored, so a long device name does not widen the bar; the stretch on
    // column 1 gives the combo the spare room.
    ui.comboBoxDevice->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    grid->addWidget(ui.comboBoxDevice, 0, 1);
    grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Minimum, QSizePolicy::Minimum), 0, 3);
    ui.chkiTunes = new QCheckBox(this);
    ui.chkiTunes->setObjectName(QStringLiteral("chkiTunes"));
    grid->addWidget(ui.chkiTunes, 0, 4);
    grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Minimum, QSizePolicy::Minimum), 0, 5);
    ui.btnGenerate = new QToolButton(this);
    ui.btnGenerate->setObjectName(QStringLiteral("btnGenerate"));
    ui.btnGenerate->setFocusPolicy(Qt::StrongFocus);
    ui.btnGenerate->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ui.btnGenerate->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    grid->addWidget(ui.btnGenerate, 0, 6, 2, 1);

    ui.chkPC = new QCheckBox(this);
    ui.chkPC->setObjectName(QStringLiteral("chkPC"));
    grid->addWidget(ui.chkPC, 1, 0);
    auto* folderRow = new QHBoxLayout;
    folderRow->setObjectName(QStringLiteral("horizontalLayout"));
    folderRow->setSpacing(0);
    ui.lineEditFolder = new QLineEdit(this);
    ui.lineEditFolder->setObjectName(QStringLiteral("lineEditFolder"));
    ui.lineEditFolder->setReadOnly(true);
    folderRow->addWidget(ui.lineEditFolder);
    ui.btnBrowse = new QToolButton(this);
    ui.btnBrowse->setObjectName(QStringLiteral("btnBrowse"));
    ui.btnBrowse->setIcon(StandardIcons::icon(style(), QStyle::SP_DirOpenIcon));
    folderRow->addWidget(ui.btnBrowse);
    // The folder row covers columns 1 to 4, which leaves column 5 for the open button and column 6
    // for Generate, which spans both rows.
    grid->addLayout(folderRow, 1, 1, 1, 4);
    ui.btnOpenFolder = new QToolButton(this);
    ui.btnOpenFolder->setObjectName(QStringLiteral("btnOpenFolder"));
    ui.btnOpenFolder->setIcon(StandardIcons::icon(style(), QStyle::SP_DirLinkIcon));
    grid->addWidget(ui.btnOpenFolder, 1, 5);
    // Comes last because it sets texts on the widgets made above.
    retranslateUi();
}

// The combo's placeholder is not set here but in onUpdateToDeviceStatus, so a language change has
// to run both.
void RingtoneToolbarForm::retranslateUi()
{
    setWindowTitle(tr("RingtoneToolbarForm"));
    ui.chkDevice->setText(tr("Add to iPhone:"));
    ui.chkiTunes->setText(tr("Add to iTunes"));
    ui.chkiTunes->setToolTip(iTunesAbsentNote());
    ui.btnGenerate->setText(tr("Generate"));
    ui.btnGenerate->setToolTip(tr("Generate ringtone(s) from the checked file(s)"));
    ui.chkPC->setText(tr("Add to PC:"));
    ui.btnBrowse->setToolTip(tr("Select destination folder"));
    ui.btnOpenFolder->setToolTip(tr("Open destination folder"));
}

void RingtoneToolbarForm::setFolderText(const QString& path)
{
    ui.lineEditFolder->setText(ZuFileUtils::makeOSLikePath(path));
    // A path too long for the field shows its beginning rather than its end.
    ui.lineEditFolder->setCursorPosition(0);
}

// Matched by the whole key: two objects may share the low half of their addresses.
AppleDevice* RingtoneToolbarForm::connectedDevice(qulonglong key)
{
    for (AppleDevice* device : DeviceModel::instance()->appleDevices()) {
        if (DeviceModel::deviceKey(device->iPod()) == key)
            return device;
    }
    return nullptr;
}

// The placeholder is added without data, so its key is invalid and gives null, as does an empty
// combo with its current index of -1.
AppleDevice* RingtoneToolbarForm::selectedDevice() const
{
    const int current = ui.comboBoxDevice->currentIndex();
    const QVariant key = current < 0 ? QVariant() : ui.comboBoxDevice->itemData(current);
    return key.isValid() ? connectedDevice(key.toULongLong()) : nullptr;
}

// Entries whose device is no longer connected are skipped, so the result can be shorter than the
// combo.
QList<AppleDevice*> RingtoneToolbarForm::deviceList() const
{
    QList<AppleDevice*> devices;
    for (int i = 0; i < ui.comboBoxDevice->count(); ++i) {
        const QVariant key = ui.comboBoxDevice->itemData(i);
        if (AppleDevice* device = key.isValid() ? connectedDevice(key.toULongLong()) : nullptr)
            devices.append(device);
    }
    return devices;
}

void RingtoneToolbarForm::onInputDataChanged(bool convertible)
{
    inputConvertible = convertible;
    refreshTargets();
}

// Applies the enabling rules without a click, for use after state was changed by code.
void RingtoneToolbarForm::refreshTargets()
{
    onUpdateToDeviceStatus();
    oniTunesClicked();
    onUpdateBtnGenerate();
}

// The box is disabled without a device but keeps its tick, so the user's choice takes effect again
// when a device arrives. Clearing before adding keeps a single placeholder however often this
// runs, and gives it the current language.
void RingtoneToolbarForm::onUpdateToDeviceStatus()
{
    ui.chkDevice->setEnabled(deviceAvailable);
    ui.comboBoxDevice->setEnabled(ui.chkDevice->isChecked() && ui.chkDevice->isEnabled());
    if (!deviceAvailable) {
        ui.comboBoxDevice->clear();
        ui.comboBoxDevice->addItem(tr("Please connect Device"));
    }
    onUpdateBtnGenerate();
}

void RingtoneToolbarForm::onUpdateToLocaleStatus()
{
    oniTunesClicked();
}

// iTunes takes the ringtones from the PC folder: while it is a target, so is the folder.
void RingtoneToolbarForm::oniTunesClicked()
{
    // Unticking iTunes later only unlocks the folder box; the tick set here stays. setChecked
    // emits no clicked signal, so this does not call itself through onUpdateToLocaleStatus.
    if (ui.chkiTunes->isChecked())
        ui.chkPC->setChecked(true);
    ui.chkPC->setEnabled(!ui.chkiTunes->isChecked());
    onUpdateBtnGenerate();
}

// A target counts only when ticked and enabled. With iTunes ticked the PC box is disabled and does
// not count, but iTunes itself does; with the device box ticked, no device connected and the other
// two clear, Generate stays disabled even if the list is convertible.
void RingtoneToolbarForm::onUpdateBtnGenerate()
{
    bool target = false;
    for (const QCheckBox* box : {ui.chkDevice, ui.chkiTunes, ui.chkPC})
        target = target || (box->isChecked() && box->isEnabled());
    ui.btnGenerate->setEnabled(inputConvertible && target);
}

// Returns whether an entry was added. It leaves the enabled states and the deviceListChanged
// signal to the caller, so that several devices can be listed before one update.
bool RingtoneToolbarForm::listDevice(AppleDevice* device, bool tellWhenRefused)
{
    if (!device || !device->iPod())
        return false;
    if (!device->supportsRingtones()) {
        if (tellWhenRefused)
            ZuMessageBox::information(
                this, tr("Information"),
                tr("The connected Device does not support Ringtone file. Please connect the supported Apple Device."),
                QDialogButtonBox::Ok);
        return false;
    }
    // While no device is listed the combo holds at most the placeholder, which goes before the
    // first real entry; later devices are appended.
    if (!deviceAvailable)
        ui.comboBoxDevice->clear();
    ui.comboBoxDevice->addItem(device->displayName(), QVariant::fromValue(DeviceModel::deviceKey(device->iPod())));
    deviceAvailable = true;
    return true;
}

void RingtoneToolbarForm::onAddDevice(AbstractDevice* device)
{
    // Queued from the device layer: the device may have left meanwhile, so it
    // is looked for among the connected ones before it is touched.
    AppleDevice* connected = nullptr;
    for (AppleDevice* candidate : DeviceModel::instance()->appleDevices()) {
        if (static_cast<AbstractDevice*>(candidate) == device)
            connected = candidate;
    }
    if (!connected || !connected->iPod())
        return;
    // A device plugged in while the bar is up gets the message when it is refused, unlike those
    // found at construction.
    if (listDevice(connected, true))
        devicesChanged();
}

// Works from the key alone, so the leaving device is not touched. A key that was not listed, such
// as that of a device refused by listDevice, changes nothing.
void RingtoneToolbarForm::onDeleteDevice(qulonglong key)
{
    for (int i = 0; i < ui.comboBoxDevice->count(); ++i) {
        const QVariant data = ui.comboBoxDevice->itemData(i);
        if (!data.isValid() || data.toULongLong() != key)
            continue;
        ui.comboBoxDevice->removeItem(i);
        // Has to be settled before devicesChanged, which puts the placeholder back when the flag
        // is false.
        if (ui.comboBoxDevice->count() == 0)
            deviceAvailable = false;
        devicesChanged();
        return;
    }
}

void RingtoneToolbarForm::devicesChanged()
{
    onUpdateToDeviceStatus();
    emit deviceListChanged(deviceList());
}

// A choice goes into the field only, not into the preferences, so the next PreferencesChanged
// replaces it through onUpdateFolder. An empty result keeps the present folder.
void RingtoneToolbarForm::onBrowse()
{
    const QString folder = OutputFolderPicker::chooseWritable(this, ui.lineEditFolder->text().trimmed());
    if (!folder.isEmpty())
        setFolderText(folder);
}

void RingtoneToolbarForm::onOpenFolder()
{
    OutputFolderPicker::open(ui.lineEditFolder->text().trimmed());
}

void RingtoneToolbarForm::onUpdateFolder()
{
    setFolderText(currentPreferences.destinationDirectory);
}

void RingtoneToolbarForm::onBtnGenerateClicked()
{
    RingtoneOutputRule::Targets targets;
    // A ticked but disabled box is no target: with no device connected and only the PC box ticked
    // besides, the plan is MyCache rather than None.
    targets.toDevice = ui.chkDevice->isChecked() && ui.chkDevice->isEnabled();
    AppleDevice* device = targets.toDevice ? selectedDevice() : nullptr;
    targets.deviceChosen = device != nullptr;
    targets.toiTunes = ui.chkiTunes->isChecked();
    // Here the tick alone counts, because iTunes disables this box while still needing the folder.
    // With iTunes and no device, toPC is true and the plan is ITunes with the field's folder.
    targets.toPC = ui.chkPC->isChecked();
    targets.pcFolder = ui.lineEditFolder->text();
    targets.destinationFolder = currentPreferences.destinationDirectory;
    const RingtoneOutputRule::Plan plan = RingtoneOutputRule::plan(targets);
    DeviceModel* controller = DeviceModel::instance();
    switch (plan.call) {
    case RingtoneOutputRule::Call::Devices:
        // The plan is Devices only when deviceChosen was set, so device is not null here. With the
        // device as sole target, deviceOnly is true and the folder is the one from the
        // preferences.
        controller->importFromVideoModelToDevices({device}, plan.toiTunes, plan.deviceOnly, plan.folder);
        break;
    case RingtoneOutputRule::Call::ITunes:
        controller->convertVideoModelToCache(true, plan.folder);
        break;
    case RingtoneOutputRule::Call::MyCache:
        controller->convertVideoModelToCache(false, plan.folder);
        break;
    case RingtoneOutputRule::Call::None:
        break;
    }
}

void RingtoneToolbarForm::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        retranslateUi();
        // Makes the placeholder again in the new language; entries of real devices are left as
        // they are.
        onUpdateToDeviceStatus();
    }
}
