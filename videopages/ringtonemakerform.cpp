// The ringtone maker page: its widgets and product layout, the loaders, the
// context menu, the controller's commands and the ringtone manager.
#include "videopages/ringtonemakerform.h"

#include <QAction>
#include <QCursor>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMenu>
#include <QShowEvent>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

#include "fffileinputfilter.h"
#include "ffvideomodel.h"
#include "ffvideomodelitem.h"
#include "ffvideoview.h"
#include "formparts.h"
#include "presetrymodel.h"
#include "zucontainers.h"
#include "zuproductinfo.h"
#include "zuresourcemgr.h"

#include "core/controller/devicemodel.h"
#include "core/devices/appledevice.h"
#include "core/devices/deviceitemkind.h"
#include "core/services/userprompter.h"
#include "core/settings/productswitches.h"
#include "core/settings/producttype.h"
#include "tracks/bshorttoolbarform.h"
#include "tracks/trackdisplaycustomstyle.h"
#include "videopages/gettingstartedfrm.h"
#include "videopages/managerringtonedlg.h"
#include "videopages/optiondialog.h"
#include "videopages/ringtoneeditorform.h"
#include "videopages/ringtonetoolbarform.h"
#include "videopages/videolistactions.h"

namespace {

// Profile 35 of group 1 of profile set 1: "iPhone Ringtone (*.m4r)".
constexpr int kRingtoneProfileSet = 1;
constexpr int kRingtoneGroup = 1;
constexpr int kRingtoneProfile = 35;

// Product parameters are text. Anything that is not a number becomes 0, so a test such as "== 1"
// fails for an empty entry, while " 1 " still passes after trimming.
int productNumber(const char* key)
{
    return ZuProductInfo::instance()->extendParam(QLatin1String(key)).trimmed().toInt();
}

// The button belongs to the parent widget, and the layout only places it. The object name is what
// style sheets and findChild go by.
QToolButton* addToolButton(QWidget* parent, QBoxLayout* layout, const char* name)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    layout->addWidget(button);
    return button;
}

// Decides between the two forms of the page: the ringtone product has the manager button, the
// getting-started page and its own tool bar, and other products have the short tool bar. init(),
// refreshButtons() and showContentFor() all depend on it.
bool ringtoneProduct()
{
    return ProductType == ProductRingtoneMaker;
}

}  // namespace

