/*
 * Shows a row of four tool buttons whose clicks go to the DeviceModel singleton. The constructor
 * wires them to act on the video page's items; setMyCacheMode then swaps that wiring for commands
 * on checked tracks, and setOwnCheckedCount, called after it, turns To Device into a plain signal
 * for the owner. The tip mode is independent of the wiring and is kept so that a language change
 * can rebuild the tips. The drop-down of To Device is filled through DeviceMenu each time it
 * opens.
 */
#include "tracks/bshorttoolbarform.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QSpacerItem>
#include <QStyle>
#include <QToolButton>

#include "standardicons.h"

#include "core/controller/devicemodel.h"
#include "core/devices/appledevice.h"
#include "core/services/sharedhelpers.h"
#include "tracks/devicemenu.h"

namespace {

// The value 0 matches the initial m_tipMode, so a bar whose owner sets no mode falls to the
// default case of applyModeTips and gets no tips.
enum TipMode {
    NoTips = 0,
    RingtoneTips = 1,
    ImportTips = 2,
    ConvertTips = 3
};

}  // namespace

BShortToolBarForm::BShortToolBarForm(QWidget* parent)
    : QFrame(parent)
{
    // The buttons and the menu are null until this has run, so it must come before the
    // connections.
    setupUi();
    connect(m_deviceMenu, &QMenu::aboutToShow, this, &BShortToolBarForm::onToDeviceMenuAboutToShow);
    // Outside My Cache mode the bar converts the checked items of the current video page.
    DeviceModel* model = DeviceModel::instance();
    connect(m_btnToDevice, &QToolButton::clicked, model, &DeviceModel::onImportCheckedFromVideoModel);
    connect(m_btnToPC, &QToolButton::clicked, model, &DeviceModel::onImportFromVideoModelItem2MyCache);
    connect(m_btnToiTunes, &QToolButton::clicked, model, &DeviceModel::onImportFromVideoModel2iTunes);
    // Delete has no command in this wiring; setMyCacheMode connects it and shows it again.
    m_btnDelete->hide();
}

void BShortToolBarForm::setupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("BShortToolBarForm"));
    resize(551, 45);
    auto* layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    // This expanding spacer and its twin after the loop share the spare width, which keeps the
    // buttons centred.
    layout->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    const char* names[] = {"btnDelete", "btnToDevice", "btnToPC", "btnToiTunes"};
    // Holds the addresses of the member pointers, so the loop can fill the members. The arrays of
    // names, buttons and icons run in parallel and must keep the same order and length as the
    // loop's 4.
    QToolButton** buttons[] = {&m_btnDelete, &m_btnToDevice, &m_btnToPC, &m_btnToiTunes};
    // Until the skin's pictures join, the style's own icons go with the texts.
    const QStyle::StandardPixmap icons[] = {QStyle::SP_TrashIcon, QStyle::SP_DriveHDIcon, QStyle::SP_DirIcon,
                                            QStyle::SP_MediaPlay};
    for (int i = 0; i < 4; ++i) {
        auto* button = new QToolButton(this);
        button->setObjectName(QLatin1String(names[i]));
        button->setFocusPolicy(Qt::WheelFocus);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setIcon(StandardIcons::icon(style(), icons[i]));
        layout->addWidget(button);
        *buttons[i] = button;
    }
    layout->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_deviceMenu = new QMenu(this);
    m_deviceMenu->setObjectName(QStringLiteral("deviceMenu"));
    m_btnToDevice->setMenu(m_deviceMenu);
    // With this mode the arrow opens the menu while a click on the button itself still emits
    // clicked().
    m_btnToDevice->setPopupMode(QToolButton::MenuButtonPopup);
    retranslateUi();
}

// The targets are named as the getting-started notes name them.
void BShortToolBarForm::retranslateUi()
{
    m_btnDelete->setText(tr("Delete"));
    m_btnToDevice->setText(tr("To Device"));
    m_btnToPC->setText(tr("To My Cache"));
    m_btnToiTunes->setText(tr("To iTunes"));
}

// Sets the tips that belong to the current mode and leaves the others as they are: the import mode
// has a tip for Delete and none for To My Cache, the other two modes the reverse. The iTunes note
// is read at this moment, so it is as fresh as the last mode or language change.
void BShortToolBarForm::applyModeTips()
{
    switch (m_tipMode) {
    case RingtoneTips:
        m_btnToDevice->setToolTip(tr("Make ringtone(s) to devices"));
        m_btnToiTunes->setToolTip(tr("Make ringtone(s) to iTunes") + QLatin1Char('\n') + iTunesAbsentNote());
        m_btnToPC->setToolTip(tr("Make ringtone to My Cache"));
        break;
    case ImportTips:
        m_btnToDevice->setToolTip(tr("Import file(s) to devices"));
        m_btnToiTunes->setToolTip(tr("Import file(s) to iTunes") + QLatin1Char('\n') + iTunesAbsentNote());
        m_btnDelete->setToolTip(tr("Delete checked file(s)"));
        break;
    case ConvertTips:
        m_btnToDevice->setToolTip(tr("Convert file(s) to devices"));
        m_btnToiTunes->setToolTip(tr("Convert file(s) to iTunes") + QLatin1Char('\n') + iTunesAbsentNote());
        m_btnToPC->setToolTip(tr("Convert file(s) to My Cache"));
        break;
    default:
        break;
    }
}

