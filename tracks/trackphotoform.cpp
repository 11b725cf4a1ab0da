/*
 * Builds the photo grid and keeps its check boxes, context menu and cell pixmaps in step with the
 * photo model and the device controller. Model signals are funnelled into updateUI, whose handler
 * asks the controller for the check state and refreshes both boxes. Commands travel the other way,
 * from box clicks and menu actions to controller slots. A right click rebuilds the menu, and its
 * rules are applied just before it shows. Style sheet properties supply the images and sides from
 * which itemPixmap paints two shared cells, one normal and one selected, for the item delegate to
 * draw.
 */
#include "tracks/trackphotoform.h"

#include <QAction>
#include <QCheckBox>
#include <QCursor>
#include <QEvent>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QSpacerItem>
#include <QStringList>
#include <QVBoxLayout>
#include <qdrawutil.h>

#include "zuresourcemgr.h"

#include "core/controller/devicemodel.h"
#include "core/library/abstractplaylist.h"
#include "core/library/abstracttrack.h"
#include "core/settings/productswitches.h"
#include "tracks/model/photopreviewthread.h"
#include "tracks/model/phototrackmodel.h"
#include "tracks/trackphotoitemdelegeate.h"

namespace {

constexpr int CellPictureHeight = PhotoPreviewThread::ThumbnailHeight;
constexpr int CellPictureWidth = PhotoPreviewThread::ThumbnailWidth;
// The whole cell height before zoom. It is fixed rather than summed, so the top margin shifts the
// picture down without enlarging the cell.
constexpr int CellHeight = 101;

int zoomed(int length)
{
    // Truncates: at a zoom of 1.5 the cell height 101 becomes 151, not 152.
    return int(length * ZuResourceMgr::getZoomDPI());
}

// "top,right,bottom,left"; anything but four parts leaves the sides as they were.
void readSides(const QString& text, QRect* sides)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (text.isEmpty() || parts.size() != 4)
        return;
    // The rectangle serves as four independent numbers, not as an area: "10,4,12,6" gives top 10,
    // right 4, bottom 12 and left 6. A part that is not a number becomes 0.
    sides->setTop(parts.at(0).toInt());
    sides->setRight(parts.at(1).toInt());
    sides->setBottom(parts.at(2).toInt());
    sides->setLeft(parts.at(3).toInt());
}

// Inverse of readSides. Sides never set read back as "0,-1,-1,0", since a null QRect has right and
// bottom at -1; writing that text again restores the null rectangle.
QString writeSides(const QRect& sides)
{
    return QStringLiteral("%1,%2,%3,%4").arg(sides.top()).arg(sides.right()).arg(sides.bottom()).arg(sides.left());
}

// The sides as margins; the unset (null rectangle) ones count as none.
QMargins marginsOf(const QRect& sides)
{
    return QMargins(qMax(0, sides.left()), qMax(0, sides.top()), qMax(0, sides.right()), qMax(0, sides.bottom()));
}

// The sides cut the pixmap into corners that keep their size, and edges and a centre that stretch
// to fill the target. With no sides the whole pixmap is stretched. A null pixmap draws nothing and
// leaves what is beneath.
void drawBorderImage(QPainter* painter, const QRect& target, const QRect& sides, const QPixmap& pixmap)
{
    if (!pixmap.isNull())
        qDrawBorderPixmap(painter, target, marginsOf(sides), pixmap);
}

}  // namespace

trackphotoform::trackphotoform(QWidget* parent)
    : QFrame(parent)
    , m_menu(nullptr)
    , m_photoModel(DeviceModel::instance()->photoTrackModel())
    , m_pixmapsStale(true)
    , m_itemFontColor(0, 0, 0, 255)
{
    // Must come before the connections and view settings below, which use the widgets it creates.
    setupUi();
    DeviceModel* controller = DeviceModel::instance();
    connect(controller, &DeviceModel::ferrySignal2trackphotoform, this, &trackphotoform::onSignalProcessing);
    connect(m_photoModel, &AbstractTrackModel::trackChanged, this, &trackphotoform::updateUI);
    connect(m_photoModel, &AbstractTrackModel::modelChanged, this, &trackphotoform::updateUI);
    connect(this, &trackphotoform::updateUI, this, &trackphotoform::onModelChanged);
    // clicked is not emitted by setCheckState, so the states that onModelChanged writes into the
    // boxes do not run these commands again.
    connect(m_cbCheckAll, &QCheckBox::clicked, controller, &DeviceModel::onCheckAll);
    connect(m_cbUnCheckAll, &QCheckBox::clicked, controller, &DeviceModel::onUncheckAll);

    m_photoListView->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // One size stands for all cells, which holds because the delegate's sizeHint ignores the
    // index.
    m_photoListView->setUniformItemSizes(true);
    // The view takes no ownership of a delegate; the form, as its parent, deletes it.
    m_photoListView->setItemDelegate(new trackPhotoitemdelegeate(m_photoListView, this));
    m_photoListView->setMouseTracking(true);
    m_photoListView->setContextMenuPolicy(Qt::CustomContextMenu);
    m_photoListView->setModel(m_photoModel->viewModel());
    connect(m_photoModel, &PhotoTrackModel::loadPhotoFinished, this, &trackphotoform::updateUI);
    // setModel gives the view a new selection model, so it must be fetched afterwards; connections
    // to an earlier one would hear nothing of this grid's selection.
    QItemSelectionModel* selection = m_photoListView->selectionModel();
    connect(selection, &QItemSelectionModel::currentChanged, m_photoModel, &AbstractTrackModel::onCurrentChanged);
    connect(selection, &QItemSelectionModel::selectionChanged, m_photoModel, &AbstractTrackModel::onSelectionChanged);
    connect(m_photoListView, &QWidget::customContextMenuRequested, this, &trackphotoform::onPhotoViewContextMenu);
}