// The order matters: setupUi() creates the widgets that the rest dereferences, createMenus()
// attaches menus to its buttons, and init() comes last because it passes m_model to the editor.
RingtoneMakerForm::RingtoneMakerForm(QWidget* parent)
    : QFrame(parent)
{
    setupUi();
    ui.frmBottomToolBar->setRingtoneMode();
    // Lets eventFilter() see the view's key presses, which is how the Delete key removes rows.
    ui.ffVideoView->installEventFilter(this);
    ui.ffVideoView->setAlternatingRowColors(true);
    // Created after the view, so that it goes after the view does.
    auto* style = new TrackDisplayCustomStyle;
    // QWidget::setStyle takes no ownership, so the page is made the parent that deletes the style.
    style->setParent(this);
    ui.ffVideoView->setStyle(style);

    connect(ui.btnAddFiles, &QToolButton::clicked, this, &RingtoneMakerForm::onActAddVideo);
    connect(ui.btnLoadDVD, &QToolButton::clicked, this, &RingtoneMakerForm::onBtnLoadDVDClick);
    connect(ui.btnRemove, &QToolButton::clicked, this, &RingtoneMakerForm::onActRemove);
    connect(ui.btnManager, &QToolButton::clicked, this, &RingtoneMakerForm::onBtnManagerClick);
    createMenus();
    chooseViewMode();

    // Each source is loaded with the same ringtone profile, so a column to show or choose one has
    // no use here.
    ui.ffVideoView->hideProfileColumn();
    ui.ffVideoView->hideOperationColumn();
    // The list comes from the controller and may be null, which is why the methods below test
    // m_model before they use it.
    m_model = DeviceModel::instance()->ringtoneMakerModel();
    if (m_model) {
        ui.ffVideoView->setModel(m_model);
        m_model->setFfVideoView(ui.ffVideoView);
        ui.ffVideoView->setRootIsDecorated(true);
        // The widths in the table are for a zoom of 1. At a zoom of 1.5 the name column becomes
        // 300 wide and the duration column 156.
        const double zoom = ZuResourceMgr::getZoomDPI();
        const std::pair<const char*, int> widths[] = {{FfVideoModelItem::ffvideo_column_name, 200},
                                                      {FfVideoModelItem::ffvideo_column_duration, 104},
                                                      {FfVideoModelItem::ffvideo_column_trimmed_length, 104},
                                                      {FfVideoModelItem::ffvideo_column_output, 180}};
        for (const auto& [key, width] : widths) {
            const int column = m_model->keyColumn(key);
            // A negative column means that the list has no column for that key, and the width is
            // then skipped.
            if (column >= 0)
                ui.ffVideoView->setColumnWidth(column, int(width * zoom));
        }
        connect(m_model, &QAbstractItemModel::dataChanged, this, &RingtoneMakerForm::onModeldataChanged);
        connect(m_model, &QAbstractItemModel::rowsInserted, this, &RingtoneMakerForm::onModelRowsInserted);
        connect(m_model, &QAbstractItemModel::rowsRemoved, this, &RingtoneMakerForm::onModelRowsRemoved);
        connect(m_model, &QAbstractItemModel::modelReset, this, &RingtoneMakerForm::onModelReset);
        connect(m_model, &FfVideoModel::filesAppended, this, &RingtoneMakerForm::onFilesAppended);
        // A failed load drops the folder waiting to be remembered; otherwise the next files to
        // come in would store it as the last used folder.
        connect(m_model, &FfVideoModel::loadFileFailed, this, [this] { m_pendingFolder.clear(); });
    }
    ui.ffVideoView->setAcceptDrops(true);
    connect(ui.ffVideoView, &FfVideoView::selectedItemsChanged, this,
            &RingtoneMakerForm::onFfVideoViewSelectedItemsChanged);
    connect(ui.ffVideoView, &FfVideoView::fileDropped, this, &RingtoneMakerForm::onFfVideoViewFileDropped);
    connect(ui.ffVideoView, &QWidget::customContextMenuRequested, this, &RingtoneMakerForm::onFfVideoViewContextMenu);
    // The editor is not connected to the view directly. The page first reduces the selection to a
    // single index in onFfVideoViewSelectedItemsChanged and passes that on through this signal.
    connect(this, &RingtoneMakerForm::currentItemChanged, ui.frmEditor, &RingtoneEditorForm::SelectedItemsChanged);
    DeviceModel* controller = DeviceModel::instance();
    connect(controller, &DeviceModel::ferrySignal2RingtoneMakerForm, this, &RingtoneMakerForm::onSignalProcessing);
    connect(controller, &DeviceModel::ConvertShowup, this, &RingtoneMakerForm::onNotifyConvertState);
    // These two form a pair around a page switch: the preview is stopped before the change, and
    // the editor gets its source again after it.
    connect(controller, &DeviceModel::deviceItemChanged, this, &RingtoneMakerForm::prepareViewWhenShow);
    connect(controller, &DeviceModel::deviceItemBeforeChange, this, &RingtoneMakerForm::processViewWhenHide);
    // The short tool bar's to-device button follows the devices.
    connect(controller, &DeviceModel::deviceAdded, this, &RingtoneMakerForm::refreshButtons);
    connect(controller, &DeviceModel::deviceDeleted, this, &RingtoneMakerForm::refreshButtons);

    refreshButtons();
    init();
}

RingtoneMakerForm::~RingtoneMakerForm()
{
    // The list is the controller's and outlives the page: it keeps no pointer
    // to the catalogue and the filter that go with the page.
    if (m_model && m_profileModel && m_model->profileModel() == m_profileModel) {
        // This body runs before QObject deletes the page's children, so both objects still exist
        // here. If the list has meanwhile been given another profile model, neither of its
        // pointers is touched.
        m_model->setProfileModel(nullptr);
        m_model->setFileInputFilter(nullptr);
    }
}

