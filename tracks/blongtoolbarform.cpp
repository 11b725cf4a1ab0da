/*
 * Builds a centred row of tool buttons and passes clicks on to the shared DeviceModel, which does
 * the transfer work. Icons and menus are set up once; after that updateButtonStatus reads the
 * model and decides which buttons show and which can be clicked. The constructor does not call it,
 * so the owner has to, at the start and after a change in the model. The device menu is filled
 * just before it opens, and the chosen entry comes back through onImportFiles2SelectDevice.
 */
#include "tracks/blongtoolbarform.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QSpacerItem>
#include <QStyle>
#include <QToolButton>

#include "standardicons.h"
#include "zumessagebox.h"

#include "core/controller/devicemodel.h"
#include "core/devices/appledevice.h"
#include "core/devices/deviceitemkind.h"
#include "core/services/isoneof.h"
#include "core/services/sharedhelpers.h"
#include "core/settings/productswitches.h"
#include "tracks/devicemenu.h"

namespace {

QLabel* separator(const char* name, QWidget* parent)
{
    auto* line = new QLabel(parent);
    line->setObjectName(QLatin1String(name));
    line->setMinimumWidth(1);
    line->setFrameShape(QFrame::VLine);
    return line;
}

}  // namespace

BLongToolBarForm::BLongToolBarForm(QWidget* parent)
    : QFrame(parent)
{
    setupUi();
    DeviceModel* model = DeviceModel::instance();
    connect(m_btnAdd, &QToolButton::clicked, model, &DeviceModel::onImportFiles2Dev);
    connect(m_addFilesAction, &QAction::triggered, model, &DeviceModel::onImportFiles2Dev);
    connect(m_addFolderAction, &QAction::triggered, model, &DeviceModel::onImportFiles2DevByFloder);
    connect(m_btnDelete, &QToolButton::clicked, model, &DeviceModel::onDeleteChecked);
    connect(m_btnToDevice, &QToolButton::clicked, model, &DeviceModel::onImportChecked2Device);
    connect(m_btnToPC, &QToolButton::clicked, model, &DeviceModel::onExportChecked2PC);
    connect(m_btnToiTunes, &QToolButton::clicked, model, &DeviceModel::onExportChecked2iTunes);
    connect(m_btnEdit, &QToolButton::clicked, this, &BLongToolBarForm::EditAction);
    connect(m_deviceMenu, &QMenu::aboutToShow, this, &BLongToolBarForm::onToDeviceMenuAboutToShow);
    connect(m_btnDoctor, &QToolButton::clicked, this, &BLongToolBarForm::onCheckCurrentDevice);

    // Product switches decide the first state. updateButtonStatus tests them again, since its own
    // setVisible calls would otherwise bring a switched-off button back.
    m_btnEdit->setVisible(isSupportID3Edit);
    m_lblLine2->setVisible(isSupportID3Edit);
    m_btnDoctor->setVisible(isSupportIdoctor);
}

// Appends to m_layout, so setupUi has to create the layout first, and the order of the calls is
// the order on screen.
QToolButton* BLongToolBarForm::addButton(const char* name)
{
    auto* button = new QToolButton(this);
    button->setObjectName(QLatin1String(name));
    button->setAutoRaise(true);
    m_layout->addWidget(button);
    return button;
}

void BLongToolBarForm::setupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("BLongToolBarForm"));
    resize(604, 41);
    m_layout = new QHBoxLayout(this);
    m_layout->setObjectName(QStringLiteral("horizontalLayout"));
    m_layout->setSpacing(0);
    m_layout->setContentsMargins(0, 0, 0, 0);
    // This expanding spacer and the equal one at the end share the spare width, which keeps the
    // buttons centred. addItem hands the spacer to the layout, which deletes it.
    m_layout->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_btnAdd = addButton("btnAdd");
    m_btnDelete = addButton("btnDelete");
    m_lblLine1 = separator("lblLine1", this);
    m_layout->addWidget(m_lblLine1);
    m_btnEdit = addButton("btnEdit");
    m_lblLine2 = separator("lblLine2", this);
    m_layout->addWidget(m_lblLine2);
    m_btnToDevice = addButton("btnToDevice");
    m_btnToPC = addButton("btnToPC");
    m_btnToiTunes = addButton("btnToiTunes");
    m_btnDoctor = addButton("btnDoctor");
    m_layout->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    // Until the skin's pictures join, the style's own icons keep the buttons readable.
    const struct
    {
        QToolButton* button;
        QStyle::StandardPixmap icon;
    } icons[] = {
        {m_btnAdd, QStyle::SP_FileDialogNewFolder},     {m_btnDelete, QStyle::SP_TrashIcon},
        {m_btnEdit, QStyle::SP_FileDialogDetailedView}, {m_btnToDevice, QStyle::SP_DriveHDIcon},
        {m_btnToPC, QStyle::SP_ComputerIcon},           {m_btnToiTunes, QStyle::SP_MediaPlay},
        {m_btnDoctor, QStyle::SP_MessageBoxQuestion},
    };
    for (const auto& entry : icons)
        entry.button->setIcon(StandardIcons::icon(style(), entry.icon));

    m_addFilesAction = new QAction(this);
    m_addFilesAction->setObjectName(QStringLiteral("addFilesAction"));
    m_addFolderAction = new QAction(this);
    m_addFolderAction->setObjectName(QStringLiteral("addFolderAction"));
    auto* addMenu = new QMenu(this);
    addMenu->addAction(m_addFilesAction);
    addMenu->addAction(m_addFolderAction);
    m_btnAdd->setMenu(addMenu);
    // The button face still emits clicked and imports files, as the first menu entry does; the
    // arrow part opens the menu with the folder choice.
    m_btnAdd->setPopupMode(QToolButton::MenuButtonPopup);
    m_deviceMenu = new QMenu(this);
    m_deviceMenu->setObjectName(QStringLiteral("deviceMenu"));
    m_btnToDevice->setMenu(m_deviceMenu);
    m_btnToDevice->setPopupMode(QToolButton::MenuButtonPopup);

    retranslateUi();
}