trackphotoform::~trackphotoform() = default;

void trackphotoform::setupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("trackphotoform"));
    resize(256, 208);
    setAcceptDrops(false);
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(6);
    layout->setContentsMargins(0, 0, 0, 0);

    m_frmPhotoListView = new QFrame(this);
    m_frmPhotoListView->setObjectName(QStringLiteral("frmPhotoListView"));
    auto* listLayout = new QVBoxLayout(m_frmPhotoListView);
    listLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    listLayout->setSpacing(0);
    listLayout->setContentsMargins(0, 0, 0, 0);

    m_frmAboutCheck = new QFrame(m_frmPhotoListView);
    m_frmAboutCheck->setObjectName(QStringLiteral("frmAboutCheck"));
    auto* checkLayout = new QHBoxLayout(m_frmAboutCheck);
    checkLayout->setObjectName(QStringLiteral("horizontalLayout"));
    checkLayout->setSpacing(0);
    checkLayout->setContentsMargins(0, 0, 0, 0);
    m_cbCheckAll = new QCheckBox(m_frmAboutCheck);
    m_cbCheckAll->setObjectName(QStringLiteral("cbCheckAll"));
    m_cbUnCheckAll = new QCheckBox(m_frmAboutCheck);
    m_cbUnCheckAll->setObjectName(QStringLiteral("cbUnCheckAll"));
    checkLayout->addWidget(m_cbCheckAll);
    checkLayout->addWidget(m_cbUnCheckAll);
    checkLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    listLayout->addWidget(m_frmAboutCheck);

    m_photoListView = new QListView(m_frmPhotoListView);
    m_photoListView->setObjectName(QStringLiteral("PhotoListView"));
    m_photoListView->setFrameShape(QFrame::NoFrame);
    m_photoListView->setFrameShadow(QFrame::Plain);
    m_photoListView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_photoListView->setFlow(QListView::LeftToRight);
    m_photoListView->setResizeMode(QListView::Adjust);
    // Icon mode wraps the cells, so a row fills from left to right before the next one starts, and
    // Adjust lays them out again when the view is resized.
    m_photoListView->setViewMode(QListView::IconMode);
    listLayout->addWidget(m_photoListView);
    layout->addWidget(m_frmPhotoListView);

    retranslateUi();
    QMetaObject::connectSlotsByName(this);
}

// Runs from setupUi and on each language change. The context menu needs no entry here because
// buildContextMenu translates its texts anew for each request.
void trackphotoform::retranslateUi()
{
    m_cbCheckAll->setText(tr("Check All"));
    m_cbUnCheckAll->setText(tr("Uncheck All"));
}

void trackphotoform::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}

QListView* trackphotoform::photoListView() const
{
    return m_photoListView;
}

QMenu* trackphotoform::contextMenu() const
{
    return m_menu;
}

// Null for a value out of range and, since the array starts zeroed, for any action before the
// first menu is built. The pointer is good only until the next request, when the old menu is
// deleted with its actions.
QAction* trackphotoform::menuAction(PhotoMenuRules::Action action) const
{
    return action >= 0 && action < PhotoMenuRules::ActionCount ? m_actions[action] : nullptr;
}

// With both checked and unchecked photos, both boxes are partially checked and enabled. With only
// checked ones, Check All is checked and disabled while Uncheck All is unchecked and enabled; with
// only unchecked ones it is the reverse. When the controller reports neither, both boxes are
// checked and disabled.
void trackphotoform::onModelChanged()
{
    DeviceModel* controller = DeviceModel::instance();
    const bool unchecked = controller->hasUncheckedItems();
    const bool checked = controller->hasCheckedItems();
    if (unchecked && checked) {
        m_cbCheckAll->setCheckState(Qt::PartiallyChecked);
        m_cbUnCheckAll->setCheckState(Qt::PartiallyChecked);
    } else {
        m_cbCheckAll->setCheckState(unchecked ? Qt::Unchecked : Qt::Checked);
        m_cbUnCheckAll->setCheckState(checked ? Qt::Unchecked : Qt::Checked);
    }
    m_cbCheckAll->setEnabled(unchecked);
    m_cbUnCheckAll->setEnabled(checked);
}