// The order of the addWidget calls on the outer layout is the order on screen: top buttons, list
// or getting-started page, editor, and then the two bottom bars, of which init() shows one.
void RingtoneMakerForm::setupUi()
{
    // A name that was set before this call is kept, so that style rules written for it still
    // match.
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("RingtoneMakerForm"));
    resize(655, 428);
    setFocusPolicy(Qt::StrongFocus);
    auto* outer = tightLayout<QVBoxLayout>(this, "verticalLayout_4");

    ui.frmTopToolBar = new QFrame(this);
    ui.frmTopToolBar->setObjectName(QStringLiteral("frmTopToolBar"));
    auto* top = new QHBoxLayout(ui.frmTopToolBar);
    top->setObjectName(QStringLiteral("horizontalLayout"));
    // This spacer and its twin after the last button expand equally and so keep the four buttons
    // centred.
    top->addItem(new QSpacerItem(0, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    ui.btnAddFiles = addToolButton(ui.frmTopToolBar, top, "btnAddFiles");
    ui.btnLoadDVD = addToolButton(ui.frmTopToolBar, top, "btnLoadDVD");
    ui.btnRemove = addToolButton(ui.frmTopToolBar, top, "btnRemove");
    ui.btnManager = addToolButton(ui.frmTopToolBar, top, "btnManager");
    top->addItem(new QSpacerItem(0, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    outer->addWidget(ui.frmTopToolBar);

    ui.stackedWidget = new QStackedWidget(this);
    ui.stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    // The page is created without a parent; addWidget() on the stack takes it over further down.
    ui.pageView = new QWidget;
    ui.pageView->setObjectName(QStringLiteral("pageView"));
    auto* pageLayout = tightLayout<QHBoxLayout>(ui.pageView, "horizontalLayout_4");
    ui.frmVideoView = new QFrame(ui.pageView);
    ui.frmVideoView->setObjectName(QStringLiteral("frmVideoView"));
    auto* viewLayout = tightLayout<QVBoxLayout>(ui.frmVideoView, "verticalLayout_2");
    ui.ffVideoView = new FfVideoView(ui.frmVideoView);
    ui.ffVideoView->setObjectName(QStringLiteral("ffVideoView"));
    ui.ffVideoView->setFrameShape(QFrame::NoFrame);
    ui.ffVideoView->setFrameShadow(QFrame::Plain);
    // With this policy Qt emits customContextMenuRequested, which the constructor connects,
    // instead of calling the view's own context menu handler.
    ui.ffVideoView->setContextMenuPolicy(Qt::CustomContextMenu);
    viewLayout->addWidget(ui.ffVideoView);
    pageLayout->addWidget(ui.frmVideoView);
    ui.stackedWidget->addWidget(ui.pageView);
    ui.pageGettingStarted = new QWidget;
    ui.pageGettingStarted->setObjectName(QStringLiteral("pageGettingStarted"));
    auto* startLayout = tightLayout<QHBoxLayout>(ui.pageGettingStarted, "horizontalLayout_3");
    ui.frmGettingStarted = new GettingStartedFrm(ui.pageGettingStarted);
    ui.frmGettingStarted->setObjectName(QStringLiteral("frmGettingStarted"));
    ui.frmGettingStarted->setContextMenuPolicy(Qt::CustomContextMenu);
    startLayout->addWidget(ui.frmGettingStarted);
    ui.stackedWidget->addWidget(ui.pageGettingStarted);
    // The stretch of 1 gives the spare height to the stack, while the editor and the tool bars,
    // added without a stretch, keep to the height they ask for.
    outer->addWidget(ui.stackedWidget, 1);

    ui.frmEditor = new RingtoneEditorForm(this);
    ui.frmEditor->setObjectName(QStringLiteral("frmEditor"));
    outer->addWidget(ui.frmEditor);
    ui.frmRingtoneMakerToolBar = new RingtoneToolbarForm(this);
    ui.frmRingtoneMakerToolBar->setObjectName(QStringLiteral("frmRingtoneMakerToolBar"));
    outer->addWidget(ui.frmRingtoneMakerToolBar);
    ui.frmBottomToolBar = new BShortToolBarForm(this);
    ui.frmBottomToolBar->setObjectName(QStringLiteral("frmBottomToolBar"));
    outer->addWidget(ui.frmBottomToolBar);
    retranslateUi();
}

// Sets texts only, so it can run again at each language change. The four buttons must exist by
// then, which is why setupUi() calls it at its end.
void RingtoneMakerForm::retranslateUi()
{
    ui.btnAddFiles->setText(tr("Add File(s)"));
    ui.btnAddFiles->setToolTip(tr("Add file(s)"));
    ui.btnLoadDVD->setText(tr("Load DVD"));
    ui.btnLoadDVD->setToolTip(tr("Load DVD"));
    ui.btnRemove->setText(tr("Remove"));
    ui.btnRemove->setToolTip(tr("Delete selected file(s)"));
    ui.btnManager->setText(tr("Manage Ringtone"));
    ui.btnManager->setToolTip(tr("Manage Ringtone"));
}

// The drive menu and the four actions belong to the page and are shared: the button menus show
// them, and so does the context menu. They therefore outlive each context menu that
// buildContextMenu() deletes.
void RingtoneMakerForm::createMenus()
{
    menuLoadDVDRom = new QMenu(this);
    menuLoadDVDRom->setObjectName(QStringLiteral("menuLoadDVDRom"));
    // The drive entries are filled in each time the menu opens, so they can follow the drives
    // present at that moment.
    connect(menuLoadDVDRom, &QMenu::aboutToShow, this, &RingtoneMakerForm::onLoadDVDMenuAboutToShow);
    actLoadDVDFolder = new QAction(this);
    actLoadDVDIfos = new QAction(this);
    connect(actLoadDVDFolder, &QAction::triggered, this, &RingtoneMakerForm::onActLoadDVDFolder);
    connect(actLoadDVDIfos, &QAction::triggered, this, &RingtoneMakerForm::onActLoadDVDIfos);
    auto* discMenu = new QMenu(this);
    discMenu->setObjectName(QStringLiteral("loadDVDMenu"));
    discMenu->addMenu(menuLoadDVDRom);
    discMenu->addAction(actLoadDVDFolder);
    discMenu->addAction(actLoadDVDIfos);
    ui.btnLoadDVD->setMenu(discMenu);
    // In this mode only the arrow opens the menu. A click on the button itself still emits clicked
    // and runs onBtnLoadDVDClick.
    ui.btnLoadDVD->setPopupMode(QToolButton::MenuButtonPopup);

    actAddFiles = new QAction(this);
    actAddFolder = new QAction(this);
    connect(actAddFiles, &QAction::triggered, this, &RingtoneMakerForm::onActAddVideo);
    connect(actAddFolder, &QAction::triggered, this, &RingtoneMakerForm::onActAddFolder);
    auto* addMenu = new QMenu(this);
    addMenu->setObjectName(QStringLiteral("addMenu"));
    addMenu->addAction(actAddFiles);
    addMenu->addAction(actAddFolder);
    ui.btnAddFiles->setMenu(addMenu);
    ui.btnAddFiles->setPopupMode(QToolButton::MenuButtonPopup);
    retranslateMenus();
}

// The remaining context menu texts need no update here, because buildContextMenu() translates them
// afresh for each request.
void RingtoneMakerForm::retranslateMenus()
{
    menuLoadDVDRom->setTitle(tr("Load DVD Rom"));
    actLoadDVDFolder->setText(tr("Load DVD Folder"));
    actLoadDVDIfos->setText(tr("Load IFO Files"));
    actAddFiles->setText(tr("Add File(s)..."));
    actAddFolder->setText(tr("Add Folder..."));
}

void RingtoneMakerForm::chooseViewMode()
{
    VideoListActions::chooseViewMode(ui.ffVideoView);
}

// Sets up the differences between the ringtone product and the others. It makes connections, so it
// must run once only; a second call would make the slots run twice for each signal.
void RingtoneMakerForm::init()
{
    const bool product = ringtoneProduct();
    ui.btnManager->setVisible(product);
    // The flag is stored as text in a dynamic property, where a style sheet can select on it, as
    // in [RingtoneProduct="1"].
    const QString flag = product ? QStringLiteral("1") : QStringLiteral("0");
    for (QWidget* frame :
         std::initializer_list<QWidget*> {ui.frmTopToolBar, ui.frmVideoView, ui.frmEditor, ui.frmGettingStarted})
        frame->setProperty("RingtoneProduct", flag);
    if (product) {
        connect(ui.frmRingtoneMakerToolBar, &RingtoneToolbarForm::deviceListChanged, this,
                &RingtoneMakerForm::onUpdateManagerBtn);
        // While the list is empty this page covers the view, so it must accept drops and offer the
        // context menu itself, through the same slots as the view.
        ui.frmGettingStarted->setAcceptDrops(true);
        ui.frmGettingStarted->setStyleSheet(
            QStringLiteral("QFrame#frmGettingStarted{border-image: url(%1/getting_start_bg_ringtone.png);}")
                .arg(ZuResourceMgr::instance()->productResourceRoot()));
        ui.frmGettingStarted->setRingtoneMode();
        connect(ui.frmGettingStarted, &GettingStartedFrm::fileDropped, this,
                &RingtoneMakerForm::onFfVideoViewFileDropped);
        connect(ui.frmGettingStarted, &QWidget::customContextMenuRequested, this,
                &RingtoneMakerForm::onFfVideoViewContextMenu);
    }
    // The two bars share the place below the editor, and exactly one of them is meant to be seen.
    ui.frmBottomToolBar->setVisible(!product);
    ui.frmRingtoneMakerToolBar->setVisible(product);
    showContentFor();
    ui.frmEditor->setFfVideoModel(m_model);
    refreshButtons();
}

// Builds the profile catalogue and the file filter on first need, from showEvent() or from a
// loader, whichever comes first. Later calls return at once, so callers need not check.
void RingtoneMakerForm::setUpProfiles()
{
    if (m_profileModel)
        return;
    ZuResourceMgr* resources = ZuResourceMgr::instance();
    m_profileModel = new PresetryModel(this);
    m_profileModel->loadProfileFromDB(resources->profileFilePath(), kRingtoneProfileSet, resources->profileIconsPath(),
                                      resources->profileUserGroupFilePath(),
                                      resources->profileRecentUsedGroupFilePath());
    m_profileModel->setDefaultIndex(m_profileModel->indexByGroupIDAndProfileID(kRingtoneGroup, kRingtoneProfile));
    m_inputFilter = new FfFileInputFilter(this);
    m_inputFilter->loadFileInputFilterFromDB(resources->profileFilePath(), productNumber("input_set_id"));
    // Without a list the catalogue is still built, so ringtoneProfileIndex() has a model to ask in
    // either case.
    if (m_model) {
        m_model->setProfileModel(m_profileModel);
        m_model->setFileInputFilter(m_inputFilter);
    }
}

// Makes sure the catalogue exists before looking up the fixed profile, so a loader can be used
// before the page has ever been shown.
QModelIndex RingtoneMakerForm::ringtoneProfileIndex()
{
    setUpProfiles();
    return m_profileModel->indexByGroupIDAndProfileID(kRingtoneGroup, kRingtoneProfile);
}

void RingtoneMakerForm::setViewFocus()
{
    ui.ffVideoView->setFocus(Qt::OtherFocusReason);
}

// rowCount() without a parent counts top-level rows only: a disc with five rows beneath it counts
// as one.
int RingtoneMakerForm::itemCount() const
{
    return m_model ? m_model->rowCount() : 0;
}

bool RingtoneMakerForm::isRemoveCanPerformed() const
{
    return m_model && m_model->isRemoveCanPerformed(ui.ffVideoView->selectedItems());
}

// Gives null for an empty selection, for several rows and without a list, so callers need only the
// one test.
FfVideoModelItem* RingtoneMakerForm::selectedItem() const
{
    const QModelIndexList rows = ui.ffVideoView->selectedItems();
    return rows.size() == 1 && m_model ? m_model->itemByModelIndex(rows.first()) : nullptr;
}

// A new name has to belong to a single output, so an item with no output or with three of them is
// refused.
bool RingtoneMakerForm::isRenameCanPerformed() const
{
    FfVideoModelItem* item = selectedItem();
    return item && item->outputCount(false) == 1;
}

// An item without an input record has nothing that the properties could describe.
bool RingtoneMakerForm::isPropertyCanPerformed() const
{
    FfVideoModelItem* item = selectedItem();
    return item && item->input();
}

// The one place that works out the button states from the list, the selection and the devices. It
// keeps no state of its own, so it may be called after any change and as often as needed.
void RingtoneMakerForm::refreshButtons()
{
    ui.btnRemove->setEnabled(isRemoveCanPerformed());
    const bool convertible = m_model && m_model->canPerformConvert();
    ui.frmBottomToolBar->setActionButtonsEnabled(convertible);
    if (ringtoneProduct()) {
        // The manager works on a device, so the button needs at least one in the tool bar's list.
        ui.btnManager->setEnabled(!ui.frmRingtoneMakerToolBar->deviceList().isEmpty());
        ui.frmRingtoneMakerToolBar->onInputDataChanged(convertible);
    }
}

// Uses the device list that the signal carries, so the button follows a change at once without a
// full refresh.
void RingtoneMakerForm::onUpdateManagerBtn(const QList<AppleDevice*>& devices)
{
    ui.btnManager->setEnabled(!devices.isEmpty());
}

void RingtoneMakerForm::onActAddVideo()
{
    // The filter must exist before the dialog opens, since the dialog takes its file types from
    // it.
    setUpProfiles();
    const QString filter = m_inputFilter ? m_inputFilter->openFileInputfilterString() : QString();
    // Only the folder of the last file is used: "/media/a/clip.mp4" opens the dialog in
    // "/media/a".
    const QString start = QFileInfo(OptionDialog::lastVideoFilePath()).dir().path();
    const QStringList files =
        UserPrompter::instance()->chooseFiles(this, tr("Select Video file"), start, filter, nullptr);
    if (files.isEmpty() || !m_model)
        return;
    // These files do not come from a folder load, so a folder still waiting must not be remembered
    // when they arrive.
    m_pendingFolder.clear();
    if (m_model->appendFiles(files, false, ringtoneProfileIndex(), this))
        selectLastItem();
    // Stored whatever appendFiles returned, since it only decides where the next dialog opens.
    OptionDialog::setLastVideoFilePath(files.first());
}

// The folder is remembered once its files have come in.
void RingtoneMakerForm::onActAddFolder()
{
    const QString folder =
        UserPrompter::instance()->chooseFolder(this, tr("Select Video Folder"), OptionDialog::lastVideoFolder());
    if (folder.isEmpty() || !m_model)
        return;
    // Set before the load starts, because onFilesAppended reads it and the failure handler clears
    // it, and either may run before loadFolder returns.
    m_pendingFolder = folder;
    if (m_model->loadFolder(folder, false, ringtoneProfileIndex(), this))
        selectLastItem();
}

// Serves both the view and the getting-started page. The new row is not selected here; that is
// left to onFilesAppended.
void RingtoneMakerForm::onFfVideoViewFileDropped(const QStringList& paths)
{
    if (paths.isEmpty() || !m_model)
        return;
    m_pendingFolder.clear();
    m_model->appendFiles(paths, false, ringtoneProfileIndex(), this);
}

void RingtoneMakerForm::onFilesAppended()
{
    // The exchange reads and clears the folder in one step, so a later append that did not come
    // from a folder finds nothing to store.
    if (!m_pendingFolder.isEmpty())
        OptionDialog::setLastVideoFolder(std::exchange(m_pendingFolder, QString()));
    selectLastItem();
}

// Rows count from 0, so with five rows the last is row 4. An empty list returns early, as it would
// otherwise ask for row -1.
void RingtoneMakerForm::selectLastItem()
{
    if (!m_model || m_model->rowCount() == 0)
        return;
    ui.ffVideoView->setCurrentIndex(m_model->index(m_model->rowCount() - 1, 0));
    refreshButtons();
}

// The signal's position is relative to the widget that sent it, and there are two such widgets.
// The cursor's screen position suits both, and it is what exec() expects.
void RingtoneMakerForm::onFfVideoViewContextMenu(const QPoint&)
{
    buildContextMenu();
    m_contextMenu->exec(QCursor::pos());
}

// Builds a new menu for each request. Deleting the old one also deletes the actions it created,
// and the act pointers set below then refer to the new ones; the shared load actions belong to the
// page and survive.
QMenu* RingtoneMakerForm::buildContextMenu()
{
    delete m_contextMenu;
    m_contextMenu = new QMenu(this);
    m_contextMenu->setObjectName(QStringLiteral("contextMenu"));
    // The two input sections depend on the product's parameters. A section that is switched off
    // also leaves out its separator.
    if (productNumber("enableVideoInput") == 1) {
        m_contextMenu->addAction(actAddFiles);
        m_contextMenu->addAction(actAddFolder);
        m_contextMenu->addSeparator();
    }
    if (productNumber("enableDVDInput") == 1) {
        m_contextMenu->addMenu(menuLoadDVDRom);
        m_contextMenu->addAction(actLoadDVDFolder);
        m_contextMenu->addAction(actLoadDVDIfos);
        m_contextMenu->addSeparator();
    }
    // Creates an action owned by the menu and connects it to a slot of the page, so the connection
    // ends when the menu is deleted.
    const auto add = [this](const QString& text, void (RingtoneMakerForm::*slot)()) {
        QAction* action = m_contextMenu->addAction(text);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    actCheckAll = add(tr("Check All"), &RingtoneMakerForm::onActCheckAll);
    actUncheckAll = add(tr("Uncheck All"), &RingtoneMakerForm::onActUncheckAll);
    m_contextMenu->addSeparator();
    actSelectAll = add(tr("Select All"), &RingtoneMakerForm::onSelectedAll);
    m_contextMenu->addSeparator();
    actRemove = add(tr("Remove"), &RingtoneMakerForm::onActRemove);
    actClearAll = add(tr("Clear All"), &RingtoneMakerForm::onActRemoveAll);
    actRename = add(tr("Rename"), &RingtoneMakerForm::onActRename);
    m_contextMenu->addSeparator();
    actProperties = add(tr("Properties"), &RingtoneMakerForm::onActProperty);
    // The enabled states are worked out when the menu opens, from the selection of that moment,
    // and not while it is built.
    connect(m_contextMenu, &QMenu::aboutToShow, this, &RingtoneMakerForm::onContextMenuAboutToShow);
    return m_contextMenu;
}

void RingtoneMakerForm::onContextMenuAboutToShow()
{
    const bool rows = itemCount() > 0;
    actClearAll->setEnabled(rows);
    actSelectAll->setEnabled(rows);
    // No null test is needed here: itemCount() gives 0 without a list, so rows is false and the
    // right-hand side is not evaluated. The entry is greyed out when it would change nothing, as
    // with all rows checked already.
    actCheckAll->setEnabled(rows && !m_model->isAllFirstLevelItemStatus(Qt::Checked));
    actUncheckAll->setEnabled(rows && !m_model->isAllFirstLevelItemStatus(Qt::Unchecked));
    actRemove->setEnabled(isRemoveCanPerformed());
    actProperties->setEnabled(isPropertyCanPerformed());
    actRename->setEnabled(isRenameCanPerformed());
}

// The single way to remove the selected rows, used by the button, the context menu, the Delete key
// and the controller's code 13.
void RingtoneMakerForm::onActRemove()
{
    VideoListActions::removeSelected(this, ui.ffVideoView, m_model);
}

void RingtoneMakerForm::onActRemoveAll()
{
    if (m_model)
        m_model->removeAll();
}

// The condition is tested again here and not taken from the menu's enabled state, so a call
// without a fitting selection does nothing.
void RingtoneMakerForm::onActRename()
{
    FfVideoModelItem* item = isRenameCanPerformed() ? selectedItem() : nullptr;
    if (!item)
        return;
    VideoListActions::editOutputName(ui.ffVideoView, m_model, item);
}

void RingtoneMakerForm::onActCheckAll()
{
    if (m_model)
        m_model->checkAll();
    refreshButtons();
}

void RingtoneMakerForm::onActUncheckAll()
{
    if (m_model)
        m_model->uncheckAll();
    refreshButtons();
}

void RingtoneMakerForm::onActProperty()
{
    VideoListActions::showProperties(this, ui.ffVideoView);
}

void RingtoneMakerForm::onSelectedAll()
{
    ui.ffVideoView->selectAll();
}

// Reduces the selection to one index: a single row is passed on as it is, while none or three give
// an invalid index. The buttons are refreshed as well, since removing depends on the selection.
void RingtoneMakerForm::onFfVideoViewSelectedItemsChanged(const QModelIndexList& rows)
{
    emit currentItemChanged(rows.size() == 1 ? rows.first() : QModelIndex());
    refreshButtons();
}

// An edit in a row can change whether the list may be converted, so the changed range does not
// matter and the buttons are simply worked out again.
void RingtoneMakerForm::onModeldataChanged(const QModelIndex&, const QModelIndex&)
{
    refreshButtons();
}

// The getting-started page appears only in the ringtone product with an empty list; other products
// show the list even when it is empty.
void RingtoneMakerForm::showContentFor()
{
    const bool list = !ringtoneProduct() || itemCount() > 0;
    ui.stackedWidget->setCurrentWidget(list ? ui.pageView : ui.pageGettingStarted);
}

// The signal comes after the rows are in, so the count that showContentFor() reads already
// includes them.
void RingtoneMakerForm::onModelRowsInserted(const QModelIndex&, int, int)
{
    showContentFor();
    refreshButtons();
}

void RingtoneMakerForm::onModelRowsRemoved(const QModelIndex&, int, int)
{
    showContentFor();
    refreshButtons();
}

void RingtoneMakerForm::onModelReset()
{
    showContentFor();
}

// Commands from the controller arrive as numbers and lead to the same slots as the buttons and
// menus, so both routes behave alike. Codes not listed here are ignored.
void RingtoneMakerForm::onSignalProcessing(qint32 code)
{
    switch (code) {
    case 2:
        onActAddVideo();
        break;
    case 3:
        onActAddFolder();
        break;
    case 9:
        onSelectedAll();
        break;
    case 11:
        onActCheckAll();
        break;
    case 12:
        onActUncheckAll();
        break;
    case 13:
        onActRemove();
        break;
    case 4:
        onActLoadDVDRom();
        break;
    case 5:
        onActLoadDVDFolder();
        break;
    case 6:
        onActLoadDVDIfos();
        break;
    case 17:
        // Removes the discs that left their drives during the conversion and were queued by
        // onDiscMoveComplete.
        postConvertRemoveDiscItems();
        break;
    default:
        break;
    }
}

// Called with either state. The flag makes onDiscMoveComplete queue its removals while it is set,
// and the preview is stopped at both changes.
void RingtoneMakerForm::onNotifyConvertState(bool converting)
{
    m_converting = converting;
    ui.frmEditor->on_stop();
}

void RingtoneMakerForm::prepareViewWhenShow()
{
    // The signal tells of a change to whichever page, so the work is done only when this page is
    // the current one.
    if (DeviceModel::instance()->currentKind() != KindRingtoneMakerPage || !m_model)
        return;
    const QModelIndexList rows = ui.ffVideoView->selectedItems();
    if (rows.size() == 1)
        emit currentItemChanged(rows.first());
    else if (m_model->rowCount() > 0)
        ui.ffVideoView->selectItem(m_model->index(0, 0));
}

// Runs before a page change, whichever page is being left, so that a preview does not play on
// behind another page.
void RingtoneMakerForm::processViewWhenHide()
{
    ui.frmEditor->on_stop();
}

void RingtoneMakerForm::onBtnManagerClick()
{
    AppleDevice* device = ui.frmRingtoneMakerToolBar->selectedDevice();
    if (!device)
        return;
    DeviceModel* controller = DeviceModel::instance();
    {
        // The inner block destroys the container and its dialog before the controller is called
        // below, and the connection to the device list ends with the dialog.
        ZuDialogContainer<ManagerRingtoneDlg> frame(this, true);
        ManagerRingtoneDlg* dialog = frame.contentWidget();
        frame.setWindowTitle(tr("Ringtone Manager"));
        dialog->setWindowTitle(tr("Ringtone Manager"));
        dialog->setDevice(device);
        // The signal reports later changes only, so the dialog gets the present devices by a
        // direct call first.
        dialog->onDevicesChange(ui.frmRingtoneMakerToolBar->deviceList());
        connect(ui.frmRingtoneMakerToolBar, &RingtoneToolbarForm::deviceListChanged, dialog,
                &ManagerRingtoneDlg::onDevicesChange);
        frame.setModal(true);
        frame.exec();
    }
    controller->onRingtoneMakerSelected();
    controller->setParentWidget(this);
}

// The Delete key is acted on but not swallowed: the result is the base class's, so the view still
// receives the event.
bool RingtoneMakerForm::eventFilter(QObject* watched, QEvent* event)
{
    if (VideoListActions::isDeleteKeyIn(ui.ffVideoView, watched, event))
        onActRemove();
    return QFrame::eventFilter(watched, event);
}

// The first showing builds the profile catalogue if no loader has done so; later showings find it
// ready.
void RingtoneMakerForm::showEvent(QShowEvent* event)
{
    QFrame::showEvent(event);
    setUpProfiles();
}

// Qt sends LanguageChange when a translator is installed or removed. Only the page's own texts are
// renewed here, as the child forms receive the event themselves.
void RingtoneMakerForm::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        retranslateUi();
        retranslateMenus();
    }
}
