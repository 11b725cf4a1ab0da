/*
 * Shows the cache device's playlist as a table with check boxes and hands the checked files to the
 * current device. The track model holds the check state: the header box and the context menu
 * change it there, and its signals lead to onUpdateCheckTrackNumber, which brings the header and
 * the tool bar back in line. A reload replaces the rows and ends in the same refresh.
 */
#include "shell/mycacheform.h"

#include <QAction>
#include <QCursor>
#include <QHeaderView>
#include <QMenu>
#include <QVBoxLayout>

#include "core/controller/devicemodel.h"
#include "core/devices/appledevice.h"
#include "core/devices/cachedevice.h"
#include "core/devices/deviceitemkind.h"
#include "core/library/cacheplaylist.h"
#include "core/library/mediatrackcache.h"
#include "tracks/bshorttoolbarform.h"
#include "tracks/checkboxheader.h"
#include "tracks/model/mediatrackmodel.h"
#include "tracks/rowselection.h"
#include "tracks/trackmetatableview.h"

MyCacheForm::MyCacheForm(QWidget* parent)
    : QFrame(parent)
    , m_trackModel(new MediaTrackModel(this))
    , m_menu(nullptr)
    , m_checkAll(nullptr)
    , m_uncheckAll(nullptr)
{
    // The order matters: setupUi creates the table and the tool bar, and setupTable then fits the
    // table with its header and the model built in the initializer list.
    setupUi();
    setupTable();
    DeviceModel* controller = DeviceModel::instance();
    connect(controller, &DeviceModel::deviceItemChanged, this, &MyCacheForm::onDeviceOrPlaylistChanged);
    // A new cache folder frees the old tracks before its scan reports.
    connect(controller, &DeviceModel::PreferencesChanged, this, &MyCacheForm::reloadCacheList);
    if (CacheDevice* cache = controller->cacheDevice()) {
        if (CachePlaylist* list = cache->cachePlaylist())
            connect(list, &CachePlaylist::CacheTracksLoadDone, this, &MyCacheForm::reloadCacheList);
    }
    m_toolBar->setMyCacheMode();
    m_toolBar->setOwnCheckedCount([this] { return checkedCount(); });
    connect(m_toolBar, &BShortToolBarForm::ToDeviceAction, this, &MyCacheForm::onPrepareToDevice);
    // A scan that ended before the connections above were made sends no signal here, so the first
    // load is done directly.
    reloadCacheList();
}

MyCacheForm::~MyCacheForm() = default;

void MyCacheForm::setupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("MyCacheForm"));
    resize(494, 372);
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_table = new trackmetatableview(this);
    m_table->setObjectName(QStringLiteral("TrackMetaTableView"));
    m_toolBar = new BShortToolBarForm(this);
    m_toolBar->setObjectName(QStringLiteral("frmToolBar"));
    layout->addWidget(m_table);
    layout->addWidget(m_toolBar);
    QMetaObject::connectSlotsByName(this);
}

void MyCacheForm::setupTable()
{
    m_table->verticalHeader()->hide();
    auto* header = new CheckBoxHeader(Qt::Horizontal, m_table);
    header->setObjectName(QStringLiteral("CheckBoxHeader"));
    m_table->setHorizontalHeader(header);
    header->setStretchLastSection(true);
    connect(header, &CheckBoxHeader::checkStateChanged, this, &MyCacheForm::onHeaderCheckBoxChanged);
    // With this policy the table emits customContextMenuRequested instead of handling the menu
    // itself.
    m_table->setContextMenuPolicy(Qt::CustomContextMenu);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Without mouse tracking, entered is emitted only while a mouse button is held, and tool tips
    // would not follow a plain hover.
    m_table->setMouseTracking(true);
    connect(m_table, &QAbstractItemView::entered, this, &MyCacheForm::showToolTip);
    connect(m_table, &QWidget::customContextMenuRequested, this, &MyCacheForm::onMetaViewContextMenu);
    m_table->setModel(m_trackModel->viewModel());
    connect(m_trackModel, &AbstractTrackModel::trackChanged, this, &MyCacheForm::onUpdateCheckTrackNumber);
    connect(m_trackModel, &AbstractTrackModel::modelChanged, this, &MyCacheForm::onUpdateCheckTrackNumber);
}