void trackphotoform::onSelectAll()
{
    m_photoListView->selectAll();
}

void trackphotoform::onSignalProcessing(qint32 code)
{
    // The view command "Select All"; the others have no meaning on the grid.
    if (code == 9)
        onSelectAll();
}

// Deleting the previous menu also deletes its actions and their connections, so the entries of
// m_actions dangle until command has overwritten them. onContextMenuAboutToShow dereferences the
// whole array, so an action added to PhotoMenuRules needs a command here too.
QMenu* trackphotoform::buildContextMenu()
{
    delete m_menu;
    m_menu = new QMenu(m_photoListView);
    DeviceModel* controller = DeviceModel::instance();
    using A = PhotoMenuRules;
    // A null slot leaves the action without a controller command, as for Select All, which is
    // connected to this form instead.
    const auto command = [this, controller](A::Action action, const QString& text, void (DeviceModel::*slot)()) {
        m_actions[action] = m_menu->addAction(text);
        if (slot)
            connect(m_actions[action], &QAction::triggered, controller, slot);
    };
    command(A::AddFiles, tr("Add File(s) ..."), &DeviceModel::onImportFiles2Dev);
    command(A::AddFolder, tr("Add Folder ..."), &DeviceModel::onImportFiles2DevByFloder);
    m_menu->addSeparator();
    command(A::Preview, tr("Preview"), &DeviceModel::onPreview);
    m_menu->addSeparator();
    command(A::ExportToPC, tr("Export to PC ..."), &DeviceModel::onExportSelected2PC);
    command(A::ExportToDevices, tr("Export to Devices"), &DeviceModel::onImportSelected2Device);
    m_menu->addSeparator();
    command(A::CheckSelected, tr("Check Selected"), &DeviceModel::onCheckSelected);
    command(A::UncheckSelected, tr("Uncheck Selected"), &DeviceModel::onUncheckSelected);
    command(A::CheckAll, tr("Check All"), &DeviceModel::onCheckAll);
    command(A::UncheckAll, tr("Uncheck All"), &DeviceModel::onUncheckAll);
    m_menu->addSeparator();
    command(A::SelectAll, tr("Select All"), nullptr);
    connect(m_actions[A::SelectAll], &QAction::triggered, this, &trackphotoform::onSelectAll);
    command(A::SelectInvert, tr("Select Invert"), nullptr);
    m_menu->addSeparator();
    command(A::Delete, tr("Delete"), &DeviceModel::onDeleteSelected);
    m_menu->addSeparator();
    command(A::AddToAlbum, tr("Add to Photo Album ..."), &DeviceModel::onAddSelected2Customplaylist);
    command(A::MoveToAlbum, tr("Move to another Photo Album ..."), &DeviceModel::onMoveSelected2Customplaylist);
    command(A::CreateAlbum, tr("Create a new Photo Album with selected photos"),
            &DeviceModel::onCreatePlaylistWithSelected);

    m_transferOnlyActions.clear();
    for (int i = 0; i < A::ActionCount; ++i) {
        if (A::isTransferOnlyAction(A::Action(i)))
            m_transferOnlyActions.append(m_actions[i]);
    }
    // The rules are applied on showing rather than while building, so they see the state of that
    // moment.
    connect(m_menu, &QMenu::aboutToShow, this, &trackphotoform::onContextMenuAboutToShow);
    return m_menu;
}

// Gathers the controller and model facts the rules decide on, taken anew for each showing because
// selection, checks and devices can change in between.
PhotoMenuRules::State trackphotoform::menuState() const
{
    DeviceModel* controller = DeviceModel::instance();
    PhotoMenuRules::State state;
    state.productType = ProductType;
    state.kind = controller->currentKind();
    state.selectedCount = controller->selectedTrackCount();
    state.deviceCount = controller->deviceCount();
    state.rowCount = m_photoModel->rowCount();
    state.canImportToCurrent = controller->canImportToCurrent();
    state.isSmartList = controller->isCurrentPlaylistSmart();
    state.hasUncheckedItems = controller->hasUncheckedItems();
    state.hasCheckedItems = controller->hasCheckedItems();
    state.selectionHasUnchecked = controller->selectionHasUnchecked();
    state.selectionHasChecked = controller->selectionHasChecked();
    state.canAddSelectedToAlbum = controller->canAddSelectedToAlbum();
    state.canMoveSelectedToAlbum = controller->canMoveSelectedToAlbum();
    state.canCreateAlbumWithSelected = controller->canCreateAlbumWithSelected();
    AbstractPlaylist* playlist = controller->currentPlaylist();
    // Without a current playlist the list counts as not deletable; the null test must precede the
    // call.
    state.listIsDeletable = playlist && playlist->isDeletable();
    return state;
}

