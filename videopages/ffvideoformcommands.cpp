// The video page's menus, the commands the main window forwards, the play
// requests to the device pane's preview player, the acceleration switches
// and the options dialog.
#include "videopages/ffvideoform.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

#include "codeclinerecords.h"
#include "ffvideomodel.h"
#include "ffvideomodelitem.h"
#include "ffvideoview.h"
#include "zucontainers.h"
#include "zuproductinfo.h"

#include "core/controller/devicemodel.h"
#include "core/library/trackselectmsgdata.h"
#include "videopages/converteroptionholder.h"
#include "videopages/graphicssupport.h"
#include "videopages/optiondialog.h"

namespace {

// Only text that reads as the integer 1 turns a switch on. Spaces around it are trimmed, so " 1 "
// counts as on, while an empty text, "0", "2" or "true" counts as off, because toInt() gives 0 for
// text that is not a number.
bool productSwitch(const char* key)
{
    return ZuProductInfo::instance()->extendParam(QLatin1String(key)).trimmed().toInt() == 1;
}

// A default-constructed index has row and column -1 and no model, so it fails here. The play
// methods rely on this to turn "no previous or next item" into a plain yes or no.
bool isValidIndex(const QModelIndex& index)
{
    return index.row() >= 0 && index.column() >= 0 && index.model();
}

}  // namespace

// Builds the menus and actions that live as long as the page. The form owns them, so one action
// can sit in a button's menu and in the context menu at once. The buttons must already exist, and
// this must run before buildContextMenu, which adds these same objects.
void FfVideoForm::createMenus()
{
    menuLoadBD = new QMenu(this);
    menuLoadBD->setObjectName(QStringLiteral("menuLoadBD"));
    actLoadBDFolder = new QAction(this);
    // The outer menu needs no member because it is reached only through its button. It has the
    // form as parent because setMenu does not take ownership.
    auto* bluray = new QMenu(this);
    bluray->addMenu(menuLoadBD);
    bluray->addAction(actLoadBDFolder);
    connect(menuLoadBD, &QMenu::aboutToShow, this, &FfVideoForm::onLoadBDMenuAboutToShow);
    connect(actLoadBDFolder, &QAction::triggered, this, &FfVideoForm::onActLoadBDFolder);
    connect(ui.btnLoadBD, &QToolButton::clicked, this, &FfVideoForm::onBtnLoadBD);
    ui.btnLoadBD->setMenu(bluray);
    // With this popup mode a click on the button's face emits clicked and runs the slot connected
    // above, while the arrow part opens the menu.
    ui.btnLoadBD->setPopupMode(QToolButton::MenuButtonPopup);

    menuLoadDVDRom = new QMenu(this);
    actLoadDVDFolder = new QAction(this);
    actLoadDVDIfos = new QAction(this);
    auto* dvd = new QMenu(this);
    dvd->addMenu(menuLoadDVDRom);
    dvd->addAction(actLoadDVDFolder);
    dvd->addAction(actLoadDVDIfos);
    connect(actLoadDVDFolder, &QAction::triggered, this, &FfVideoForm::onActLoadDVDFolder);
    connect(actLoadDVDIfos, &QAction::triggered, this, &FfVideoForm::onActLoadDVDIfos);
    connect(menuLoadDVDRom, &QMenu::aboutToShow, this, &FfVideoForm::onLoadDVDMenuAboutToShow);
    connect(ui.btnLoadDVD, &QToolButton::clicked, this, &FfVideoForm::onBtnLoadDVDClick);
    connect(ui.btnLoadDVDRom, &QToolButton::clicked, this, &FfVideoForm::onBtnLoadDVDClick);
    connect(ui.btnLoadDVDFolder, &QToolButton::clicked, this, &FfVideoForm::onActLoadDVDFolder);
    connect(ui.btnLoadIfoFiles, &QToolButton::clicked, this, &FfVideoForm::onActLoadDVDIfos);
    ui.btnLoadDVD->setMenu(dvd);
    ui.btnLoadDVD->setPopupMode(QToolButton::MenuButtonPopup);
    // The same menu object hangs under the general DVD button as a submenu, here as a button's own
    // menu, and in the context menu of rip mode. The single aboutToShow connection above therefore
    // serves all three places.
    ui.btnLoadDVDRom->setMenu(menuLoadDVDRom);
    ui.btnLoadDVDRom->setPopupMode(QToolButton::MenuButtonPopup);

    actAddFiles = new QAction(this);
    actAddFolder = new QAction(this);
    auto* files = new QMenu(this);
    files->addAction(actAddFiles);
    files->addAction(actAddFolder);
    connect(actAddFiles, &QAction::triggered, this, &FfVideoForm::onActAddVideo);
    connect(actAddFolder, &QAction::triggered, this, &FfVideoForm::onActAddFolder);
    connect(ui.btnAddVideo, &QToolButton::clicked, this, &FfVideoForm::onActAddVideo);
    connect(ui.btnAddFiles, &QToolButton::clicked, this, &FfVideoForm::onActAddVideo);
    connect(ui.btnAddFolder, &QToolButton::clicked, this, &FfVideoForm::onActAddFolder);
    ui.btnAddVideo->setMenu(files);
    ui.btnAddVideo->setPopupMode(QToolButton::MenuButtonPopup);

    // The actions were created without text. Setting it in one place lets the first setup and a
    // later language change share the same strings.
    retranslateMenus();
}

