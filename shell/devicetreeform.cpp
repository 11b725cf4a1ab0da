/*
 * Builds the pane with the device tree, the feature buttons and the preview player, and passes the
 * user's choices to DeviceModel. A new current row goes through onDeviceItemChanged, a feature
 * button through featureClicked; both stop the preview before the controller changes what is
 * current. In the other direction the controller's signals add, select, edit and expand rows.
 * Files dropped on the pane are sorted by position: the two button targets emit a signal, the tree
 * starts an import into the row's device. The tree's model belongs to the controller, so the form
 * has to set it before it connects to the selection.
 */
#include "shell/devicetreeform.h"

#include <cwchar>
#include <utility>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QSlider>
#include <QSpacerItem>
#include <QStandardItem>
#include <QToolButton>
#include <QToolTip>
#include <QUrl>
#include <QVBoxLayout>

#include "core/controller/devicemodel.h"
#include "core/devices/abstractdevice.h"
#include "core/devices/appledevice.h"
#include "core/devices/deviceitem.h"
#include "core/devices/deviceitemkind.h"
#include "core/devices/deviceitemmodel.h"
#include "core/library/abstractplaylist.h"
#include "core/settings/productswitches.h"
#include "iipod.h"
#include "ipodmedium.h"
#include "shell/devicetreewidget.h"
#include "shell/previewplayer.h"
#include "shell/treerootnodecell.h"
#include "tasks/dragimporttask.h"
#include "tracks/trackdisplaycustomstyle.h"
#include "transfer.h"
#include "zuplayseekingbar.h"
#include "zuproductinfo.h"
#include "zushowwithwindow.h"
#include "zuvideoviewer.h"

