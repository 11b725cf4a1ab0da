/*
 * Runs the main window: a device tree at the left, a stack of pages beside it, a status line
 * below, and the menus, with DeviceModel as the controller they share. When the current node
 * changes, the controller's signal leads to a slot that reads the node's kind, announces a page
 * code and switches the stack. Menu actions go mostly straight to the controller, which sends
 * commands for the two video pages back as codes. The pages exist from the start, but the forms in
 * all but the first may be built after the first paint. Code that needs such a form therefore
 * calls ensurePages first or tests its pointer.
 */
#include "shell/mainwindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSizeGrip>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <utility>

#include "fffileinputfilter.h"
#include "formparts.h"
#include "zucontainers.h"
#include "zumessagebox.h"
#include "zuproductinfo.h"
#include "zuresourcemgr.h"
#include "zushowwithwindow.h"

#include "core/controller/devicemodel.h"
#include "core/controller/refreshdevicethread.h"
#include "core/controller/viewcommand.h"
#include "core/devices/appledevice.h"
#include "core/devices/deviceitemkind.h"
#include "core/services/repairlauncher.h"
#include "core/settings/preferencevalues.h"
#include "core/settings/productswitches.h"
#include "shell/devicecapacityform.h"
#include "shell/devicetreeform.h"
#include "shell/gettingstartform.h"
#include "shell/loadingdevicedlg.h"
#include "shell/maintitleframe.h"
#include "shell/mainwindowmenus.h"
#include "shell/mycacheform.h"
#include "shell/phonedatacommands.h"
#include "shell/preferencesdlg.h"
#include "shell/previewplayer.h"
#include "shell/statusinfotext.h"
#include "tracks/devicemenu.h"
#include "tracks/trackview.h"
#include "videopages/atinoticerule.h"
#include "videopages/atisupportnotifydlg.h"
#include "videopages/ffvideoform.h"
#include "videopages/ringtonemakerform.h"

namespace {

// Set by the application before it makes its window.
bool buildHiddenPagesLate = false;

// A link for the rich-text notices.
QString linkText(const QString& target, const QString& shown)
{
    // Both values go in with one call, which fills the markers in a single pass. With two chained
    // calls, a "%2" inside the target would be taken for the second marker.
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(target, shown);
}

// Section headers, the backup device and the phone-data headers keep the page.
bool keepsPage(int kind)
{
    switch (kind) {
    case KindPlaylistsGroup:
    case KindPhotosGroup:
    case KindRecordingsGroup:
    case KindPhoneDataGroup:
    case KindBackupDevice:
    case KindSMSBackupsGroup:
    case KindContactsBackupsGroup:
    case KindCallListBackupsGroup:
        return true;
    default:
        return false;
    }
}

}  // namespace

// The pictures live in the application's objects, which tests link statically;
// the controller's hold the type icons of books and the smart playlist's icon.
static void initSkinPictures()
{
    // Q_INIT_RESOURCE must not be used inside a namespace, which is why this function is static
    // and stands outside the unnamed one above.
    Q_INIT_RESOURCE(mainwindow);
    Q_INIT_RESOURCE(controller);
}

// Must be called before the window is made, because the constructor reads the flag. The
// getting-started form has a hidden page of its own and gets the same choice; buildHiddenPages
// later asks it to make that page.
void MainWindow::setBuildHiddenPagesLate(bool late)
{
    buildHiddenPagesLate = late;
    GettingStartForm::setBuildHiddenPageLate(late);
}

// The order matters: setupUi makes the widgets and menus that the later steps use, and init picks
// the first page. The tree and the controller are connected after init, so these connections do
// not carry the signals that init emits.
MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent, Qt::WindowFlags())
{
    initSkinPictures();
    setupUi();
    // An early build comes before connectMenus, which then finds the pages built and wires the
    // phone-data commands itself. After a late build ensurePages does that wiring.
    if (!buildHiddenPagesLate)
        buildHiddenPages();
    init();
    DeviceModel::instance()->setParentWidget(this);

    connect(this, &MainWindow::curDisplayPage, m_frmDeviceTree, &DeviceTreeForm::onChangeButtonState);
    connect(m_frmDeviceTree, &DeviceTreeForm::fileDropped2VideoView, this, &MainWindow::onVideoViewFileDropped);
    connect(m_frmDeviceTree, &DeviceTreeForm::fileDropped2RingtoneView, this, &MainWindow::onRingtoneViewFileDropped);
    connect(this, &MainWindow::updateNodeDisplay, m_frmDeviceTree, &DeviceTreeForm::onUpdateNodeDisplay);
    connectToController();
    connectMenus();
}

MainWindow::~MainWindow() = default;

// An empty page in its place in the stack; its form comes with the page's build.
QWidget* MainWindow::addPage(const char* pageName, const char* layoutName)
{
    auto* page = new QWidget(m_stackedWidget);
    page->setObjectName(QLatin1String(pageName));
    // The layout has to be set here, since addForm later puts the form into whatever layout the
    // page has.
    tightLayout<QVBoxLayout>(page, layoutName);
    m_stackedWidget->addWidget(page);
    return page;
}

// Made inside its page: a form moved there later would have its style worked
// out again for every widget in it.
template <class Form> Form* MainWindow::addForm(QWidget* page, const char* formName)
{
    // Form can be any widget class whose constructor takes the parent alone. The page must come
    // from addPage, as its layout is used without a test.
    auto* form = new Form(page);
    form->setObjectName(QLatin1String(formName));
    page->layout()->addWidget(form);
    return form;
}

// Can be called as often as needed: the first call builds the forms and the others return at once.
// Slots that use a form call it before they touch the pointer.
void MainWindow::ensurePages()
{
    if (m_pagesBuilt)
        return;
    buildHiddenPages();
    // Qt runs the slots of a signal in the order they were connected. Linking again after the
    // build puts this window's slots behind any connection the new forms made to the same
    // controller signals.
    followController();
    connectPhoneDataView();
}

// The phone-data commands work through the track view, which a late build
// makes only after the menus are wired.
void MainWindow::connectPhoneDataView()
{
    // Needs both the track view and the phone-data object. The view comes from buildHiddenPages
    // and the object from connectMenus, so whichever of the two steps runs last leads to this
    // call.
    m_phoneData->setView(m_frmTracList);
    connect(m_frmTracList, &TrackView::onIPhoneTransferStartsignal, m_phoneData,
            &PhoneDataCommands::onPrepareIPhoneTransferStart);
    connect(m_frmTracList, &TrackView::onBackupStartsignal, m_phoneData, &PhoneDataCommands::onPrepareBackupStart);
}

// Never shown: the title bar users see is the frame's.
void MainWindow::addTitleFrame()
{
    m_frmTitle = new MainTitleFrame(centralWidget());
    m_frmTitle->setObjectName(QStringLiteral("frmTitle"));
    m_frmTitle->setFrameShape(QFrame::NoFrame);
    m_frmTitle->setFrameShadow(QFrame::Plain);
    m_frmTitle->hide();
    // The cast holds because setupUi gives the central widget a vertical box layout. Index 0 puts
    // the bar above the work zone; since it is hidden, it takes no room there.
    qobject_cast<QBoxLayout*>(centralWidget()->layout())->insertWidget(0, m_frmTitle);
}