// To Device also needs a connected device: with on true and no device, the iTunes and My Cache
// buttons are enabled and To Device stays disabled. Delete is not touched.
void BShortToolBarForm::setActionButtonsEnabled(bool on)
{
    m_btnToDevice->setEnabled(on && DeviceModel::instance()->deviceCount() > 0);
    m_btnToiTunes->setEnabled(on);
    m_btnToPC->setEnabled(on);
}

// Switches the bar for good; no method leads back. The enabled states are not refreshed here but
// by onUpdateButtonStatus4MyCache, which device arrivals and departures trigger from now on.
void BShortToolBarForm::setMyCacheMode()
{
    // A second pass would connect the clicks again, and one click would then run its command
    // twice.
    if (m_myCacheMode)
        return;
    m_myCacheMode = true;
    m_btnToPC->hide();
    m_btnDelete->show();
    DeviceModel* model = DeviceModel::instance();
    // The video page's handlers must go first, or a click would start both imports. To My Cache
    // keeps its connection because the button is hidden.
    disconnect(m_btnToDevice, &QToolButton::clicked, model, &DeviceModel::onImportCheckedFromVideoModel);
    disconnect(m_btnToiTunes, &QToolButton::clicked, model, &DeviceModel::onImportFromVideoModel2iTunes);
    connect(model, &DeviceModel::deviceAdded, this, &BShortToolBarForm::onUpdateButtonStatus4MyCache);
    connect(model, &DeviceModel::deviceDeleted, this, &BShortToolBarForm::onUpdateButtonStatus4MyCache);
    connect(m_btnToDevice, &QToolButton::clicked, model, &DeviceModel::onImportChecked2Device);
    connect(m_btnToiTunes, &QToolButton::clicked, model, &DeviceModel::onExportChecked2iTunes);
    connect(m_btnDelete, &QToolButton::clicked, model, &DeviceModel::onDeleteChecked);
}

// Keeps the callback for the life of the bar and calls it on each status update, including those
// set off by device signals, so whatever it captures must stay valid that long. Calling this
// before setMyCacheMode would let that method connect the controller's import again and show
// Delete.
void BShortToolBarForm::setOwnCheckedCount(std::function<int()> count)
{
    m_ownCheckedCount = std::move(count);
    disconnect(m_btnToDevice, &QToolButton::clicked, DeviceModel::instance(), &DeviceModel::onImportChecked2Device);
    // Removing an earlier link first leaves exactly one after repeated calls, so a click emits
    // ToDeviceAction once.
    disconnect(m_btnToDevice, &QToolButton::clicked, this, &BShortToolBarForm::ToDeviceAction);
    connect(m_btnToDevice, &QToolButton::clicked, this, &BShortToolBarForm::ToDeviceAction);
    // Its device menu would copy the current list's checked tracks.
    m_btnToDevice->setMenu(nullptr);
    m_btnToDevice->setPopupMode(QToolButton::DelayedPopup);
    m_btnDelete->hide();
    m_btnToiTunes->hide();
    onUpdateButtonStatus4MyCache();
}

void BShortToolBarForm::setRingtoneMode()
{
    m_tipMode = RingtoneTips;
    applyModeTips();
}

void BShortToolBarForm::setImportMode()
{
    m_tipMode = ImportTips;
    applyModeTips();
}

void BShortToolBarForm::setConvertMode()
{
    m_tipMode = ConvertTips;
    applyModeTips();
}

// Counts the owner's list when a callback is set, otherwise the controller's current list. With 3
// checked and no device, Delete and To iTunes are enabled and To Device is not.
void BShortToolBarForm::onUpdateButtonStatus4MyCache()
{
    DeviceModel* model = DeviceModel::instance();
    const bool checked = (m_ownCheckedCount ? m_ownCheckedCount() : model->checkedTrackCount()) != 0;
    m_btnDelete->setEnabled(checked);
    m_btnToiTunes->setEnabled(checked);
    m_btnToDevice->setEnabled(checked && model->deviceCount() > 0);
}

// Rebuilds the entries at each opening, leaving out the current device. The SLOT form matters
// because the target slot finds its entry through sender().
void BShortToolBarForm::onToDeviceMenuAboutToShow()
{
    DeviceMenu::fill(m_deviceMenu, DeviceModel::instance()->currentDevice(), this, SLOT(onImportFiles2SelectDevice()));
}

// The device the entry names, when it is still connected; its permission is
// tested by the command.
void BShortToolBarForm::onImportFiles2SelectDevice()
{
    // A direct call has no sender, so the cast gives null and nothing is started.
    auto* action = qobject_cast<QAction*>(sender());
    if (!action)
        return;
    // Stays empty when the device has left since the menu was filled; the command is still called,
    // with no targets.
    QList<AppleDevice*> targets;
    if (AppleDevice* device = DeviceMenu::deviceOf(action))
        targets.append(device);
    if (m_myCacheMode)
        DeviceModel::instance()->ImportCheckedDev2Dev(targets);
    else
        DeviceModel::instance()->importFromVideoModelToDevices(targets, false, false);
}

// The tips are set apart from the button texts, so both have to be rebuilt for the new language.
void BShortToolBarForm::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        retranslateUi();
        applyModeTips();
    }
}