// The null checks allow a call before createMenus has run. The context menu's own entries are not
// handled here, since they get their text anew at each build.
void FfVideoForm::retranslateMenus()
{
    if (menuLoadBD)
        menuLoadBD->setTitle(tr("Load Blu-ray Disc"));
    if (actLoadBDFolder)
        actLoadBDFolder->setText(tr("Load Blu-ray Folder"));
    if (menuLoadDVDRom)
        menuLoadDVDRom->setTitle(tr("Load DVD Rom"));
    if (actLoadDVDFolder)
        actLoadDVDFolder->setText(tr("Load DVD Folder"));
    if (actLoadDVDIfos)
        actLoadDVDIfos->setText(tr("Load IFO Files"));
    if (actAddFiles)
        actAddFiles->setText(tr("Add File(s)..."));
    if (actAddFolder)
        actAddFolder->setText(tr("Add Folder..."));
}

// The menu opens at the mouse cursor and the point passed in is ignored. exec() returns once the
// menu is closed, but the menu object is kept until the next request replaces it.
void FfVideoForm::onFfVideoViewContextMenu(const QPoint&)
{
    buildContextMenu();
    m_contextMenu->exec(QCursor::pos());
}

void FfVideoForm::buildContextMenu()
{
    // Entries made from text further down belong to the menu and die with it, while the shared
    // load and add actions belong to the form and survive. Pointers such as actPlay are replaced
    // below, so a copy taken by a caller does not outlive the next build.
    delete m_contextMenu;
    m_contextMenu = new QMenu(this);
    m_contextMenu->setObjectName(QStringLiteral("contextMenu"));
    if (dvdRipMode) {
        m_contextMenu->addMenu(menuLoadBD);
        m_contextMenu->addAction(actLoadBDFolder);
        m_contextMenu->addSeparator();
        m_contextMenu->addMenu(menuLoadDVDRom);
        m_contextMenu->addAction(actLoadDVDFolder);
        m_contextMenu->addAction(actLoadDVDIfos);
    } else {
        m_contextMenu->addAction(actAddFiles);
        m_contextMenu->addAction(actAddFolder);
    }
    // The slots take no argument, so the checked flag that triggered carries is dropped. The
    // action is returned so that its enabled state can be set later.
    const auto add = [this](const QString& text, void (FfVideoForm::*slot)()) {
        QAction* action = m_contextMenu->addAction(text);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    m_contextMenu->addSeparator();
    actPlay = add(tr("Play"), &FfVideoForm::onActPlay);
    m_contextMenu->addSeparator();
    actCheckAll = add(tr("Check All"), &FfVideoForm::onActCheckAll);
    actUncheckAll = add(tr("Uncheck All"), &FfVideoForm::onActUncheckAll);
    m_contextMenu->addSeparator();
    actSelectAll = add(tr("Select All"), &FfVideoForm::onSelectAll);
    m_contextMenu->addSeparator();
    actRemove = add(tr("Remove"), &FfVideoForm::onActRemove);
    actClearAll = add(tr("Clear All"), &FfVideoForm::onActRemoveAll);
    actRename = add(tr("Rename"), &FfVideoForm::onActRename);
    m_contextMenu->addSeparator();
    actProperties = add(tr("Properties"), &FfVideoForm::onActProperty);
    // Enabled states are worked out when the menu opens, not when it is built, so they follow the
    // selection and check marks of that moment.
    connect(m_contextMenu, &QMenu::aboutToShow, this, &FfVideoForm::onContextMenuAboutToShow);
}

void FfVideoForm::onContextMenuAboutToShow()
{
    // The Blu-ray entries are shared with the Blu-ray button's menu.
    const bool bluray = productSwitch("enableBDInput");
    // A submenu is shown in its parent menu through its menuAction, so that action is hidden
    // rather than the menu itself.
    menuLoadBD->menuAction()->setVisible(bluray);
    actLoadBDFolder->setVisible(bluray);
    FfVideoModelItem* item = currentItem();
    // The same condition is tested again in onActPlay, so the two should be changed together.
    actPlay->setEnabled(item && item->input());
    actCheckAll->setEnabled(isCheckAllCanPerformed());
    actUncheckAll->setEnabled(isUncheckAllCanPerformed());
    actSelectAll->setEnabled(itemCount() != 0);
    actRemove->setEnabled(isRemoveCanPerformed());
    actClearAll->setEnabled(hasItems());
    actRename->setEnabled(isRenameCanPerformed());
    actProperties->setEnabled(isPropertyCanPerformed());
}

void FfVideoForm::onActRemoveAll()
{
    if (model)
        model->removeAll();
}

void FfVideoForm::requestStartLater()
{
    // From the event loop, once the request and what it set off have finished.
    QTimer::singleShot(1, this, &FfVideoForm::startPlaySelection);
}

// The stop request goes out at once and the start request only from a later turn of the event
// loop, so a running playback is told to stop before the new one is asked for.
void FfVideoForm::onActPlay()
{
    FfVideoModelItem* item = currentItem();
    if (!item || !item->input())
        return;
    emit stopPlaySelection();
    requestStartLater();
}

void FfVideoForm::onFfVideoViewDoubleClicked(const QModelIndex& index)
{
    if (!isValidIndex(index) || !model)
        return;
    FfVideoModelItem* item = model->itemByModelIndex(index);
    // A double click on a row that is not the current item selects it first. The delayed start
    // then comes after whatever the selection change set off. A row without an input is still
    // selected but starts nothing.
    if (item != currentItem())
        ui.ffVideoView->selectItem(index);
    if (item && item->input())
        requestStartLater();
}

// Only moves the view's current row and does not ask for playback itself. When the model finds no
// earlier playable item the index is invalid and the row stays where it is.
void FfVideoForm::onPlayPreviousItem()
{
    FfVideoModelItem* item = currentItem();
    if (!item)
        return;
    const QModelIndex target = model->previousPlayItem(model->itemIndex(item, 0));
    if (isValidIndex(target))
        ui.ffVideoView->setCurrentIndex(target);
}

void FfVideoForm::onPlayNextItem()
{
    FfVideoModelItem* item = currentItem();
    if (!item)
        return;
    const QModelIndex target = model->nextPlayItem(model->itemIndex(item, 0));
    if (isValidIndex(target))
        ui.ffVideoView->setCurrentIndex(target);
}

// Tells the controller what the player should work on. A null item or a missing model sends null,
// which replaces the earlier request instead of leaving it in place.
void FfVideoForm::sendPlayInfo(FfVideoModelItem* item)
{
    DeviceModel* controller = DeviceModel::instance();
    if (!item || !model) {
        controller->setTrackPlayInfo(nullptr);
        return;
    }
    // The request is handed to the controller below; the page keeps no pointer to it.
    auto* request = new TrackSelectMsgData;
    request->fromVideoList = true;
    request->videoItem = item;
    const QModelIndex index = model->itemIndex(item, 0);
    request->hasPrevious = isValidIndex(model->previousPlayItem(index)) ? 1 : 0;
    request->hasNext = isValidIndex(model->nextPlayItem(index)) ? 1 : 0;
    controller->setTrackPlayInfo(request);
}

// Updates just the two neighbour flags without sending a new request, for when the list around the
// item has changed. Unlike sendPlayInfo, a null item sends nothing.
void FfVideoForm::sendPlayPrevNextStatus(FfVideoModelItem* item)
{
    if (!item || !model)
        return;
    const QModelIndex index = model->itemIndex(item, 0);
    // The next flag goes first and the previous flag second. An item with a successor but no
    // predecessor sends 1, 0.
    DeviceModel::instance()->emitUpdatePlayPrevNextStatus(isValidIndex(model->nextPlayItem(index)) ? 1 : 0,
                                                          isValidIndex(model->previousPlayItem(index)) ? 1 : 0);
}

void FfVideoForm::updatePlayPrevNextStatus(const QModelIndex& index)
{
    sendPlayPrevNextStatus(model ? model->itemByModelIndex(index) : nullptr);
}

// Shown or hidden by the product at once; whether a card can take the work
// is asked when the page is first needed (setUpMediaOnce). Until then the
// switches are disabled, and nothing is stored.
void FfVideoForm::setUpAccelerationSwitches()
{
    const bool cudaShown = productSwitch("showCUDAControls");
    const bool atiShown = productSwitch("showATIControls");
    // True when exactly one of the two switches is shown. That button then carries a property that
    // sets it apart from one of a pair; with both shown neither gets it.
    const bool single = cudaShown != atiShown;
    for (const auto& [button, shown] : {std::pair {ui.btnCUDAFlag, cudaShown}, std::pair {ui.btnATIFlag, atiShown}}) {
        // Being disabled also makes the setting slots ignore changes in the store, so the button's
        // state is first taken over in probeAccelerationSwitches.
        button->setEnabled(false);
        if (!shown) {
            button->hide();
            continue;
        }
        if (single)
            button->setProperty("singleButton", QStringLiteral("1"));
    }
    ConverterOptionHolder* store = ConverterOptionHolder::instance();
    connect(store, &ConverterOptionHolder::CUDAAccelerationChanged, this, &FfVideoForm::onCUDASettingChanged);
    connect(store, &ConverterOptionHolder::ATIAccelerationChanged, this, &FfVideoForm::onATISettingChanged);
}

void FfVideoForm::probeAccelerationSwitches()
{
    ConverterOptionHolder* store = ConverterOptionHolder::instance();
    // A switch the product hides is not probed and stays disabled, which keeps the setting slots
    // from touching it.
    if (productSwitch("showCUDAControls")) {
        ui.btnCUDAFlag->setEnabled(GraphicsSupport::isCUDASystemSupported());
        ui.btnCUDAFlag->setChecked(store->isCUDAEnabled());
    }
    if (productSwitch("showATIControls")) {
        ui.btnATIFlag->setEnabled(GraphicsSupport::isATISystemSupported());
        ui.btnATIFlag->setChecked(store->isATIEnabled());
    }
    // Connected after the state was set up, so that setting it up stores nothing.
    connect(ui.btnCUDAFlag, &QToolButton::toggled, this, &FfVideoForm::onCUDAFlagChanged, Qt::UniqueConnection);
    // The unique connection type keeps a repeated call from connecting again, which would run the
    // slot twice for each toggle.
    connect(ui.btnATIFlag, &QToolButton::toggled, this, &FfVideoForm::onATIFlagChanged, Qt::UniqueConnection);
}

void FfVideoForm::onCUDAFlagChanged(bool on)
{
    OptionDialog::setCUDAEnabled(on);
}

void FfVideoForm::onATIFlagChanged(bool on)
{
    ConverterOptionHolder::instance()->setATIEnabled(on);
}

// Both pages hear the store, so a switch toggled on one page, or changed in
// the options dialog, shows on the other one; a button set to the state it
// has emits nothing, so this does not loop.
void FfVideoForm::onCUDASettingChanged(bool)
{
    // The state is read from the store and the argument is ignored. That is why onUpdateCudaState
    // can pass true for both: if the store says off, the button is still unchecked.
    if (ui.btnCUDAFlag->isEnabled())
        ui.btnCUDAFlag->setChecked(ConverterOptionHolder::instance()->isCUDAEnabled());
}

void FfVideoForm::onATISettingChanged(bool)
{
    if (ui.btnATIFlag->isEnabled())
        ui.btnATIFlag->setChecked(ConverterOptionHolder::instance()->isATIEnabled());
}

void FfVideoForm::onUpdateCudaState()
{
    onCUDASettingChanged(true);
    onATISettingChanged(true);
}

// The options are loaded before exec(), so the dialog opens with current values. exec() blocks
// until it is closed, and the frame on the stack is then destroyed with its content.
void FfVideoForm::onActionOptionsClicked()
{
    ZuDialogContainer<OptionDialog> frame(this, true);
    frame.contentWidget()->loadOptions();
    frame.exec();
}

bool FfVideoForm::hasItems() const
{
    return model && model->rowCount() > 0;
}

int FfVideoForm::itemCount() const
{
    return model ? model->rowCount() : 0;
}

// Renaming needs one selected item with exactly one output. An item with none or with two or more
// is refused.
bool FfVideoForm::isRenameCanPerformed() const
{
    FfVideoModelItem* item = currentItem();
    return item && item->outputCount(false) == 1;
}

bool FfVideoForm::isPropertyCanPerformed() const
{
    FfVideoModelItem* item = currentItem();
    return item && item->input();
}

// Offered while at least one top-level item is not fully checked. With two of three items checked,
// both this and the uncheck query are true; with all three checked, only the uncheck query is.
bool FfVideoForm::isCheckAllCanPerformed() const
{
    return model && !model->isAllFirstLevelItemStatus(Qt::Checked);
}

bool FfVideoForm::isUncheckAllCanPerformed() const
{
    return model && !model->isAllFirstLevelItemStatus(Qt::Unchecked);
}

// Editing needs a single selected item whose input has at least one video stream, so a pure audio
// source is refused. A product limited to audio output refuses it for every item.
bool FfVideoForm::isEditCanPerformed() const
{
    FfVideoModelItem* item = currentItem();
    const CIInput* input = item ? item->input() : nullptr;
    return input && input->mediaInfo.videoCount > 0 && !productSwitch("isOnlyAudioOutput");
}

// index() counts from 0, hence the + 1: with three children, index 2 gives 3 == 3 and is the last,
// while index 1 gives 2 and is not. A null item or one without a parent gives false.
bool FfVideoForm::isLastChild(FfVideoModelItem* item)
{
    return item && item->parentItem() && item->parentItem()->itemCount() == item->index() + 1;
}