trackmetatableview* MyCacheForm::table() const
{
    return m_table;
}

BShortToolBarForm* MyCacheForm::toolBar() const
{
    return m_toolBar;
}

AbstractTrackModel* MyCacheForm::trackModel() const
{
    return m_trackModel;
}

void MyCacheForm::reloadCacheList()
{
    // Without a cache device the model is given a null list, and the counts are refreshed all the
    // same.
    CacheDevice* cache = DeviceModel::instance()->cacheDevice();
    m_trackModel->loadTracks(cache ? cache->cachePlaylist() : nullptr);
    onUpdateCheckTrackNumber();
}

void MyCacheForm::onMetaViewContextMenu(const QPoint& position)
{
    Q_UNUSED(position);
    // The menu of the previous opening is kept until the next one; on the first opening the
    // pointer is null and the delete does nothing. Both action pointers belong to the deleted
    // menu, so they are set anew before use.
    delete m_menu;
    m_menu = new QMenu(this);
    m_checkAll = m_menu->addAction(tr("Check All"));
    m_uncheckAll = m_menu->addAction(tr("Uncheck All"));
    // The page's own rows, not the current list's.
    connect(m_checkAll, &QAction::triggered, m_trackModel, &AbstractTrackModel::checkAll);
    connect(m_uncheckAll, &QAction::triggered, m_trackModel, &AbstractTrackModel::uncheckAll);
    // Blocks until the menu closes. It opens at the cursor, which is why the position passed in is
    // not needed.
    m_menu->exec(QCursor::pos());
}

// A partially checked state changes no rows, since it stands for neither command.
void MyCacheForm::onHeaderCheckBoxChanged(Qt::CheckState state)
{
    if (state == Qt::Checked)
        m_trackModel->checkAll();
    else if (state == Qt::Unchecked)
        m_trackModel->uncheckAll();
}

void MyCacheForm::onDeviceOrPlaylistChanged()
{
    // The rows are not reloaded here; the first two columns are refitted to their contents and the
    // counts shown again.
    m_table->resizeColumnToContents(0);
    m_table->resizeColumnToContents(1);
    onUpdateCheckTrackNumber();
}

void MyCacheForm::showToolTip(const QModelIndex& index)
{
    showClippedItemToolTip(index, m_table);
}

void MyCacheForm::onUpdateHeaderCheckState(int checked, int total, bool enabled)
{
    // The table returns its header as a plain QHeaderView, so the cast recovers the type installed
    // by setupTable.
    if (auto* header = qobject_cast<CheckBoxHeader*>(m_table->horizontalHeader()))
        header->showCheckedCount(checked, total, enabled);
}

int MyCacheForm::checkedCount() const
{
    return m_trackModel->fullyCheckedCount();
}

void MyCacheForm::onUpdateCheckTrackNumber()
{
    // With five rows, two of them fully checked, the header gets 2, 5 and true; an empty table
    // gives a total of 0 and false.
    const int rows = m_trackModel->rowCount();
    onUpdateHeaderCheckState(m_trackModel->fullyCheckedCount(), rows, rows > 0);
    m_toolBar->onUpdateButtonStatus4MyCache();
}

QStringList MyCacheForm::checkedFiles() const
{
    QList<AbstractTrack*> tracks;
    m_trackModel->tracksFromIndexes(m_trackModel->checkedIndexes(), tracks);
    QStringList files;
    for (AbstractTrack* track : std::as_const(tracks)) {
        // Tracks of another type are skipped, so the list can be shorter than the number of
        // checked rows.
        if (auto* cached = qobject_cast<MediaTrackCache*>(track))
            files.append(cached->filePath());
    }
    return files;
}

void MyCacheForm::onPrepareToDevice()
{
    DeviceModel* controller = DeviceModel::instance();
    const QStringList files = checkedFiles();
    // The cast also gives null when there is no current device, so one test covers both a missing
    // device and one of another kind.
    if (files.isEmpty() || !qobject_cast<AppleDevice*>(controller->currentDevice()))
        return;
    controller->importFilesToCurrentDevice(files, KindAllFormats);
}