void MainWindow::buildHiddenPages()
{
    // Set before anything is built, so that a call to ensurePages made during the build returns
    // instead of starting a second one.
    m_pagesBuilt = true;
    addTitleFrame();
    // Makes the page that the getting-started form left out if it was told to build late.
    m_frmGettingStart->ensureHiddenPage();
    m_frmDevicecapacity = addForm<DevicecapacityForm>(m_pgDeviceKinds, "frmDevicecapacity");
    m_frmTracList = addForm<TrackView>(m_pgDeviceData, "frmTracList");
    m_frmRipper = addForm<FfVideoForm>(m_pgRipperForm, "frmRipper");
    m_frmVideo = addForm<FfVideoForm>(m_pgVideoForm, "frmVideo");
    m_frmRingtoneMaker = addForm<RingtoneMakerForm>(m_pgRingtoneMaker, "frmRingtoneMaker");
    m_frmMyCache = addForm<MyCacheForm>(m_pgMyCache, "frmMyCache");

    m_frmDevicecapacity->pictureFolder =
        QDir::cleanPath(QStringLiteral("%1/device_ico").arg(ZuResourceMgr::instance()->productResourceRoot()));
    // Brings the buttons up to date once here, because the page changes that came before the build
    // skipped the view while its pointer was null.
    m_frmTracList->UpdateButtonStatus();
    const bool ringtoneProduct = ProductType == ProductRingtoneMaker;
    // Stored as the text 1 or 0 in a dynamic property, which a style sheet selector can match.
    m_frmRingtoneMaker->setProperty("RingtoneProduct", ringtoneProduct ? QStringLiteral("1") : QStringLiteral("0"));

    // One class serves both pages. The mode and the model given here are what make the first a
    // disc ripper and the second a converter.
    m_frmRipper->setDVDRipMode(true);
    m_frmVideo->setDVDRipMode(false);
    m_frmRipper->setFfVideoModel(DeviceModel::instance()->dvdRipModel());
    m_frmVideo->setFfVideoModel(DeviceModel::instance()->videoConverterModel());

    connect(m_frmTracList, &TrackView::playselection, m_frmDeviceTree, &DeviceTreeForm::onPlaySelection);
    // Both pages share the single preview player that belongs to the device tree, so starting and
    // stopping act on the same player whichever page asks.
    for (FfVideoForm* page : {m_frmRipper, m_frmVideo}) {
        connect(page, &FfVideoForm::startPlaySelection, m_frmDeviceTree->previewPlayer(),
                &PreviewPlayer::togglePlayState);
        connect(page, &FfVideoForm::stopPlaySelection, m_frmDeviceTree->previewPlayer(),
                &PreviewPlayer::toggleStopState);
    }
    // Commands for the two video pages arrive from the controller as numbers. The two slots
    // connected here turn each number into a call on the form.
    DeviceModel* controller = DeviceModel::instance();
    connect(controller, &DeviceModel::ferrySignal2VideoConverterForm, this,
            &MainWindow::onVideoConverterSignalProcessing);
    connect(controller, &DeviceModel::ferrySignal2DVDRipForm, this, &MainWindow::onDVDRipSignalProcessing);
    // The menus ask this window whether the current page can remove something, because only the
    // window holds the forms. The function captures this window, which owns the menus.
    m_menus->setPageRemovable([this](int kind) { return canRemoveOnPage(kind); });
    // These four actions go straight to the ringtone form and not through the controller, so they
    // can be connected only once that form exists.
    if (ProductType == ProductRingtoneMaker) {
        connect(m_menus->actionProperties, &QAction::triggered, m_frmRingtoneMaker, &RingtoneMakerForm::onActProperty);
        connect(m_menus->actionRenameRingtone, &QAction::triggered, m_frmRingtoneMaker,
                &RingtoneMakerForm::onActRename);
        connect(m_menus->actionRemoveRingtone, &QAction::triggered, m_frmRingtoneMaker,
                &RingtoneMakerForm::onActRemove);
        connect(m_menus->actionClearAllRingtone, &QAction::triggered, m_frmRingtoneMaker,
                &RingtoneMakerForm::onActRemoveAll);
    }
}

bool MainWindow::event(QEvent* event)
{
    // Queued, so that the painted window reaches the screen first.
    if (event->type() == QEvent::Paint && !m_painted) {
        // Set on the first paint whatever follows, so the build is queued at most once. If another
        // call builds the pages before the queued one runs, ensurePages finds the flag set and
        // does nothing.
        m_painted = true;
        if (!m_pagesBuilt)
            QMetaObject::invokeMethod(this, &MainWindow::ensurePages, Qt::QueuedConnection);
    }
    return QMainWindow::event(event);
}