void trackphotoform::onContextMenuAboutToShow()
{
    if (!m_menu)
        return;
    const PhotoMenuRules rules(menuState());
    for (int i = 0; i < PhotoMenuRules::ActionCount; ++i) {
        const auto action = PhotoMenuRules::Action(i);
        const bool visible = rules.isVisible(action);
        m_actions[i]->setVisible(visible);
        // A hidden action is disabled too, whatever isEnabled would say of it.
        m_actions[i]->setEnabled(visible && rules.isEnabled(action));
    }
}

// Opens at the mouse cursor in screen coordinates, so the position, which is relative to the view,
// goes unused. exec blocks until the menu closes; the menu object stays alive for contextMenu and
// menuAction.
void trackphotoform::onPhotoViewContextMenu(const QPoint& position)
{
    Q_UNUSED(position);
    buildContextMenu()->exec(QCursor::pos());
}

// Only the left and right margins widen the cell: with 6 left and 4 right at zoom 1 it is the
// thumbnail width plus 10, by 101.
QSize trackphotoform::itemPixmapSize() const
{
    const QMargins margin = marginsOf(m_itemViewMargin);
    return QSize(margin.left() + margin.right() + zoomed(CellPictureWidth), zoomed(CellHeight));
}

QPixmap trackphotoform::itemPixmap(bool selected, QRect* pictureArea)
{
    if (m_pixmapsStale) {
        m_pixmapsStale = false;
        const QMargins margin = marginsOf(m_itemViewMargin);
        const QMargins frame = marginsOf(m_itemViewImageBorder);
        m_pictureArea = QRect(margin.left(), margin.top(), zoomed(CellPictureWidth), zoomed(CellPictureHeight));
        // The frame lies outside the picture: a border of 3 on each side starts 3 further left and
        // up and is 6 wider and 6 taller than the picture area.
        const QRect frameRect = m_pictureArea.marginsAdded(frame);
        const auto paintCell = [&](const QPixmap& background, const QPixmap& view) {
            QPixmap cell(itemPixmapSize());
            // A new QPixmap has undefined content; cleared first, the parts no image covers stay
            // transparent.
            cell.fill(Qt::transparent);
            QPainter painter(&cell);
            drawBorderImage(&painter, cell.rect(), m_itemBgImageBorder, background);
            drawBorderImage(&painter, frameRect, m_itemViewImageBorder, view);
            return cell;
        };
        m_normalCell = paintCell(m_bgPixmap, m_viewPixmap);
        m_selectedCell = paintCell(m_bgSelectPixmap, m_viewSelectPixmap);
    }
    if (pictureArea)
        *pictureArea = m_pictureArea;
    return selected ? m_selectedCell : m_normalCell;
}

// Keeps the path for the property getter and loads the pixmap at once. A path that cannot be
// loaded gives a null pixmap, which drawBorderImage skips.
void trackphotoform::setImage(QString* path, QPixmap* pixmap, const QString& value)
{
    *path = value;
    *pixmap = QPixmap(value);
    // Only marks the cells, so a style sheet that sets several images in a row costs one repaint,
    // at the next itemPixmap call.
    m_pixmapsStale = true;
}

void trackphotoform::setItemBgImage(const QString& path)
{
    setImage(&m_itemBgImage, &m_bgPixmap, path);
}

void trackphotoform::setItemBgImageSelect(const QString& path)
{
    setImage(&m_itemBgImageSelect, &m_bgSelectPixmap, path);
}

void trackphotoform::setItemViewImage(const QString& path)
{
    setImage(&m_itemViewImage, &m_viewPixmap, path);
}

void trackphotoform::setItemViewImageSelect(const QString& path)
{
    setImage(&m_itemViewImageSelect, &m_viewSelectPixmap, path);
}

QString trackphotoform::itemBgImageBorder() const
{
    return writeSides(m_itemBgImageBorder);
}

void trackphotoform::setItemBgImageBorder(const QString& text)
{
    readSides(text, &m_itemBgImageBorder);
}

QString trackphotoform::itemViewImageBorder() const
{
    return writeSides(m_itemViewImageBorder);
}

void trackphotoform::setItemViewImageBorder(const QString& text)
{
    readSides(text, &m_itemViewImageBorder);
}

QString trackphotoform::itemViewMargin() const
{
    return writeSides(m_itemViewMargin);
}

void trackphotoform::setItemViewMargin(const QString& text)
{
    readSides(text, &m_itemViewMargin);
}