void BLongToolBarForm::retranslateUi()
{
    m_btnAdd->setToolTip(tr("Import file(s)"));
    m_btnDelete->setToolTip(tr("Delete checked file(s)"));
    m_btnEdit->setToolTip(tr("Edit ID3 Information"));
    m_btnToDevice->setToolTip(tr("Transfer file(s) from device to device"));
    m_btnToPC->setToolTip(tr("Export file(s) to PC"));
    m_btnToiTunes->setToolTip(tr("Export file(s) to iTunes") + QLatin1Char('\n') + iTunesAbsentNote());
    m_btnDoctor->setToolTip(tr("To find the lost multimedia file(s) in device."));
    m_addFilesAction->setText(tr("Add File(s)..."));
    m_addFolderAction->setText(tr("Add Folder..."));
}

// Visibility depends mainly on the kind of the current item, enabling mainly on the checked tracks
// and the device count. With one device, three checked tracks and KindMusic, export to the PC is
// enabled, but copying to a device stays grey because it needs a second device.
void BLongToolBarForm::updateButtonStatus()
{
    DeviceModel* model = DeviceModel::instance();
    const bool imp = model->canImportToCurrent();
    const int devs = model->deviceCount();
    const int checked = model->checkedTrackCount();
    const bool smart = model->isCurrentPlaylistSmart();
    const int k = model->currentKind();

    // With no device the button stays in view, greyed unless the model allows an import. With a
    // device that takes no import it disappears.
    m_btnAdd->setVisible(devs == 0 || imp);
    m_btnAdd->setEnabled(imp && !smart);
    m_btnDelete->setVisible(
        !isOneOf(k, {KindSmartPlaylist, KindCameraRoll, KindCameraShot, KindVoiceMemos, KindCameraRoll2}));
    m_btnDelete->setEnabled(checked != 0 && !smart);
    m_btnEdit->setVisible(
        isSupportID3Edit
        && !isOneOf(k, {KindCameraRoll, KindPhotoAlbum, KindCameraShot, KindVoiceMemos, KindCameraRoll2}));
    m_btnEdit->setEnabled(model->canEditSelectedTrackInfo());
    // isHidden reads the flag that setVisible has just set. isVisible would also be false while
    // the form itself is not yet shown, and the separators would then be hidden by mistake.
    m_lblLine1->setVisible(!m_btnAdd->isHidden() || !m_btnDelete->isHidden());
    m_lblLine2->setVisible(!m_btnEdit->isHidden());
    m_btnToDevice->setVisible(!isOneOf(k, {KindCameraRoll, KindCameraShot, KindVoiceMemos, KindCameraRoll2}));
    m_btnToDevice->setEnabled(devs >= 2 && checked != 0);
    const bool photoKind = isOneOf(k, {KindCameraRoll, KindPhotoAlbum, KindCameraRoll2});
    // Photo kinds lose the iTunes button once a device is present. With none it stays in view but
    // is disabled by the photoKind test below.
    const bool toiTunesShown = !(devs > 0 && photoKind);
    m_btnToiTunes->setVisible(toiTunesShown);
    if (toiTunesShown)
        m_btnToiTunes->setEnabled(checked != 0 && !photoKind);
    m_btnToPC->setEnabled(devs > 0 && checked != 0);
    m_btnDoctor->setVisible(isSupportIdoctor && isOneOf(k, {KindMusic, KindMovies, KindBooks, KindRingtones}));
    // Has to follow the setVisible call above, which could show the button again.
    if (ProductType == ProductManagerNoITunes)
        m_btnToiTunes->hide();
}

void BLongToolBarForm::onToDeviceMenuAboutToShow()
{
    // The slot goes in as a string, so the compiler does not notice if it is renamed.
    DeviceMenu::fill(m_deviceMenu, DeviceModel::instance()->currentDevice(), this, SLOT(onImportFiles2SelectDevice()));
}

// Has to be started by a menu action's signal: in a direct call sender() is null and the method
// returns without a transfer.
void BLongToolBarForm::onImportFiles2SelectDevice()
{
    DeviceModel* model = DeviceModel::instance();
    // The permission test below concerns the iOS version, so the version check is waited for
    // first.
    model->waitForVersionCheck();
    auto* action = qobject_cast<QAction*>(sender());
    if (!action)
        return;
    // An action without a device leaves this list empty, and the model still gets the call.
    QList<AppleDevice*> targets;
    if (AppleDevice* device = DeviceMenu::deviceOf(action)) {
        if (device->importPermission() == 0) {
            ZuMessageBox::information(this, tr("Information"),
                                      tr("For the current iOS version of the device, the program does not support "
                                         "the editing functions (import files, delete files, edit ID3 and "
                                         "Playlist) temporarily."),
                                      QDialogButtonBox::Ok);
            return;
        }
        targets.append(device);
    }
    model->ImportCheckedDev2Dev(targets);
}

void BLongToolBarForm::onCheckCurrentDevice()
{
    DeviceModel* model = DeviceModel::instance();
    // The cast gives null when there is no current device or it is not an AppleDevice, and the
    // click then does nothing.
    if (auto* device = qobject_cast<AppleDevice*>(model->currentDevice()))
        model->onCheckDevice(device);
}

void BLongToolBarForm::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}