namespace {

// Counted in wide characters, not in bytes, both for the array and for the call that fills it.
constexpr int deviceNameCapacity = 500;
// In pixels; onDeviceAdded cuts longer names at the right to fit.
constexpr int deviceNameWidth = 138;

QVBoxLayout* plainVBox(QWidget* owner)
{
    auto* layout = new QVBoxLayout(owner);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

QHBoxLayout* plainHBox(QWidget* owner)
{
    auto* layout = new QHBoxLayout(owner);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

QString readDeviceName(IIPod* iPod)
{
    wchar_t buffer[deviceNameCapacity] = {};
    // A null device and a failed read both give an empty name, so the caller needs no check of its
    // own.
    if (!iPod || !iPod->deviceName(buffer, deviceNameCapacity))
        return QString();
    // The layer may fill the buffer to the end without a terminator.
    return QString::fromWCharArray(buffer, int(wcsnlen(buffer, deviceNameCapacity)));
}

}  // namespace

DeviceTreeForm::DeviceTreeForm(QWidget* parent)
    : QFrame(parent)
    , enableBD(false)
    , m_contextMenu(nullptr)
{
    setupUi();
    DeviceModel* controller = DeviceModel::instance();

    m_btnDeviceHeader->setFocusPolicy(Qt::NoFocus);
    // setStyle does not take ownership of a style. Making the tree its parent ties the style's
    // life to the view that uses it.
    auto* style = new TrackDisplayCustomStyle;
    style->setParent(m_treeView);
    m_treeView->setStyle(style);
    m_treeView->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    m_treeView->header()->hide();
    // The entered signal used below is sent only while mouse tracking is on; without it neither
    // the tool tip nor the controller's slot would follow the mouse.
    m_treeView->setMouseTracking(true);
    m_treeView->setContextMenuPolicy(Qt::CustomContextMenu);
    // setModel gives the view a new selection model, so this has to come before the connection to
    // selectionModel() further down; an earlier connection would listen to an object no longer in
    // use.
    m_treeView->setModel(controller->treeModel());

    ZuShowWithWindow::setShown(m_btnDVD, isContainDVDRip);
    ZuShowWithWindow::setShown(m_btnVideo, isContainVideoConvter);
    ZuShowWithWindow::setShown(m_btnRingtone, isContainRintoneMaker);
    ZuShowWithWindow::setShown(m_btnMyCache, isContainMycache);
    // Read before retranslateUi, which picks the DVD button's text by it. Spaces around the value
    // are dropped, so " 1 " turns it on; an empty or non-numeric value converts to 0 and leaves it
    // off.
    enableBD = ZuProductInfo::instance()->extendParam(QStringLiteral("enableBDInput")).trimmed().toInt() == 1;
    retranslateUi();

    DeviceItemModel* treeModel = controller->treeModel();
    connect(controller, &DeviceModel::deviceAdded, this, &DeviceTreeForm::onDeviceAdded);
    connect(controller, &DeviceModel::startEditing, this, &DeviceTreeForm::onStartEditing);
    connect(controller, &DeviceModel::selectDeviceItem, this, &DeviceTreeForm::onSelectDeviceItem);
    connect(controller, &DeviceModel::expandDeviceItem, this, &DeviceTreeForm::onExpandDeviceItem);
    connect(treeModel, &DeviceItemModel::updateDeviceItemVisible, this, &DeviceTreeForm::onUpdateNodeDisplay);
    connect(treeModel, &DeviceItemModel::loadBackupFilesFinished, this, &DeviceTreeForm::onLoadBackupFilesFinished);
    // Slots run in the order they were connected: the tool tip reads the row first, and the
    // controller acts on the same index afterwards.
    connect(m_treeView, &QAbstractItemView::entered, this, &DeviceTreeForm::showToolTip);
    connect(m_treeView, &QAbstractItemView::entered, controller, &DeviceModel::onDeleteInvalidDevItem);
    connect(m_treeView, &QWidget::customContextMenuRequested, this, &DeviceTreeForm::onTreeViewContextMenu);
    // From here on a change of the current row calls onDeviceItemChanged, which uses
    // m_previewPlayer at once. The player is created only at the end of the constructor, so
    // nothing in between may select a row.
    connect(m_treeView->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &DeviceTreeForm::onDeviceItemChanged);
    connect(m_treeView, &QAbstractItemView::clicked, this, &DeviceTreeForm::onDeviceItemClicked);
    connect(m_btnMyCache, &QToolButton::clicked, this, &DeviceTreeForm::onBtnMyCacheClicked);
    connect(m_btnDVD, &QToolButton::clicked, this, &DeviceTreeForm::onBtnDVDClicked);
    connect(m_btnVideo, &QToolButton::clicked, this, &DeviceTreeForm::onBtnVideoClicked);
    connect(m_btnRingtone, &QToolButton::clicked, this, &DeviceTreeForm::onBtnRingtoneClicked);
    // Gets the form itself, so it has to wait until setupUi has made the preview widgets.
    m_previewPlayer = new PreviewPlayer(this);
}

DeviceTreeForm::~DeviceTreeForm()
{
    // Before the widgets it works go with the pane.
    delete m_previewPlayer;
}

PreviewPlayer* DeviceTreeForm::previewPlayer() const
{
    return m_previewPlayer;
}

void DeviceTreeForm::onPlaySelection()
{
    m_previewPlayer->onPlaySelection();
}

DeviceTreeWidget* DeviceTreeForm::treeView() const
{
    return m_treeView;
}

QMenu* DeviceTreeForm::contextMenu() const
{
    return m_contextMenu;
}

void DeviceTreeForm::setupUi()
{
    setObjectName(QStringLiteral("DeviceTreeForm"));
    resize(287, 458);
    setAcceptDrops(true);
    QVBoxLayout* paneLayout = plainVBox(this);

    m_viewFrame = new QFrame(this);
    m_viewFrame->setObjectName(QStringLiteral("DeviceTreeViewFrame"));
    m_viewFrame->setAcceptDrops(true);
    QVBoxLayout* viewLayout = plainVBox(m_viewFrame);

    m_btnDeviceHeader = new QToolButton(m_viewFrame);
    m_btnDeviceHeader->setObjectName(QStringLiteral("btnDeviceHeader"));
    m_btnDeviceHeader->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    viewLayout->addWidget(m_btnDeviceHeader);

    m_frmTreeView = new QFrame(m_viewFrame);
    m_frmTreeView->setObjectName(QStringLiteral("frmTreeView"));
    QVBoxLayout* treeLayout = plainVBox(m_frmTreeView);
    m_treeView = new DeviceTreeWidget(m_frmTreeView);
    m_treeView->setObjectName(QStringLiteral("treeView"));
    m_treeView->setAcceptDrops(true);
    m_treeView->setFrameShape(QFrame::NoFrame);
    m_treeView->setFrameShadow(QFrame::Plain);
    treeLayout->addWidget(m_treeView);
    // The factor 1 gives the tree all spare height; header and feature buttons keep their own.
    viewLayout->addWidget(m_frmTreeView, 1);

    m_btnMyCache = makeFeatureButton(QStringLiteral("btnMyCache"), m_viewFrame);
    m_btnDVD = makeFeatureButton(QStringLiteral("btnDVD"), m_viewFrame);
    m_btnVideo = makeFeatureButton(QStringLiteral("btnVideo"), m_viewFrame);
    m_btnRingtone = makeFeatureButton(QStringLiteral("btnRingtone"), m_viewFrame);
    for (QToolButton* button : {m_btnMyCache, m_btnDVD, m_btnVideo, m_btnRingtone})
        viewLayout->addWidget(button);
    paneLayout->addWidget(m_viewFrame, 1);

    m_previewMainFrame = new QFrame(this);
    m_previewMainFrame->setObjectName(QStringLiteral("PreviewMainFrame"));
    setupPreviewFrame(m_previewMainFrame);
    paneLayout->addWidget(m_previewMainFrame);
}

QToolButton* DeviceTreeForm::makeFeatureButton(const QString& name, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    // Checkable so that a button can stay pressed while its page is shown. The buttons are in no
    // exclusive group: syncFeatureButtons and onChangeButtonState see to it that at most one is
    // checked.
    button->setCheckable(true);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}

QToolButton* DeviceTreeForm::makePreviewButton(const QString& name, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    return button;
}

// The player's widgets; PreviewPlayer works them.
void DeviceTreeForm::setupPreviewFrame(QWidget* owner)
{
    QVBoxLayout* mainLayout = plainVBox(owner);
    m_btnPreviewHide = makePreviewButton(QStringLiteral("btnPreviewHide"), owner);
    m_btnPreviewShow = makePreviewButton(QStringLiteral("btnPreviewShow"), owner);
    // Bars across the pane's width.
    m_btnPreviewHide->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_btnPreviewShow->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    mainLayout->addWidget(m_btnPreviewHide);
    mainLayout->addWidget(m_btnPreviewShow);

    auto* previewFrame = new QFrame(owner);
    previewFrame->setObjectName(QStringLiteral("Previewframe"));
    QVBoxLayout* previewLayout = plainVBox(previewFrame);
    auto* header = new QFrame(previewFrame);
    header->setObjectName(QStringLiteral("frmPlayerHeader"));
    QHBoxLayout* headerLayout = plainHBox(header);
    m_lblPreviewTip = new QLabel(header);
    m_lblPreviewTip->setObjectName(QStringLiteral("lblPreviewTip"));
    headerLayout->addWidget(m_lblPreviewTip);
    headerLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_zoomComboBox = new QComboBox(header);
    m_zoomComboBox->setObjectName(QStringLiteral("zoomComboBox"));
    // Index 0 is 4:3 and index 1 is 16:9, the same order as the two viewers below.
    m_zoomComboBox->addItems({QStringLiteral("4:3"), QStringLiteral("16:9")});
    headerLayout->addWidget(m_zoomComboBox);
    previewLayout->addWidget(header);
    // The heights belong to the common width of 224: 224 * 3 / 4 = 168 for the first viewer and
    // 224 * 9 / 16 = 126 for the second.
    const std::pair<QString, int> viewers[] = {{QStringLiteral("frmPreview"), 168},
                                               {QStringLiteral("frmPreview169"), 126}};
    for (const auto& [name, height] : viewers) {
        auto* viewer = new ZuVideoViewer(previewFrame);
        // No member keeps the viewers, so code outside this method has to find them in the widget
        // tree. The object name is the handle for that and must not change on one side alone; the
        // same goes for the seek bar.
        viewer->setObjectName(name);
        viewer->setMinimumSize(224, height);
        previewLayout->addWidget(viewer);
    }
    mainLayout->addWidget(previewFrame);

    auto* controlFrame = new QFrame(owner);
    controlFrame->setObjectName(QStringLiteral("PreivewCtrlFrame"));
    QVBoxLayout* controlLayout = plainVBox(controlFrame);
    auto* seekFrame = new QFrame(controlFrame);
    seekFrame->setObjectName(QStringLiteral("frmSlidePreviewProcess"));
    QHBoxLayout* seekLayout = plainHBox(seekFrame);
    auto* seekBar = new ZuPlaySeekingBar(Qt::Horizontal, seekFrame);
    seekBar->setObjectName(QStringLiteral("SlidePreviewProcess"));
    seekLayout->addWidget(seekBar);
    controlLayout->addWidget(seekFrame);

    auto* buttonRow = new QFrame(controlFrame);
    buttonRow->setObjectName(QStringLiteral("frmPreviewCtrl"));
    QHBoxLayout* rowLayout = plainHBox(buttonRow);
    m_btnPreviewPrior = makePreviewButton(QStringLiteral("btnPreviewPrior"), buttonRow);
    m_btnPreviewPlay = makePreviewButton(QStringLiteral("btnPreviewPlay"), buttonRow);
    m_btnPreviewPause = makePreviewButton(QStringLiteral("btnPreviewPause"), buttonRow);
    m_btnPreviewStop = makePreviewButton(QStringLiteral("btnPreviewStop"), buttonRow);
    m_btnPreviewNext = makePreviewButton(QStringLiteral("btnPreviewNext"), buttonRow);
    for (QToolButton* button :
         {m_btnPreviewPrior, m_btnPreviewPlay, m_btnPreviewPause, m_btnPreviewStop, m_btnPreviewNext})
        rowLayout->addWidget(button);
    rowLayout->addItem(new QSpacerItem(10, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_btnPreviewVoice = makePreviewButton(QStringLiteral("btnPreviewVoice"), buttonRow);
    m_btnPreviewUnVoice = makePreviewButton(QStringLiteral("btnPreviewUnVoice"), buttonRow);
    rowLayout->addWidget(m_btnPreviewVoice);
    rowLayout->addWidget(m_btnPreviewUnVoice);
    m_slideVoice = new QSlider(Qt::Horizontal, buttonRow);
    m_slideVoice->setObjectName(QStringLiteral("slideVoice"));
    // With the slider's default minimum of 0 this makes its value a percentage.
    m_slideVoice->setMaximum(100);
    rowLayout->addWidget(m_slideVoice);
    rowLayout->addItem(new QSpacerItem(10, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_btnOutlayPreview = makePreviewButton(QStringLiteral("btnOutlayPreview"), buttonRow);
    rowLayout->addWidget(m_btnOutlayPreview);
    controlLayout->addWidget(buttonRow);
    mainLayout->addWidget(controlFrame);
}

// Run once by the constructor and again on each change of language, so it may only set texts and
// must not create or connect anything.
void DeviceTreeForm::retranslateUi()
{
    // The header bar names the pane, as the tree's groups name theirs.
    m_btnDeviceHeader->setText(tr("DEVICES"));
    m_btnMyCache->setText(tr("My Cache"));
    m_btnMyCache->setToolTip(
        tr("My Cache is used to the converted file(s),so that you can transfer \n them to devices in the future.It "
           "is helpful when you don't want to \n keep your devices connected to wait for the conversion."));
    m_btnDVD->setText(enableBD ? tr("Rip DVD/Blu-ray") : tr("Rip DVD"));
    m_btnVideo->setText(tr("Convert Video/Audio"));
    m_btnRingtone->setText(tr("Make iPhone Ringtone"));
    m_btnPreviewHide->setToolTip(tr("Hide preview interface"));
    m_btnPreviewShow->setToolTip(tr("Show preview interface"));
    m_lblPreviewTip->setText(tr("Preview"));
    m_zoomComboBox->setToolTip(tr("Change aspect ratio"));
    m_btnPreviewPrior->setToolTip(tr("Previous"));
    m_btnPreviewPlay->setToolTip(tr("Play"));
    m_btnPreviewPause->setToolTip(tr("Pause"));
    m_btnPreviewStop->setToolTip(tr("Stop"));
    m_btnPreviewNext->setToolTip(tr("Next"));
    m_btnPreviewVoice->setToolTip(tr("Mute Speakers"));
    m_btnPreviewUnVoice->setToolTip(tr("Open Speakers"));
    m_slideVoice->setToolTip(tr("Adjust volume"));
}

void DeviceTreeForm::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QFrame::changeEvent(event);
}

void DeviceTreeForm::onDeviceAdded(AbstractDevice* device)
{
    if (!device)
        return;
    // The pointer is used only for a lookup until the row is known to exist. Reading the device's
    // type before that could touch an object that is already gone.
    DeviceModel* controller = DeviceModel::instance();
    // The announcement is queued; a device that left meanwhile has no row.
    const QModelIndex row = controller->indexOfDevice(device);
    if (!row.isValid())
        return;
    if (device->type() == KindAppleDevice) {
        auto* apple = qobject_cast<AppleDevice*>(device);
        // A device that reports the Apple kind but fails the cast leads to a null iPod. The cell
        // is still made then, with an empty name.
        IIPod* iPod = apple ? apple->iPod() : nullptr;
        auto* cell = new TreeRootNodeCell(this);
        const QString name = readDeviceName(iPod);
        const QString elided = QFontMetrics(QApplication::font()).elidedText(name, Qt::ElideRight, deviceNameWidth);
        cell->setLabelText(elided);
        // The full name is offered as a tip only when the label had to be shortened.
        if (elided != name)
            cell->setLabelToolTip(name);
        cell->setDevice(iPod);
        // The view takes over the cell and deletes it with the row, although it was created with
        // the form as its parent.
        m_treeView->setIndexWidget(row, cell);
        // Has to stay ahead of the connection below, because slots run in the order they were
        // connected and the release counts on the controller having finished.
        connect(cell, &TreeRootNodeCell::removedevice, controller, &DeviceModel::onRemoveDevice);
        // The controller has dropped the device by now; the layer closes its databases.
        connect(cell, &TreeRootNodeCell::removedevice, this, [](IIPod* ejected) {
            if (IPodMedium* medium = GetIPodMedium())
                medium->releaseIPod(ejected);
        });
    }
    // Makes the new device the current one: the change runs onDeviceItemChanged, which stops the
    // preview and tells the controller. This applies to devices of any kind, not just to those
    // that get a cell.
    m_treeView->setCurrentIndex(row);
    expandRecursively(row);
}

void DeviceTreeForm::expandRecursively(const QModelIndex& index)
{
    // The invalid index stands for the invisible root, so a call with it does nothing instead of
    // opening the whole tree.
    if (!index.isValid())
        return;
    m_treeView->expand(index);
    const QAbstractItemModel* model = index.model();
    // Goes down column 0 only. A row without children ends the recursion, as its row count is 0.
    for (int row = 0; row < model->rowCount(index); ++row)
        expandRecursively(model->index(row, 0, index));
}

void DeviceTreeForm::onStartEditing(QStandardItem* item)
{
    if (!item)
        return;
    const QModelIndex index = item->index();
    // The row becomes current before its editor opens, so that the controller already works on the
    // item whose name is being typed.
    m_treeView->setCurrentIndex(index);
    m_treeView->edit(index);
}

void DeviceTreeForm::onSelectDeviceItem(QStandardItem* item)
{
    if (!item)
        return;
    const QModelIndex index = item->index();
    // Has to be read before setCurrentIndex, after which the answer would be yes in either case.
    const bool wasCurrent = m_treeView->selectionModel()->currentIndex() == index;
    m_treeView->setCurrentIndex(index);
    // Setting the row that is already current sends no currentChanged, so the controller would not
    // hear of the request. The click handler stands in for the signal; it acts only while one of
    // the feature pages is current.
    if (wasCurrent)
        onDeviceItemClicked(index);
}

void DeviceTreeForm::onExpandDeviceItem(QStandardItem* item)
{
    if (item)
        expandRecursively(item->index());
}

void DeviceTreeForm::onUpdateNodeDisplay()
{
    QStandardItemModel* model = DeviceModel::instance()->treeModel();
    // Top-level rows are only a starting point: their children are shown or hidden, they
    // themselves are left as they are.
    for (int row = 0; row < model->rowCount(); ++row)
        applyRowHiding(model->item(row));
}

void DeviceTreeForm::applyRowHiding(QStandardItem* parent)
{
    if (!parent)
        return;
    const QModelIndex parentIndex = parent->index();
    for (int row = 0; row < parent->rowCount(); ++row) {
        QStandardItem* child = parent->child(row);
        // A QStandardItem can have empty places among its children, which come back as null.
        if (!child)
            continue;
        // Sets the state both ways, so a row hidden by an earlier pass comes back when it is no
        // longer to be hidden.
        m_treeView->setRowHidden(row, parentIndex, isDeviceItemHidden(child));
        // Goes on below a hidden row too, so its children are already right when it is shown
        // again.
        applyRowHiding(child);
    }
}

void DeviceTreeForm::showToolTip(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    // Removes the previous row's tip first, since the row entered now may not need one.
    QToolTip::hideText();
    const QRect rect = m_treeView->visualRect(index);
    const QSize hint = m_treeView->sizeHintForIndex(index);
    // A row that needs 200 pixels but has 150 gets a tip with its full text; one that fits gets
    // none.
    if (hint.width() > rect.width())
        QToolTip::showText(QCursor::pos(), index.data(Qt::DisplayRole).toString(), m_treeView);
}

void DeviceTreeForm::onLoadBackupFilesFinished(const QModelIndex& index, DeviceItem* item)
{
    if (!index.isValid())
        return;
    // Opened before the selection below, so that the item to be selected is not left inside a
    // closed branch.
    expandRecursively(index);
    // A null item means that there is nothing to select; the branch is then only opened.
    if (item)
        onSelectDeviceItem(item);
}

void DeviceTreeForm::buildContextMenu()
{
    // The menu is built anew each time, so its texts follow the current language. The actions
    // belong to the menu and die with it, which is why the list of pointers is emptied in the same
    // step.
    delete m_contextMenu;
    m_menuActions.clear();
    m_contextMenu = new QMenu(this);
    DeviceModel* controller = DeviceModel::instance();
    struct Entry
    {
        const char* text;
        void (DeviceModel::*command)();
    };
    // The position in this table is the action's number for onContextMenuAboutToShow: 0 to 3
    // concern playlists, 4 to 7 photo albums and 8 the backup item. A new or moved entry needs the
    // same change there. Renaming and deleting an album use the playlist slots, so the controller
    // has to tell the two apart by what is selected.
    static const Entry entries[] = {
        {QT_TR_NOOP("New Playlist"), &DeviceModel::onCreatePlaylist},
        {QT_TR_NOOP("Rename Playlist"), &DeviceModel::onPlaylistRename},
        {QT_TR_NOOP("Delete Playlist"), &DeviceModel::onDeletePlaylist},
        {QT_TR_NOOP("Delete Playlist and Tracks from device"), &DeviceModel::onDeletePlaylistAndTracks},
        {QT_TR_NOOP("New Photo Album"), &DeviceModel::onCreateAlbum},
        {QT_TR_NOOP("Rename Photo Album"), &DeviceModel::onPlaylistRename},
        {QT_TR_NOOP("Delete Photo Album"), &DeviceModel::onDeletePlaylist},
        {QT_TR_NOOP("Delete Photo Album and Photos from device"), &DeviceModel::onDeletePlaylistAndTracks},
        {QT_TR_NOOP("Delete Backup item"), &DeviceModel::onDeleteBackupPlaylist},
    };
    int number = 0;
    for (const Entry& entry : entries) {
        // Puts a line before the album group and before the backup entry. QMenu folds separators
        // that have nothing visible on one side, so a hidden group leaves no stray line behind.
        if (number == 4 || number == 8)
            m_contextMenu->addSeparator();
        // QT_TR_NOOP only marks the texts for translation; the lookup itself happens here.
        QAction* action = m_contextMenu->addAction(tr(entry.text));
        connect(action, &QAction::triggered, controller, entry.command);
        m_menuActions.append(action);
        ++number;
    }
    connect(m_contextMenu, &QMenu::aboutToShow, this, &DeviceTreeForm::onContextMenuAboutToShow);
}

void DeviceTreeForm::onTreeViewContextMenu(const QPoint&)
{
    // Products that support neither playlists nor phones get no menu at all.
    if (!isSupportOperatePlaylist && !isContainIPhones)
        return;
    buildContextMenu();
    // exec blocks until the menu is closed, and aboutToShow is sent from inside it, so the states
    // are set just before the menu appears. The position comes from the mouse, not from the point
    // the signal carries, which is relative to the view.
    m_contextMenu->exec(QCursor::pos());
}

void DeviceTreeForm::onContextMenuAboutToShow()
{
    // The arrays below are matched to the actions by number, so a list of another length is left
    // untouched.
    if (m_menuActions.size() != 9)
        return;
    const DeviceModel* controller = DeviceModel::instance();
    // In the order of the menu's table. Two neighbours ask the same question twice because
    // deleting a list and deleting it with its content depend on the same condition.
    const bool enabled[9] = {
        controller->isAppleDeviceSelected(),    controller->canRenameCurrentPlaylist(),
        controller->canDeleteCurrentPlaylist(), controller->canDeleteCurrentPlaylist(),
        controller->canCreateAlbum(),           controller->canRenameCurrentAlbum(),
        controller->canDeleteCurrentAlbum(),    controller->canDeleteCurrentAlbum(),
        controller->isBackupPlaylistSelected(),
    };
    // Enabling follows the selection, visibility follows the product. With ProductTransfer just
    // entry 8 remains; with ProductManagerNoITunes just the album entries 4 to 7 do.
    const bool playlistsShown = ProductType != ProductTransfer && ProductType != ProductPhoneTransfer
        && ProductType != ProductManagerNoITunes && ProductType != ProductContactsTransfer;
    const bool albumsShown =
        ProductType != ProductTransfer && ProductType != ProductPhoneTransfer && ProductType != ProductContactsTransfer;
    const bool backupShown = ProductType != ProductManager && ProductType != ProductManagerNoITunes;
    for (int i = 0; i < 9; ++i) {
        QAction* action = m_menuActions.at(i);
        action->setEnabled(enabled[i]);
        action->setVisible(i < 4 ? playlistsShown : i < 8 ? albumsShown : backupShown);
    }
}

void DeviceTreeForm::onChangeButtonState(int page)
{
    // Another page number than these four clears all the buttons.
    m_btnMyCache->setChecked(page == 6);
    m_btnDVD->setChecked(page == 3);
    m_btnVideo->setChecked(page == 4);
    m_btnRingtone->setChecked(page == 5);
}

void DeviceTreeForm::syncFeatureButtons()
{
    // Asks the controller for the state instead of trusting the buttons, so it also puts right a
    // button that toggled itself.
    const int kind = DeviceModel::instance()->currentKind();
    m_btnMyCache->setChecked(kind == KindCacheList);
    m_btnDVD->setChecked(kind == KindDVDRipPage);
    m_btnVideo->setChecked(kind == KindVideoConverterPage);
    m_btnRingtone->setChecked(kind == KindRingtoneMakerPage);
}

void DeviceTreeForm::onDeviceItemChanged(const QModelIndex& current, const QModelIndex&)
{
    // Before the controller is told, so that the player has let go of its file when the current
    // item changes.
    m_previewPlayer->stopAndClearPreview();
    DeviceModel::instance()->onDeviceItemSelected(current);
}

// Serves the click on a row that is already current. A feature button changes the controller's
// kind but not the tree's current row, so clicking that row sends no currentChanged, and the way
// back from the feature page has to lead through here.
void DeviceTreeForm::onDeviceItemClicked(const QModelIndex& index)
{
    DeviceModel* controller = DeviceModel::instance();
    const int kind = controller->currentKind();
    // A range test, both ends included: it depends on the order in which the kinds are declared,
    // so a new kind placed between these two would be treated as a feature page as well.
    if (kind < KindCacheDevice || kind > KindRingtoneMakerPage)
        return;
    // A click on any other row is left to onDeviceItemChanged.
    if (index != m_treeView->selectionModel()->currentIndex())
        return;
    m_previewPlayer->stopAndClearPreview();
    controller->onDeviceItemSelected(index);
}

void DeviceTreeForm::featureClicked(int kind)
{
    DeviceModel* controller = DeviceModel::instance();
    // When the page is already shown, the preview plays on and the controller is not called; only
    // the button's state is restored below.
    if (controller->currentKind() != kind) {
        m_previewPlayer->stopAndClearPreview();
        switch (kind) {
        case KindCacheList:
            controller->onCacheListSelected();
            break;
        case KindDVDRipPage:
            controller->onDVDRipSelected();
            break;
        case KindVideoConverterPage:
            controller->onVideoConverterSelected();
            break;
        case KindRingtoneMakerPage:
            controller->onRingtoneMakerSelected();
            break;
        default:
            break;
        }
    }
    // A click toggles the button by itself; the shown page decides instead.
    syncFeatureButtons();
}

void DeviceTreeForm::onBtnMyCacheClicked()
{
    featureClicked(KindCacheList);
}

void DeviceTreeForm::onBtnDVDClicked()
{
    featureClicked(KindDVDRipPage);
}

void DeviceTreeForm::onBtnVideoClicked()
{
    featureClicked(KindVideoConverterPage);
}

void DeviceTreeForm::onBtnRingtoneClicked()
{
    featureClicked(KindRingtoneMakerPage);
}

DeviceTreeForm::DropTarget DeviceTreeForm::dropTargetAt(const QPoint& position) const
{
    // The position is in the pane's coordinates, so it is mapped into each widget before the test.
    // A hidden button keeps its geometry, which makes the visibility test necessary: otherwise it
    // would still catch drops.
    if (m_btnVideo->isVisible() && m_btnVideo->rect().contains(m_btnVideo->mapFrom(this, position)))
        return DropTarget::VideoButton;
    if (m_btnRingtone->isVisible() && m_btnRingtone->rect().contains(m_btnRingtone->mapFrom(this, position)))
        return DropTarget::RingtoneButton;
    // The DVD and cache buttons are not asked for, so a drop on them ends as None.
    if (m_treeView->rect().contains(m_treeView->mapFrom(this, position)))
        return DropTarget::Tree;
    return DropTarget::None;
}

bool DeviceTreeForm::acceptDrag(QDropEvent* event) const
{
    // Used for moving and for dropping alike, so the cursor shown during the drag agrees with what
    // the drop will do.
    if (!event->mimeData()->hasUrls() || dropTargetAt(event->position().toPoint()) == DropTarget::None) {
        event->ignore();
        return false;
    }
    // Forces a copy, so that a source which would offer a move does not remove its files
    // afterwards.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return true;
}

void DeviceTreeForm::dragEnterEvent(QDragEnterEvent* event)
{
    // The place is not checked yet: a drag may enter over a spot that takes nothing and then reach
    // a target. Refusing it here would stop the move events that make that decision.
    if (event->mimeData()->hasUrls()) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    }
}

void DeviceTreeForm::dragMoveEvent(QDragMoveEvent* event)
{
    acceptDrag(event);
}

void DeviceTreeForm::dropEvent(QDropEvent* event)
{
    // Checked again, because a drop carries its own position.
    if (!acceptDrag(event))
        return;
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls())
        paths.append(url.toLocalFile());
    const QPoint position = event->position().toPoint();
    switch (dropTargetAt(position)) {
    case DropTarget::VideoButton:
        // The pane only reports the files; whoever is connected to the signal has to bring up the
        // page and take them.
        emit fileDropped2VideoView(paths);
        break;
    case DropTarget::RingtoneButton:
        emit fileDropped2RingtoneView(paths);
        break;
    case DropTarget::Tree:
        dropOnTree(position, paths);
        break;
    case DropTarget::None:
        break;
    }
}

void DeviceTreeForm::dropOnTree(const QPoint& position, const QStringList& paths)
{
    // indexAt expects coordinates of the viewport, not of the tree widget around it. A drop below
    // the last row gives an invalid index and is ignored.
    const QModelIndex index = m_treeView->indexAt(m_treeView->viewport()->mapFrom(this, position));
    if (!index.isValid())
        return;
    DeviceModel* controller = DeviceModel::instance();
    // A dynamic_cast, because QStandardItem is no QObject; it gives null for an item of another
    // class.
    auto* item = dynamic_cast<DeviceItem*>(controller->treeModel()->itemFromIndex(index));
    if (!item)
        return;
    // A playlist row is resolved through its playlist, any other row through the device the item
    // names itself. The cast below also turns a missing device into null, so rows without an Apple
    // device end there.
    AbstractDevice* target = item->playlist() ? item->playlist()->device() : item->device();
    auto* apple = qobject_cast<AppleDevice*>(target);
    if (!apple)
        return;
    // The import puts the files into the current list: make the row dropped on
    // the current one, or they would land in whatever list was shown before.
    m_treeView->setCurrentIndex(index);
    startDragImport(controller, paths, KindAllFormats, QList<AbstractDevice*> {apple}, false);
}