// Makes everything that must exist before the first paint: the tree, the empty pages, the status
// line and the menus. Of the page forms only the getting-started one is made here; the others are
// left to buildHiddenPages.
void MainWindow::setupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("MainWindow"));
    resize(635, 452);

    auto* centralWidget = new QWidget(this);
    centralWidget->setObjectName(QStringLiteral("centralWidget"));
    auto* verticalLayout = tightLayout<QVBoxLayout>(centralWidget, "verticalLayout");

    m_frmWorkZone = new QFrame(centralWidget);
    m_frmWorkZone->setObjectName(QStringLiteral("frmWorkZone"));
    m_frmWorkZone->setMinimumSize(0, 0);
    auto* horizontalLayout = tightLayout<QHBoxLayout>(m_frmWorkZone, "horizontalLayout");

    m_frmDeviceTree = new DeviceTreeForm(m_frmWorkZone);
    m_frmDeviceTree->setObjectName(QStringLiteral("frmDeviceTree"));
    m_frmDeviceTree->setMinimumWidth(200);
    // Stretch 0 here against 1 for the view zone: when the window grows, the added width goes to
    // the pages and the tree keeps its own.
    horizontalLayout->addWidget(m_frmDeviceTree, 0);

    m_frmViewZone = new QFrame(m_frmWorkZone);
    m_frmViewZone->setObjectName(QStringLiteral("frmViewZone"));
    auto* verticalLayout2 = tightLayout<QVBoxLayout>(m_frmViewZone, "verticalLayout_2");
    m_stackedWidget = new QStackedWidget(m_frmViewZone);
    m_stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    verticalLayout2->addWidget(m_stackedWidget);
    horizontalLayout->addWidget(m_frmViewZone, 1);

    // The pages join the stack in this order, but they are shown by pointer, so no code here
    // depends on their index.
    m_pgGettingStart = addPage("pgGettingStart", "verticalLayout_3");
    m_frmGettingStart = addForm<GettingStartForm>(m_pgGettingStart, "frmGettingStart");
    m_pgDeviceKinds = addPage("pgDeviceKinds", "verticalLayout_4");
    m_pgDeviceData = addPage("pgDeviceData", "verticalLayout_5");
    m_pgRipperForm = addPage("pgRipperForm", "verticalLayout_9");
    m_pgVideoForm = addPage("pgVideoForm", "verticalLayout_6");
    m_pgRingtoneMaker = addPage("pgRingtoneMaker", "verticalLayout_7");
    m_pgMyCache = addPage("pgMyCache", "verticalLayout_8");
    verticalLayout->addWidget(m_frmWorkZone);

    m_frmStatusZone = new QFrame(centralWidget);
    m_frmStatusZone->setObjectName(QStringLiteral("frmStatusZone"));
    m_frmStatusZone->setMaximumHeight(30);
    auto* horizontalLayout3 = tightLayout<QHBoxLayout>(m_frmStatusZone, "horizontalLayout_3");
    auto* horizontalLayout2 = new QHBoxLayout;
    horizontalLayout2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalLayout2->setSpacing(6);
    m_lblDeviceoConnectedStateIco = new QLabel(m_frmStatusZone);
    m_lblDeviceoConnectedStateIco->setObjectName(QStringLiteral("lblDeviceoConnectedStateIco"));
    m_lblDeviceoConnectedStateIco->setFixedHeight(20);
    m_lblDeviceoDisconnectStateIco = new QLabel(m_frmStatusZone);
    m_lblDeviceoDisconnectStateIco->setObjectName(QStringLiteral("lblDeviceoDisconnectStateIco"));
    m_lblDeviceState = new QLabel(m_frmStatusZone);
    m_lblDeviceState->setObjectName(QStringLiteral("lblDeviceState"));
    m_lblDeviceState->setFixedHeight(20);
    horizontalLayout2->addWidget(m_lblDeviceoConnectedStateIco);
    horizontalLayout2->addWidget(m_lblDeviceoDisconnectStateIco);
    horizontalLayout2->addWidget(m_lblDeviceState);
    horizontalLayout3->addLayout(horizontalLayout2);
    // This spacer and the one after the info label share the free width, which holds that label
    // near the middle and pushes the size grip to the right edge.
    horizontalLayout3->addItem(new QSpacerItem(176, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_lblDeviceInfo = new QLabel(m_frmStatusZone);
    m_lblDeviceInfo->setObjectName(QStringLiteral("lblDeviceInfo"));
    horizontalLayout3->addWidget(m_lblDeviceInfo);
    horizontalLayout3->addItem(new QSpacerItem(175, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto* sizeGrip = new QSizeGrip(m_frmStatusZone);
    sizeGrip->setObjectName(QStringLiteral("sizeGrip"));
    horizontalLayout3->addWidget(sizeGrip);
    verticalLayout->addWidget(m_frmStatusZone);

    // From here on centralWidget() returns this widget; addTitleFrame relies on that and on its
    // layout.
    setCentralWidget(centralWidget);

    auto* bar = new QMenuBar(this);
    bar->setObjectName(QStringLiteral("menuBar"));
    bar->setGeometry(0, 0, 634, 21);
    setMenuBar(bar);
    // The menus are made before the texts are set and before any page is built, since
    // buildHiddenPages connects to their actions.
    m_menus = std::make_unique<MainWindowMenus>(bar, this);

    retranslateUi();
    // Matches slots named on_object_signal with child objects, so it has to run after the children
    // exist and have names. Forms built later are not covered by this call.
    QMetaObject::connectSlotsByName(this);
}

// Also puts the state label back to its text for no device. A caller that runs this while a device
// may be connected must call updateDeviceState afterwards, as changeEvent does.
void MainWindow::retranslateUi()
{
    setWindowTitle(tr("MainWindow"));
    m_lblDeviceoConnectedStateIco->setText(QStringLiteral("0"));
    m_lblDeviceoDisconnectStateIco->setText(QStringLiteral("0"));
    m_lblDeviceState->setText(tr("No device detected."));
}

// Brings up the first page and loads the file filter. The page goes through setCurrentPage, so the
// ringtone product gets its own page here instead of the getting-started one.
void MainWindow::init()
{
    emit MenuInputEditEnable(0);
    emit curDisplayPage(GettingStartPage);
    setCurrentPage(m_pgGettingStart);
    updateDeviceState();

    m_inputFilter = new FfFileInputFilter(this);
    // A missing or non-numeric parameter becomes 0, so set 0 is then asked for. Spaces around the
    // number do no harm: " 12 " gives 12.
    const int inputSet = ZuProductInfo::instance()->extendParam(QStringLiteral("input_set_id")).trimmed().toInt();
    m_inputFilter->loadFileInputFilterFromDB(ZuResourceMgr::instance()->profileFilePath(), inputSet);

    // Hidden only where it must be: showing it now would work out the style of
    // the whole pane before the window is placed in its frame.
    if (ProductType == ProductRingtoneMaker)
        m_frmDeviceTree->hide();
}

// Signals from this window to the controller are connected here once. They are kept apart from
// followController, which runs again after a late build and would otherwise connect them twice.
void MainWindow::connectToController()
{
    DeviceModel* model = DeviceModel::instance();
    connect(this, &MainWindow::updateTreeNodeText, model, &DeviceModel::updateNodeText);
    connect(this, &MainWindow::MenuInputEditEnable, model, &DeviceModel::MenuInputEditEnable);
    connect(this, &MainWindow::updateSubpartState, model, &DeviceModel::updateSubpartState);
    followController();
}

void MainWindow::followController()
{
    // Drops the links of the previous call first; without this each slot would run twice per
    // signal after the second call. On the first call the list is empty.
    for (const QMetaObject::Connection& link : std::as_const(m_controllerLinks))
        disconnect(link);
    DeviceModel* model = DeviceModel::instance();
    // A connection from the controller to this window that has to be renewed with the others
    // belongs in this list, because only the links stored here are dropped on the next call.
    m_controllerLinks = {
        connect(model, &DeviceModel::deviceAdding, this, &MainWindow::onBeginLoadingDevice),
        connect(model, &DeviceModel::deviceAdded, this, &MainWindow::onEndLoadingDevice),
        connect(model, &DeviceModel::deviceAddFail, this, &MainWindow::onEndLoadingDeviceForFail),
        connect(model, &DeviceModel::deviceAddNetWorkError, this, &MainWindow::onNetWorkError),
        connect(model, &DeviceModel::deviceAddHaveNewVersion, this, &MainWindow::onHaveNewVersion),
        connect(model, &DeviceModel::deviceAddNewViesionAutoUpdata, this, &MainWindow::onAddNewViesionAutoUpdata),
        connect(model, &DeviceModel::canNotInput, this, &MainWindow::onCanNotInput),
        connect(model, &DeviceModel::canNotDoctor, this, &MainWindow::onCanNotDoctor),
        connect(model, &DeviceModel::iTunesUpdateTip, this, &MainWindow::oniTunesUpdateTip),
        connect(model, &DeviceModel::AccessNetworkFail4ATHDev, this, &MainWindow::onOffNetworkTip),
        connect(model, &DeviceModel::deviceCanNotSupportDevice, this, &MainWindow::ondeviceCanNotSupportDevice),
        connect(model, &DeviceModel::deviceDeleted, this, &MainWindow::onDeviceDeleted),
        connect(model, &DeviceModel::deviceItemChanged, this, &MainWindow::onDeviceOrPlaylistChanged),
        connect(model, &DeviceModel::UpdateStatusInfo, this, &MainWindow::onUpdateStatusInfo),
        connect(model, &DeviceModel::updateContactStatusInfo, this, &MainWindow::onUpdateContactInfo),
        connect(model, &DeviceModel::deviceNeedRepair, this, &MainWindow::onDeviceNeedRepair),
        connect(model, &DeviceModel::MenuInputEditChanged, this, &MainWindow::MenuInputEditChanged),
    };
}

// Menus that depend on the current state are brought up to date when they are about to open, and
// the actions are connected once. It runs after setupUi, which makes the menus.
void MainWindow::connectMenus()
{
    DeviceModel* model = DeviceModel::instance();
    MainWindowMenus* m = m_menus.get();
    connect(m->menuFile, &QMenu::aboutToShow, this, &MainWindow::onMenuFileAboutToShow);
    connect(m->menuEdit, &QMenu::aboutToShow, this, &MainWindow::onMenuEditAboutToShow);
    connect(m->menuAction, &QMenu::aboutToShow, this, &MainWindow::onMenuActionAboutToShow);
    connect(m->menuAction4Epub, &QMenu::aboutToShow, this, &MainWindow::onMenuActionEpubAboutToShow);
    connect(m->menuTools, &QMenu::aboutToShow, this, &MainWindow::onMenuToolsAboutToShow);
    connect(m->menuLoadDVD, &QMenu::aboutToShow, this, &MainWindow::onMenuDVDAboutToShow);
    connect(m->menuLoadBluray, &QMenu::aboutToShow, this, &MainWindow::onMenuBDAboutToShow);
    connect(this, &MainWindow::loadDVDRomSignal, DeviceModel::instance(), &DeviceModel::on_LoadDVDRom);
    connect(this, &MainWindow::loadBDImplSignal, DeviceModel::instance(), &DeviceModel::on_LoadBDImpl);
    connect(m->menuRefreshDevice, &QMenu::aboutToShow, this, &MainWindow::onMenuRefreshDeviceAboutToShow);
    connect(m->menuEjectDevice, &QMenu::aboutToShow, this, &MainWindow::onMenuEjectDeviceAboutToShow);
    // The slot has two forms, so each connection names its own: this one receives the chosen
    // device's action, while the plain refresh action further down uses the one without a
    // parameter.
    connect(m->menuRefreshDevice, &QMenu::triggered, this, qOverload<QAction*>(&MainWindow::onRefreshDevice));
    connect(m->menuEjectDevice, &QMenu::triggered, this, &MainWindow::onRemoveDevice);
    connect(m->menuExportToPC, &QMenu::triggered, this, &MainWindow::ExportSelectTypeFile2PC);
    connect(m->menuExportToiTunes, &QMenu::triggered, this, &MainWindow::ExportSelectTypeFile2Itunes);
    connect(m->menuExportToDevices, &QMenu::triggered, this, &MainWindow::ExportSelectTypeFile2Dev);
    m_phoneData = new PhoneDataCommands(this);
    // The export menu has two listeners. ExportSelectTypeFile2PC passes over messages, contacts
    // and call lists, and this object receives the same action as well.
    connect(m->menuExportToPC, &QMenu::triggered, m_phoneData, &PhoneDataCommands::ExportIPHONES2PC);
    connect(m->menuBackupIPhones, &QMenu::triggered, m_phoneData, &PhoneDataCommands::BackupIPHONES);
    // True only after an early build. Otherwise there is no track view yet, and ensurePages makes
    // this connection once the view exists.
    if (m_pagesBuilt)
        connectPhoneDataView();

    // Pairs each action with the controller slot it calls directly. Several album actions share
    // the slot of their playlist counterpart: renaming an album and renaming a playlist both call
    // onPlaylistRename. Such a slot has to tell from the controller's own state what it works on,
    // as it gets no parameter.
    const struct
    {
        QAction* action;
        // The slots take no argument, so the checked flag that triggered carries is dropped.
        void (DeviceModel::*slot)();
    } commands[] = {
        {m->actionAddFiles, &DeviceModel::on_AddFile},
        {m->actionAddFolder, &DeviceModel::on_AddFolder},
        {m->actionDVDFolder, &DeviceModel::on_LoadDVDFolder},
        {m->actionIFOFiles, &DeviceModel::on_LoadDVDIfos},
        {m->actionBlurayFolder, &DeviceModel::on_LoadBDFolder},
        {m->actionPlay, &DeviceModel::on_Play},
        {m->actionNewPlaylist, &DeviceModel::onCreatePlaylist},
        {m->actionRenamePlaylist, &DeviceModel::onPlaylistRename},
        {m->actionDeletePlaylist, &DeviceModel::onDeletePlaylist},
        {m->actionDeletePlaylistAndTracks, &DeviceModel::onDeletePlaylistAndTracks},
        {m->actionNewAlbum, &DeviceModel::onCreateAlbum},
        {m->actionRenameAlbum, &DeviceModel::onPlaylistRename},
        {m->actionDeleteAlbum, &DeviceModel::onDeletePlaylist},
        {m->actionDeleteAlbumAndPhotos, &DeviceModel::onDeletePlaylistAndTracks},
        {m->actionEjectDevice, &DeviceModel::onRemoveCurDevice},
        {m->actionCheckSelected, &DeviceModel::onCheckSelected},
        {m->actionUncheckSelected, &DeviceModel::onUncheckSelected},
        {m->actionCheckAll, &DeviceModel::on_CheckAll},
        {m->actionUncheckAll, &DeviceModel::on_UnCheckAll},
        {m->actionDeleteSelected, &DeviceModel::on_DeleteSelected},
        {m->actionDeleteChecked, &DeviceModel::on_DeleteChecked},
        {m->actionSelectAll, &DeviceModel::on_SelectAll},
        {m->actionSelectInvert, &DeviceModel::on_SelectInvert},
        {m->actionID3Edit, &DeviceModel::on_ModifyID3Info},
        {m->actionAddToPlaylist, &DeviceModel::onAddSelected2Customplaylist},
        {m->actionMoveToPlaylist, &DeviceModel::onMoveSelected2Customplaylist},
        {m->actionCreatePlaylistWithSelected, &DeviceModel::onCreatePlaylistWithSelected},
        {m->actionAddToAlbum, &DeviceModel::onAddSelected2Customplaylist},
        {m->actionMoveToAlbum, &DeviceModel::onMoveSelected2Customplaylist},
        {m->actionCreateAlbumWithSelected, &DeviceModel::onCreatePlaylistWithSelected},
        {m->actionExportAllBooksToPC, &DeviceModel::ExportBooks2PC},
        {m->actionExportAllBooksToiTunes, &DeviceModel::ExportBooks2Itunes},
        {m->actionExportAllBooksToDevices, &DeviceModel::ExportBooks2Dev},
        {m->actionFindLostFiles, &DeviceModel::onFindLostFiles4CurDev},
        {m->actionFindLostFiles2, &DeviceModel::onFindLostFiles4CurDev},
    };
    for (const auto& command : commands)
        connect(command.action, &QAction::triggered, model, command.slot);
    connect(m->actionRefreshDevice, &QAction::triggered, this, qOverload<>(&MainWindow::onRefreshDevice));
    connect(m->actionFileFilter, &QAction::triggered, this, &MainWindow::fileFilterToggle);
    connect(m->actionPreferences, &QAction::triggered, this, &MainWindow::onPreferencesClicked);
    connect(m->actionDeleteKey, &QAction::triggered, this, &MainWindow::onDeleteAccel);
    connect(m->actionAddFilesKey, &QAction::triggered, this, &MainWindow::onAddFilesAccel);
    connect(m->actionSelectAllKey, &QAction::triggered, this, &MainWindow::onSelectAllAccel);
    // Closes the top-level window, which is the surrounding frame when this window is placed
    // inside one. Closing only this widget would leave the frame open.
    connect(m->actionQuit, &QAction::triggered, this, [this] { window()->close(); });
}

QString MainWindow::productResourceRoot() const
{
    return DeviceModel::instance()->productResourceRoot();
}

void MainWindow::setProductResourceRoot(const QString& root)
{
    DeviceModel::instance()->setProductResourceRoot(root);
}

// Null when no loading notice exists. The window keeps ownership, and the dialog may be deleted as
// soon as the loading ends, so the pointer should not be stored.
QDialog* MainWindow::loadingDialog() const
{
    return m_loadingDialog.data();
}

void MainWindow::setCurrentPage(QWidget* page)
{
    // The ringtone product has no other page.
    QWidget* shown = ProductType == ProductRingtoneMaker ? m_pgRingtoneMaker : page;
    // The getting-started form is made in setupUi, so that page can be shown without the rest. Any
    // other page needs its form, and in the ringtone product every call ends up here.
    if (shown != m_pgGettingStart)
        ensurePages();
    m_stackedWidget->setCurrentWidget(shown);
}

// Turns the input off, announces the code and then switches the stack, in that order. A page that
// has a list to search must turn the input on again after this call, or it stays off.
void MainWindow::showPage(int code, QWidget* page)
{
    emit MenuInputEditEnable(0);
    emit curDisplayPage(code);
    setCurrentPage(page);
}

// Takes the kind of the current node through several filters before it picks a page. Backups
// headers get an empty page, and kinds out of range or listed in keepsPage leave the stack as it
// is. The controller still hears of each kind, because updateSubpartState goes out before the
// filters.
void MainWindow::onDeviceOrPlaylistChanged()
{
    DeviceModel* model = DeviceModel::instance();
    const int kind = model->currentKind();
    emit updateSubpartState(kind);
    if (showsEmptyBackupPage(kind))
        return;
    // The range test relies on the numeric order of the kinds. A new kind that should show a page
    // has to lie between KindAllMedia and KindContacts2, both included, or it is ignored here.
    if (kind < KindAllMedia || kind > KindContacts2 || keepsPage(kind))
        return;
    // The getting-started page needs none of the pages built late; they set
    // their buttons when they are built.
    if (kind != KindTipDevice)
        ensurePages();

    switch (kind) {
    case KindTipDevice:
        showPage(GettingStartPage, m_pgGettingStart);
        updateDeviceState();
        // The track view may not exist yet on this path, as the getting-started kind skips
        // ensurePages above.
        if (m_frmTracList)
            m_frmTracList->UpdateButtonStatus();
        break;
    case KindAppleDevice:
        // If the current device is not an Apple device the cast gives null, and the capacity form
        // keeps the device it had.
        if (auto* device = qobject_cast<AppleDevice*>(model->currentDevice()))
            m_frmDevicecapacity->setDevice(device->iPod());
        showPage(DeviceKindsPage, m_pgDeviceKinds);
        updateDeviceState();
        m_frmTracList->UpdateButtonStatus();
        break;
    case KindCacheDevice:
    case KindCacheList:
        // The code announced is that of the cache page, but the stack shows the device-data page,
        // whose track view lists the cache's content.
        showPage(MyCachePage, m_pgDeviceData);
        // Undoes the switching off inside showPage, so it has to come after it. The same holds for
        // the default case.
        emit MenuInputEditEnable(1);
        break;
    case KindDVDRipPage:
        showPage(RipperPage, m_pgRipperForm);
        m_frmRipper->setViewFocus();
        showATINoticeOnce();
        break;
    case KindVideoConverterPage:
        showPage(VideoPage, m_pgVideoForm);
        m_frmVideo->setViewFocus();
        showATINoticeOnce();
        break;
    case KindRingtoneMakerPage:
        showPage(RingtoneMakerPage, m_pgRingtoneMaker);
        m_frmRingtoneMaker->setViewFocus();
        break;
    default:
        // Each kind that passed the filters and has no case of its own is shown as a list in the
        // track view.
        showPage(DeviceDataPage, m_pgDeviceData);
        emit MenuInputEditEnable(1);
        break;
    }
}

// A backups header shows its kind's page, empty, rather than whatever was
// shown before it, which would pass for its backups.
bool MainWindow::showsEmptyBackupPage(int kind)
{
    // Stays at -1 for a kind that is no backups header, which sends the caller on to its normal
    // handling. This needs the track view's page types to be zero or above.
    int type = -1;
    if (kind == KindSMSBackupsGroup)
        type = TrackView::Sms;
    else if (kind == KindContactsBackupsGroup)
        type = TrackView::Contacts;
    else if (kind == KindCallListBackupsGroup)
        type = TrackView::CallList;
    if (type < 0)
        return false;
    ensurePages();
    showPage(DeviceDataPage, m_pgDeviceData);
    // Called after the page is up. The true returned afterwards tells the caller that the node is
    // dealt with, so it neither picks another page nor runs keepsPage.
    m_frmTracList->showEmptyPhoneDataPage(type);
    return true;
}

// Shows a page by its code, where onDeviceOrPlaylistChanged starts from a node's kind. The steps
// match showPage, but are spelled out because the code is announced before it is checked: an
// unknown code still turns the input off and is announced, while the stack stays put. It gives the
// capacity form no device, so that form shows the one it had.
void MainWindow::onViewZoneDisplayPageChange(int code)
{
    if (code != GettingStartPage)
        ensurePages();
    emit MenuInputEditEnable(0);
    emit curDisplayPage(code);
    switch (code) {
    case GettingStartPage:
    case DeviceKindsPage:
        // Two codes share this branch because both pages need the device state and the buttons
        // brought up to date.
        setCurrentPage(code == GettingStartPage ? m_pgGettingStart : m_pgDeviceKinds);
        updateDeviceState();
        // Null when the getting-started page is asked for before the late build, which is the one
        // code that skips ensurePages.
        if (m_frmTracList)
            m_frmTracList->UpdateButtonStatus();
        break;
    case DeviceDataPage:
    case MyCachePage:
        setCurrentPage(m_pgDeviceData);
        emit MenuInputEditEnable(1);
        break;
    case RipperPage:
        setCurrentPage(m_pgRipperForm);
        m_frmRipper->setViewFocus();
        showATINoticeOnce();
        break;
    case VideoPage:
        setCurrentPage(m_pgVideoForm);
        m_frmVideo->setViewFocus();
        showATINoticeOnce();
        break;
    case RingtoneMakerPage:
        setCurrentPage(m_pgRingtoneMaker);
        m_frmRingtoneMaker->setViewFocus();
        break;
    default:
        break;
    }
}

// Files dropped on the tree's video node switch to that page first and are handed to its form
// last. If the graphics notice comes up, it blocks here, so the files are added only after it is
// closed.
void MainWindow::onVideoViewFileDropped(QStringList& files)
{
    ensurePages();
    showPage(VideoPage, m_pgVideoForm);
    m_frmVideo->setViewFocus();
    showATINoticeOnce();
    m_frmVideo->onFfVideoViewFileDropped(files);
}

void MainWindow::onRingtoneViewFileDropped(QStringList& files)
{
    ensurePages();
    showPage(RingtoneMakerPage, m_pgRingtoneMaker);
    m_frmRingtoneMaker->setViewFocus();
    m_frmRingtoneMaker->onFfVideoViewFileDropped(files);
}

// Carries out a controller command on the converter form. A code without a case is ignored, so a
// new command for this page needs its own case here.
void MainWindow::onVideoConverterSignalProcessing(qint32 code)
{
    if (!m_frmVideo)
        return;
    switch (code) {
    case CommandPlay:
        m_frmVideo->onActPlay();
        break;
    case CommandAddFile:
        m_frmVideo->onActAddVideo();
        break;
    case CommandAddFolder:
        m_frmVideo->onActAddFolder();
        break;
    case CommandSelectAll:
        m_frmVideo->onSelectAll();
        break;
    case CommandCheckAll:
        m_frmVideo->onActCheckAll();
        break;
    case CommandUnCheckAll:
        m_frmVideo->onActUncheckAll();
        break;
    case CommandDeleteSelected:
        m_frmVideo->onActRemove();
        break;
    default:
        break;
    }
}

// Counterpart of the slot above for the ripper form. It also knows the commands that load discs
// and folders and the cleanup after a conversion, but has no case for adding files or folders.
void MainWindow::onDVDRipSignalProcessing(qint32 code)
{
    if (!m_frmRipper)
        return;
    switch (code) {
    case CommandPlay:
        m_frmRipper->onActPlay();
        break;
    case CommandLoadDVDRom:
        m_frmRipper->onActLoadDVDRom();
        break;
    case CommandLoadDVDFolder:
        m_frmRipper->onActLoadDVDFolder();
        break;
    case CommandLoadDVDIfos:
        m_frmRipper->onActLoadDVDIfos();
        break;
    case CommandLoadBDImpl:
        m_frmRipper->onActLoadBDDisc();
        break;
    case CommandLoadBDFolder:
        m_frmRipper->onActLoadBDFolder();
        break;
    case CommandSelectAll:
        m_frmRipper->onSelectAll();
        break;
    case CommandCheckAll:
        m_frmRipper->onActCheckAll();
        break;
    case CommandUnCheckAll:
        m_frmRipper->onActUncheckAll();
        break;
    case CommandDeleteSelected:
        m_frmRipper->onActRemove();
        break;
    case CommandPostConvertCleanup:
        m_frmRipper->postConvertRemoveDiscItems();
        break;
    default:
        break;
    }
}

// Answers for the three pages that keep their own lists. A page not built yet has nothing to
// remove and gives false, as does any other kind. Both the menus and the delete key ask through
// here.
bool MainWindow::canRemoveOnPage(int kind) const
{
    if (kind == KindDVDRipPage)
        return m_frmRipper && m_frmRipper->isRemoveCanPerformed();
    if (kind == KindVideoConverterPage)
        return m_frmVideo && m_frmVideo->isRemoveCanPerformed();
    if (kind == KindRingtoneMakerPage)
        return m_frmRingtoneMaker && m_frmRingtoneMaker->isRemoveCanPerformed();
    return false;
}

void MainWindow::onDiscMoveComplete(uint deviceId)
{
    if (m_frmRipper)
        m_frmRipper->onDiscMoveComplete(deviceId);
    if (m_frmRingtoneMaker)
        m_frmRingtoneMaker->onDiscMoveComplete(deviceId);
}

void MainWindow::updateDeviceState()
{
    // Any count other than zero means connected, and exactly one of the two icon labels is asked
    // to show. The text is always set, so this also corrects the default that retranslateUi
    // writes.
    const bool connected = DeviceModel::instance()->deviceCount() != 0;
    m_lblDeviceState->setText(connected ? tr("Device connected.") : tr("No device detected."));
    ZuShowWithWindow::setShown(m_lblDeviceoConnectedStateIco, connected);
    ZuShowWithWindow::setShown(m_lblDeviceoDisconnectStateIco, !connected);
}

// Serves both the arrival of a device and the start of a refresh. A second start while the notice
// exists adds no other dialog, so one notice stands for all loadings under way.
void MainWindow::onBeginLoadingDevice()
{
    if (m_loadingDialog)
        return;
    m_loadingDialog = new ZuDialogContainer<LoadingDeviceDlg>(this, true);
    m_loadingDialog->setModal(true);
    // Shown without exec, so the slot returns and the loading can go on while the modal notice
    // blocks input to the window.
    m_loadingDialog->show();
}

// Closes the notice only when the controller has no loading left. With two devices loading, the
// end of the first leaves it up and the end of the second closes it. It does nothing if there is
// no notice, so every end and failure slot can call it.
void MainWindow::closeLoadingDialogWhenDone()
{
    if (!m_loadingDialog || DeviceModel::instance()->isDeviceLoading())
        return;
    m_loadingDialog->hide();
    // Deleted from the event loop, since this may run while the dialog is still handling an event.
    // The pointer is cleared at once, so a loading that starts before the deletion makes a notice
    // of its own.
    m_loadingDialog->deleteLater();
    m_loadingDialog = nullptr;
}

void MainWindow::onEndLoadingDevice()
{
    closeLoadingDialogWhenDone();
    updateDeviceState();
}

void MainWindow::onDeviceDeleted()
{
    updateDeviceState();
}

void MainWindow::showInformation(const QString& text)
{
    ZuMessageBox::information(this, tr("Information"), text, QDialogButtonBox::Ok, QDialogButtonBox::NoButton);
}

void MainWindow::onEndLoadingDeviceForFail()
{
    // The loading notice is closed and the state updated before the message comes up, so the modal
    // notice does not compete with it unless another device is still loading. The other failure
    // slots keep the same order.
    closeLoadingDialogWhenDone();
    updateDeviceState();
    showInformation(tr("Device load failed! Please try to fix it as below:<br>1.Please install the latest iTunes.<br>"
                       "2.Please restart the program to try again."));
}

void MainWindow::onNetWorkError()
{
    closeLoadingDialogWhenDone();
    updateDeviceState();
    const QString mail = ZuProductInfo::instance()->supportEMail();
    showInformation(
        tr("Connect to server failed. <br>Please check your computer connected to network or not, and the firewall "
           "prevented the program to network or not. <br>Then restart the program. <br>If still failed to connect, "
           "please contact our Support Team by:")
        + linkText(QStringLiteral("mailto:") + mail, mail) + QStringLiteral("."));
}

void MainWindow::onHaveNewVersion()
{
    closeLoadingDialogWhenDone();
    updateDeviceState();
    const QString url = ZuProductInfo::instance()->productUrl();
    // Only the company title goes through arg. The link is appended afterwards, so a percent sign
    // followed by a digit in the address is not taken for a marker.
    showInformation(tr("There is an update version of current program. Please free download it from %1 official "
                       "website to have more disabled functions due to iOS version limitation become enabled.")
                        .arg(ZuProductInfo::instance()->companyTitle(), 0, QLatin1Char(' '))
                    + QStringLiteral(" ") + linkText(url, url) + QStringLiteral("."));
}

void MainWindow::onAddNewViesionAutoUpdata()
{
    closeLoadingDialogWhenDone();
    updateDeviceState();
    showInformation(tr("The program has got update automatically, so some of disabled functions due to the iOS "
                       "version limitation become enabled."));
}

void MainWindow::ondeviceCanNotSupportDevice(QString text)
{
    // The signal brings a text, but the message is the same for every device.
    Q_UNUSED(text);
    closeLoadingDialogWhenDone();
    updateDeviceState();
    showInformation(tr("For the current iOS version of the device, the program does not support your device "
                       "temporarily."));
}

void MainWindow::onCanNotOutput()
{
    showInformation(tr("The IOS version of current device temporarily does not support Export function."));
}

void MainWindow::onCanNotInput()
{
    showInformation(tr("For the current iOS version of the device, the program does not support the editing "
                       "functions (import files, delete files, edit ID3 and Playlist) temporarily."));
}

void MainWindow::onCanNotDoctor()
{
    showInformation(tr("For the current iOS version of the device, the program does not support repairing function "
                       "temporarily."));
}

void MainWindow::oniTunesUpdateTip()
{
    showInformation(tr("For you to use the editing (Import,Delete,ID3 Edit,Playlist) functions of the current "
                       "device, you must update to a later version of iTunes."));
}

void MainWindow::onOffNetworkTip()
{
    showInformation(tr("iOS 5 and above device need network connection when writing files. Please ensure that you "
                       "have normal internet connectivity."));
}

void MainWindow::onDevLoadGuide()
{
    // Once the controller has counted an arrival the guide stays silent.
    if (DeviceModel::instance()->arrivalCount() > 0)
        return;
    showInformation(tr("No device detected! Please try to fix it as below:<br>1.Please install the latest iTunes.<br>"
                       "2.Please make sure device is connected to your computer.<br>3.Please restart the program to "
                       "try again."));
}

// The loading notice steps aside while the repair wizard or the notice that
// repair is not possible is up. Without a repair *repaired stays as the caller
// set it, so the device is shown but gets no permission to write.
void MainWindow::onDeviceNeedRepair(IIPod* iPod, DeviceDBStatus_st* status, bool* repaired)
{
    // Hidden and not closed, because the loading goes on once the repair is decided. The dialog
    // object stays the same, so the end of the loading still finds it.
    if (m_loadingDialog)
        m_loadingDialog->hide();
    RepairLauncher* launcher = RepairLauncher::instance();
    if (!launcher->available())
        onCanNotDoctor();
    else if (launcher->repairDamaged(this, iPod, status) && repaired)
        *repaired = true;
    // Tested again because a dialog shown in between runs an event loop, in which the loading may
    // have ended and the notice been dropped.
    if (m_loadingDialog)
        m_loadingDialog->show();
}

void MainWindow::onUpdateStatusInfo(QList<qint64>& values)
{
    // For a product without totals the label keeps its text, so nothing written there by
    // onUpdateContactInfo is overwritten.
    if (!StatusInfoText::showsTotals(ProductType))
        return;
    m_lblDeviceInfo->setText(StatusInfoText::totals(values, ProductType));
}

void MainWindow::onUpdateContactInfo(qint32 total, qint32 checked)
{
    m_lblDeviceInfo->setText(StatusInfoText::contacts(total, checked));
}

// The graphics-acceleration notice is considered once per run, the first
// time a video page comes up, whatever the outcome.
void MainWindow::showATINoticeOnce()
{
    if (m_atiNoticeCount > 0)
        return;
    // Counted before the rule is checked and before the dialog opens. While exec runs, events are
    // still handled, and a second video page coming up then must not open another notice.
    m_atiNoticeCount = 1;
    if (!ATINoticeRule::applies(ATINoticeRule::currentFacts()))
        return;
    ZuDialogContainer<ATISupportNotifyDlg> notice(this, true);
    notice.setWindowTitle(ZuProductInfo::instance()->productName());
    notice.exec();
}

void MainWindow::onRefreshDevice()
{
    // Does nothing when the current device is missing or is not an Apple device.
    if (auto* device = qobject_cast<AppleDevice*>(DeviceModel::instance()->currentDevice()))
        startDeviceRefresh(device);
}

// The action holds the device as a number; the refresh never reaches it
// unless it is still connected.
void MainWindow::onRefreshDevice(QAction* action)
{
    // The number is read back at 64 bits and narrowed to the pointer's width. The result must not
    // be used here, since the device may be gone by the time the entry is chosen; it is only
    // handed on.
    if (action)
        startDeviceRefresh(reinterpret_cast<AppleDevice*>(quintptr(action->data().toULongLong())));
}

void MainWindow::startDeviceRefresh(AppleDevice* device)
{
    auto* thread = new RefreshDeviceThread(DeviceModel::instance(), device);
    // Connected before the thread starts, so the begin signal cannot be missed. Signals emitted on
    // the worker thread are queued to the window's thread, where the dialog and labels may be
    // touched.
    connect(thread, &RefreshDeviceThread::beginRefreshDevice, this, &MainWindow::onBeginLoadingDevice);
    connect(thread, &RefreshDeviceThread::endRefreshDevice, this, &MainWindow::onEndLoadingDevice);
    thread->start(QThread::InheritPriority);
}

void MainWindow::onMenuFileAboutToShow()
{
    m_menus->updateFileMenu();
    // Set after the general update, so the ringtone page has the last word on this action. It is
    // off while that page is not built.
    m_menus->actionProperties->setEnabled(m_frmRingtoneMaker && m_frmRingtoneMaker->isPropertyCanPerformed());
}

void MainWindow::onMenuEditAboutToShow()
{
    m_menus->updateEditMenu();
    // May be null before the late build; each test below then turns its action off.
    const RingtoneMakerForm* page = m_frmRingtoneMaker;
    m_menus->actionRemoveRingtone->setEnabled(page && page->isRemoveCanPerformed());
    m_menus->actionClearAllRingtone->setEnabled(page && page->itemCount() > 0);
    m_menus->actionRenameRingtone->setEnabled(page && page->isRenameCanPerformed());
}

void MainWindow::onMenuActionAboutToShow()
{
    m_menus->updateActionMenu();
}

void MainWindow::onMenuActionEpubAboutToShow()
{
    m_menus->updateActionEpubMenu();
}

void MainWindow::onMenuToolsAboutToShow()
{
    // The filter action takes its state from the track view, so opening this menu forces the build
    // if it has not happened yet.
    ensurePages();
    m_menus->updateToolsMenu();
    m_frmTracList->updateFileFilterAction(m_menus->actionFileFilter);
}

void MainWindow::onMenuDVDAboutToShow()
{
    // The list is filled anew each time the menu opens, so a drive that came or went is noticed.
    // The entries are connected on every opening too, so they must be new ones: an entry kept from
    // before would be connected twice and load twice.
    m_menus->fillDriveMenu(m_menus->menuLoadDVD, &m_dvdDriveActions, m_menus->actionDVDFolder, false);
    for (QAction* entry : std::as_const(m_dvdDriveActions))
        connect(entry, &QAction::triggered, this, &MainWindow::onActLoadDVDRom);
}

void MainWindow::onMenuBDAboutToShow()
{
    m_menus->fillDriveMenu(m_menus->menuLoadBluray, &m_bdDriveActions, m_menus->actionBlurayFolder, true);
    for (QAction* entry : std::as_const(m_bdDriveActions))
        connect(entry, &QAction::triggered, this, &MainWindow::onActLoadBDDisc);
}

void MainWindow::onActLoadDVDRom()
{
    // The drive travels as the data of the action that sent the signal, so this slot works only
    // when it is triggered by one. A direct call finds no sender, gets an empty drive and returns.
    auto* entry = qobject_cast<QAction*>(sender());
    const QString drive = entry ? entry->data().toString() : QString();
    if (drive.isEmpty())
        return;
    ensurePages();
    // The drive is stored in the forms before the signal goes out, because the controller's slot
    // takes no parameter and the ripper's load command, onActLoadDVDRom, gets none either.
    m_frmRipper->setDVDRomDrive(drive);
    m_frmVideo->setDVDRomDrive(drive);
    m_frmRingtoneMaker->setDVDRomDrive(drive);
    emit loadDVDRomSignal();
}

void MainWindow::onActLoadBDDisc()
{
    auto* entry = qobject_cast<QAction*>(sender());
    const QString drive = entry ? entry->data().toString() : QString();
    if (drive.isEmpty())
        return;
    ensurePages();
    // Same order as for DVDs, except that the ringtone form is not given a Blu-ray drive.
    m_frmRipper->setBDDiscDrive(drive);
    m_frmVideo->setBDDiscDrive(drive);
    emit loadBDImplSignal();
}

void MainWindow::onMenuRefreshDeviceAboutToShow()
{
    DeviceMenu::fill(m_menus->menuRefreshDevice, nullptr);
}

void MainWindow::onMenuEjectDeviceAboutToShow()
{
    DeviceMenu::fill(m_menus->menuEjectDevice, nullptr);
}

void MainWindow::onRemoveDevice(QAction* action)
{
    // An entry that yields no device is ignored.
    if (AppleDevice* device = DeviceMenu::deviceOf(action))
        DeviceModel::instance()->removeDevice(device);
}

void MainWindow::ExportSelectTypeFile2PC(QAction* action)
{
    const int code = MainWindowMenus::entryCode(action);
    // The entry for all files is tested first, as it has a code of its own. Other codes are kinds
    // and must be above zero. Messages, contacts and call lists are left out here, because the
    // phone-data commands listen to the same menu.
    if (code == MainWindowMenus::AllFilesEntry)
        DeviceModel::instance()->onExportAllType2PC();
    else if (code > 0 && code != KindSMS && code != KindContacts && code != KindCallList)
        DeviceModel::instance()->onExportSelectType2PC(code);
}

void MainWindow::ExportSelectTypeFile2Itunes(QAction* action)
{
    const int code = MainWindowMenus::entryCode(action);
    // Same scheme as the export to the computer, but without the exception for phone data: any
    // code above zero goes to the controller.
    if (code == MainWindowMenus::AllFilesEntry)
        DeviceModel::instance()->onExportAllType2iTunes();
    else if (code > 0)
        DeviceModel::instance()->onExportSelectType2iTunes(code);
}

void MainWindow::ExportSelectTypeFile2Dev(QAction* action)
{
    const int code = MainWindowMenus::entryCode(action);
    // As for iTunes, zero and negative codes do nothing.
    if (code == MainWindowMenus::AllFilesEntry)
        DeviceModel::instance()->onExportAllType2Dev();
    else if (code > 0)
        DeviceModel::instance()->onExportSelectType2Dev(code);
}

void MainWindow::MenuInputEditChanged(QString text, int range)
{
    ensurePages();
    // Spaces around the text are removed, so " abc " searches for "abc", and a text of spaces
    // alone reaches the view as an empty one.
    m_frmTracList->searchTracks(text.trimmed(), range);
}

void MainWindow::fileFilterToggle()
{
    ensurePages();
    m_frmTracList->toggleFileFilter();
}

void MainWindow::onPreferencesClicked()
{
    ZuDialogContainer<preferencesdlg> frame(this, true);
    frame.contentWidget()->loadPreferences();
    // Copied before the dialog runs, because the dialog can change the preferences in place. The
    // copy is compared with the new value after it closes.
    const QString backupFolder = currentPreferences.backupDirectory;
    const int result = frame.exec();
    // Sent after a cancelled dialog as well as an accepted one.
    emit updateNodeDisplay();
    DeviceModel* model = DeviceModel::instance();
    if (result == QDialog::Accepted) {
        // The dialog writes the acceleration switches straight to the settings.
        if (m_frmRipper)
            m_frmRipper->onUpdateCudaState();
        if (m_frmVideo)
            m_frmVideo->onUpdateCudaState();
        model->applyPreferences();
    }
    // Kept apart from the accepted case: the backup nodes are rebuilt whenever the folder differs
    // from the copy, and left alone when it is unchanged, even if other preferences were applied.
    if (currentPreferences.backupDirectory != backupFolder)
        model->onUpdateBackupNodes(currentPreferences.backupDirectory);
}

void MainWindow::onDeleteAccel()
{
    bool selected = false;
    bool checked = false;
    // The question below may be about a form's list. An unbuilt form would answer that nothing can
    // be removed, so the pages are built first.
    ensurePages();
    // Fills both flags, using the same page test as the menus. The key removes selected items
    // only, so the checked flag is not looked at.
    MainWindowMenus::deleteAbility(selected, checked, [this](int kind) { return canRemoveOnPage(kind); });
    if (selected)
        DeviceModel::instance()->on_DeleteSelected();
}

void MainWindow::onAddFilesAccel()
{
    // The key can be pressed without the menu ever having been opened, so its actions are brought
    // up to date first. The state tested next would otherwise be the one from the last opening.
    m_menus->updateFileMenu();
    if (m_menus->actionAddFiles->isEnabled() && m_menus->actionAddFiles->isVisible())
        m_menus->actionAddFiles->trigger();
}

void MainWindow::onSelectAllAccel()
{
    m_menus->updateEditMenu();
    // The menu itself must be visible too: an action can count as visible while the whole edit
    // menu is hidden for the current page.
    if (m_menus->actionSelectAll->isEnabled() && m_menus->actionSelectAll->isVisible()
        && m_menus->menuEdit->menuAction()->isVisible())
        m_menus->actionSelectAll->trigger();
}

void MainWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        // The order matters: retranslateUi resets the state label to its text for no device, and
        // updateDeviceState at the end puts the true state back in the new language.
        retranslateUi();
        m_menus->retranslate();
        emit updateTreeNodeText();
        updateDeviceState();
    }
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    QMainWindow::closeEvent(event);
}
