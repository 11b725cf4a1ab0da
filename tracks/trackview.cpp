/*
 * Builds the main track area: three browser lists above a stack of pages for tracks, photos,
 * messages, contacts and calls, with a row of tool bars below. A change of the device item leads
 * to onUpdateDisplayDataType(), which notes the device or backup, picks page and tool bar, clears
 * the phone-data pages being left and loads the new one. The pages share one backup reader, so one
 * has to let go before another opens it. Exports and backups take their data from the page in
 * front when it shows the same device, otherwise from the playlist's provider, and release
 * borrowed stores after writing.
 */
#include "tracks/trackview.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "iipod.h"
#include "zucontainers.h"
#include "zusettings.h"

#include "core/controller/devicemodel.h"
#include "core/devices/appledevice.h"
#include "core/devices/attachment.h"
#include "core/devices/deviceitemkind.h"
#include "core/library/abstractplaylist.h"
#include "core/library/backupplaylist.h"
#include "core/library/mediaplaylist.h"
#include "core/services/isoneof.h"
#include "core/services/sharedhelpers.h"
#include "core/settings/productswitches.h"
#include "phonedata.h"
#include "phonedata/calllistview.h"
#include "phonedata/contactview.h"
#include "phonedata/smsview.h"
#include "tasks/dragimporttask.h"
#include "tasks/iphonetransferresultdlg.h"
#include "tracks/blongtoolbarform.h"
#include "tracks/boptiontoolbarform.h"
#include "tracks/bshorttoolbarform.h"
#include "tracks/bsmstoolbarform.h"
#include "tracks/model/mediatrackfilteritemmodel.h"
#include "tracks/model/mediatrackmodel.h"
#include "tracks/rowselection.h"
#include "tracks/trackdisplaycustomstyle.h"
#include "tracks/trackmetaform.h"
#include "tracks/trackmetatableview.h"
#include "tracks/trackphotoform.h"
#include "tracks/tracktextdelegate.h"

namespace {

const QString FileFilterKey = QStringLiteral("Application/FileFilterDisplay");

QFrame* namedFrame(const char* name, QWidget* parent)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(QLatin1String(name));
    return frame;
}

}  // namespace

TrackView::TrackView(QWidget* parent)
    : QFrame(parent)
    , m_iPod(nullptr)
    , m_fileFilterShown(true)
    , m_backupSource(false)
{
    // The order matters: setupUi() creates the frames, tables and tool bars that the two calls
    // after it and the connections below work on.
    setupUi();
    buildSplitters();
    setupBrowserTables();

    m_showButton->hide();
    connect(m_showButton, &QToolButton::clicked, this, &TrackView::ShowView);
    connect(m_hideButton, &QToolButton::clicked, this, &TrackView::HideView);
    connect(this, &TrackView::updateDisplayDataType, this, &TrackView::onUpdateDisplayDataType);
    connect(m_optionToolBar, &BOptionToolBarForm::onIPhoneTransferStartsignal, this,
            &TrackView::onIPhoneTransferStartsignal);
    connect(m_optionToolBar, &BOptionToolBarForm::onBackupStartsignal, this, &TrackView::onBackupStartsignal);
    connect(m_smsToolBar, &BSmsToolBarForm::onIPhoneTransferStartsignal, this, &TrackView::onIPhoneTransferStartsignal);
    connect(m_smsToolBar, &BSmsToolBarForm::onBackupStartsignal, this, &TrackView::onBackupStartsignal);
    m_shortToolBar->setMyCacheMode();
    m_shortToolBar->setImportMode();
    DeviceModel* controller = DeviceModel::instance();
    connect(this, &TrackView::exportContact, controller, &DeviceModel::onExportCheckedContact);
    connect(this, &TrackView::exportAllContact, controller, &DeviceModel::onExportAllContact);
    connect(m_contactView, &ContactView::exportSelected, controller, &DeviceModel::onExportSelectedContact);

    m_fileFilterShown = ZuSettings::instance()->applicationParam(FileFilterKey, true).toBool();
    // One of the two buttons shows at a time, and ShowView() and HideView() keep it so. The flag
    // read here is written back by the destructor.
    m_showButton->setVisible(!m_fileFilterShown);
    m_hideButton->setVisible(m_fileFilterShown);
    m_musicInfo->setVisible(m_fileFilterShown);
}

TrackView::~TrackView()
{
    ZuSettings::instance()->setApplicationParam(FileFilterKey, m_fileFilterShown);
    // The page gives its calls back before the reader they may come from goes.
    m_callListView->clearCalls();
    // The child widgets are still alive in this body, as QWidget deletes them only afterwards. All
    // three pages therefore have to be cleared by hand before the shared reader is closed below.
    m_smsView->clearMessages();
    m_contactView->clearContacts();
    UninitBackupContact(&m_backupReader);
}

void TrackView::setupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("TrackView"));
    resize(727, 474);
    setAcceptDrops(true);

    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->setObjectName(QStringLiteral("verticalLayout_11"));
    m_mainLayout->setSpacing(0);
    m_mainLayout->setContentsMargins(0, 0, 0, 0);
    m_topLayout = new QVBoxLayout;
    m_topLayout->setObjectName(QStringLiteral("verticalLayout_10"));
    m_topLayout->setSpacing(0);
    m_mainLayout->addLayout(m_topLayout);

    m_musicInfo = namedFrame("frmMusicInfo", this);
    m_browserLayout = new QHBoxLayout(m_musicInfo);
    m_browserLayout->setObjectName(QStringLiteral("horizontalLayout"));
    m_browserLayout->setSpacing(0);
    m_browserLayout->setContentsMargins(0, 0, 0, 0);
    m_genreFrame = namedFrame("frmGenre", m_musicInfo);
    m_artistFrame = namedFrame("frmViewArtists", m_musicInfo);
    m_albumFrame = namedFrame("frmViewAlbums", m_musicInfo);
    m_genreTable = addBrowserTable(m_genreFrame, "verticalLayout", "listViewGenre");
    m_artistTable = addBrowserTable(m_artistFrame, "verticalLayout_6", "listViewArtists");
    m_albumTable = addBrowserTable(m_albumFrame, "verticalLayout_9", "listViewAlbums");

    m_displayList = namedFrame("frmDisplayList", this);
    auto* listLayout = new QVBoxLayout(m_displayList);
    listLayout->setObjectName(QStringLiteral("verticalLayout_4"));
    listLayout->setSpacing(0);
    listLayout->setContentsMargins(0, 0, 0, 0);
    m_showButton = new QToolButton(m_displayList);
    m_showButton->setObjectName(QStringLiteral("btnviewshow"));
    m_hideButton = new QToolButton(m_displayList);
    m_hideButton->setObjectName(QStringLiteral("btnviewhide"));
    m_stack = new QStackedWidget(m_displayList);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    listLayout->addWidget(m_showButton);
    listLayout->addWidget(m_hideButton);
    listLayout->addWidget(m_stack);

    m_trackMeta = new TrackMetaform(this);
    m_trackMeta->setObjectName(QStringLiteral("frmTrackMeta"));
    m_trackPage = addPage("pageTrackMetaData", "verticalLayout_5", m_trackMeta);
    m_photoForm = new trackphotoform(this);
    m_photoForm->setObjectName(QStringLiteral("frmTrackPhoto"));
    m_photoPage = addPage("pageTrackPhoto", "verticalLayout_3", m_photoForm);
    // The phone-data views take these frames' places when they join the page.
    m_smsView = new SmsView(this);
    m_smsView->setObjectName(QStringLiteral("frmSmsView"));
    connect(m_smsView, &SmsView::playselection, this, &TrackView::playselection);
    m_smsPage = addPage("pageSms", "verticalLayout_2", m_smsView);
    m_contactView = new ContactView(this);
    m_contactView->setObjectName(QStringLiteral("frmContactView"));
    m_contactPage = addPage("pageContact", "verticalLayout_7", m_contactView);
    m_callListView = new CalllistView(this);
    m_callListView->setObjectName(QStringLiteral("frmCalllistView"));
    m_callListPage = addPage("pageCalllist", "verticalLayout_8", m_callListView);
    // Paired with UninitBackupContact() in the destructor. It runs before any page can load a
    // backup through the reader.
    InitBackupContact(&m_backupReader);

    m_longToolBar = new BLongToolBarForm(this);
    m_shortToolBar = new BShortToolBarForm(this);
    m_optionToolBar = new BOptionToolBarForm(this);
    m_smsToolBar = new BSmsToolBarForm(this);
    // The codes serve as indexes 0 to 3, and the loops here and in showToolBar() count on that.
    // The name list below has to follow the order of the codes.
    m_toolBars[LongToolBar] = m_longToolBar;
    m_toolBars[ShortToolBar] = m_shortToolBar;
    m_toolBars[OptionToolBar] = m_optionToolBar;
    m_toolBars[SmsToolBar] = m_smsToolBar;
    const char* toolBarNames[] = {"frmLongToolBar", "frmShortToolBar", "frmOptionToolBar", "frmSmsToolBar"};
    for (int code = 0; code < 4; ++code)
        m_toolBars[code]->setObjectName(QLatin1String(toolBarNames[code]));
    // The order here differs from that of the codes. It makes no difference on screen once
    // showToolBar() has hidden the bars it does not want.
    for (int code : {OptionToolBar, ShortToolBar, LongToolBar, SmsToolBar})
        m_mainLayout->addWidget(m_toolBars[code]);

    retranslateUi();
    // Connects slots named on_<object>_<signal> to children by object name, so it has to run after
    // the children exist and have their names.
    QMetaObject::connectSlotsByName(this);
}

QTableView* TrackView::addBrowserTable(QFrame* frame, const char* layoutName, const char* tableName)
{
    auto* layout = new QVBoxLayout(frame);
    layout->setObjectName(QLatin1String(layoutName));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* table = new QTableView(frame);
    table->setObjectName(QLatin1String(tableName));
    // The splitter around these frames does not collapse its children, so this width is the floor
    // to which a list can be narrowed.
    table->setMinimumSize(20, 0);
    table->setFrameShape(QFrame::NoFrame);
    table->setFrameShadow(QFrame::Plain);
    layout->addWidget(table);
    return table;
}

// Moves a frame that was created as a child of this view into a new page, which then owns it. The
// stack owns the page in turn. The returned pointer is what the rest of the class compares with
// the stack's current widget to tell which page is in front.
QWidget* TrackView::addPage(const char* pageName, const char* layoutName, QWidget* frame)
{
    auto* page = new QWidget(m_stack);
    page->setObjectName(QLatin1String(pageName));
    auto* layout = new QVBoxLayout(page);
    layout->setObjectName(QLatin1String(layoutName));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    frame->setParent(page);
    layout->addWidget(frame);
    m_stack->addWidget(page);
    return page;
}

// Runs once from setupUi() and again on each language change, so a text that has to follow the
// language is set here and not where the widget is created.
void TrackView::retranslateUi()
{
    m_showButton->setToolTip(tr("Show file filter"));
    m_showButton->setText(QString());
    m_hideButton->setToolTip(tr("Hide file filter"));
    m_hideButton->setText(QString());
}

void TrackView::buildSplitters()
{
    m_topSplitter = new QSplitter(Qt::Horizontal, m_musicInfo);
    m_topSplitter->setObjectName(QStringLiteral("Top_splitter"));
    // Adding a frame to a splitter makes the splitter its parent, so the frames leave the parents
    // that setupUi() gave them. The splitter is then put into the layout in their place.
    m_topSplitter->addWidget(m_genreFrame);
    m_topSplitter->addWidget(m_artistFrame);
    m_topSplitter->addWidget(m_albumFrame);
    m_topSplitter->setChildrenCollapsible(false);
    m_browserLayout->addWidget(m_topSplitter);

    m_listSplitter = new QSplitter(Qt::Vertical, this);
    m_listSplitter->setObjectName(QStringLiteral("SplitterList"));
    m_listSplitter->addWidget(m_musicInfo);
    m_listSplitter->addWidget(m_displayList);
    m_listSplitter->setChildrenCollapsible(false);
    // A splitter weighs these factors by the initial size of each widget, so 5 and 9 are not a
    // fixed ratio between the browser lists and the page area.
    m_listSplitter->setStretchFactor(0, 5);
    m_listSplitter->setStretchFactor(1, 9);
    m_topLayout->addWidget(m_listSplitter);
}

void TrackView::setupBrowserTables()
{
    connect(m_trackMeta, &TrackMetaform::playselection, this, &TrackView::playselection);
    connect(m_trackMeta, &TrackMetaform::UpdateButtonStatus, this, &TrackView::UpdateButtonStatus);
    connect(m_longToolBar, &BLongToolBarForm::EditAction, m_trackMeta, &TrackMetaform::onModifyID3Info);
    connect(m_photoForm, &trackphotoform::updateUI, this, &TrackView::UpdateButtonStatus);

    for (QTableView* table : {m_genreTable, m_artistTable, m_albumTable}) {
        table->horizontalHeader()->setStretchLastSection(true);
        table->verticalHeader()->hide();
        table->setSelectionMode(QAbstractItemView::SingleSelection);
        table->setSelectionBehavior(QAbstractItemView::SelectRows);
        table->setAlternatingRowColors(true);
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        table->setShowGrid(false);
        // Neither setStyle() nor setItemDelegate() takes ownership, so the table is made the
        // parent of both objects. The delegate looks for this style class on the table and falls
        // back to ordinary painting when it finds another one.
        auto* style = new TrackDisplayCustomStyle;
        style->setParent(table);
        table->setStyle(style);
        table->setItemDelegate(new TrackTextDelegate(table));
        // The entered() signal behind the tool tips comes without a pressed button only when mouse
        // tracking is on.
        table->setMouseTracking(true);
        // The list's one column follows its width. When a search brings or
        // takes its scroll bar, the table would lay out and repaint the
        // column once more on its next turn, after the keystroke's paint:
        // it does so at once instead.
        QHeaderView* header = table->horizontalHeader();
        // With no slot given, this drops every connection from the signal to the table. It has to
        // come before the connect() below, whose context is the same table, or it would remove the
        // new connection too.
        disconnect(header, &QHeaderView::sectionResized, table, nullptr);
        connect(header, &QHeaderView::sectionResized, table, [table] {
            // updateGeometries() is a protected slot, so it is called by name. The direct
            // connection makes it finish before the repaint is asked for.
            QMetaObject::invokeMethod(table, "updateGeometries", Qt::DirectConnection);
            table->viewport()->update();
        });
    }
    connect(m_genreTable, &QAbstractItemView::entered, this, &TrackView::ViewGenreShowToolTip);
    connect(m_artistTable, &QAbstractItemView::entered, this, &TrackView::ViewArtistsShowToolTip);
    connect(m_albumTable, &QAbstractItemView::entered, this, &TrackView::ViewAlbumsShowToolTip);

    DeviceModel* controller = DeviceModel::instance();
    connect(controller, &DeviceModel::deviceItemChanged, this, &TrackView::prepareViewWhenShow);

    MediaTrackModel* model = controller->mediaTrackModel();
    m_genreTable->setModel(model->genreListModel());
    m_artistTable->setModel(model->artistListModel());
    m_albumTable->setModel(model->albumListModel());
    // setModel() gives the table a new selection model, so these connections have to come after
    // the three calls above. Made earlier, they would listen to an object that is no longer in
    // use.
    connect(m_genreTable->selectionModel(), &QItemSelectionModel::currentRowChanged, model,
            &MediaTrackModel::onGenreItemSelected);
    connect(m_artistTable->selectionModel(), &QItemSelectionModel::currentRowChanged, model,
            &MediaTrackModel::onArtistItemSelected);
    connect(m_albumTable->selectionModel(), &QItemSelectionModel::currentRowChanged, model,
            &MediaTrackModel::onAlbumItemSelected);
    connect(model, &MediaTrackModel::genreFilterModelUpdated, this, &TrackView::onGenreListUpdated);
    connect(model, &MediaTrackModel::artistFilterModelUpdated, this, &TrackView::onArtistListUpdated);
    connect(model, &MediaTrackModel::albumFilterModelUpdated, this, &TrackView::onAlbumListUpdated);
}

int TrackView::displayDataTypeForKind(int kind)
{
    // The range test takes in every kind whose value lies between the two ends, so a kind added
    // between them becomes a track page without further change here.
    if ((kind >= KindAllMedia && kind <= KindRingtones)
        || isOneOf(kind, {KindSmartPlaylist, KindCustomPlaylist, KindCacheList}))
        return Tracks;
    if (isOneOf(kind, {KindCameraShot, KindVoiceMemos}))
        return Recordings;
    if (isOneOf(kind, {KindCameraRoll, KindPhotoAlbum, KindCameraRoll2}))
        return Photos;
    if (isOneOf(kind, {KindSMS, KindSMSBackup}))
        return Sms;
    if (isOneOf(kind, {KindContacts, KindContactsBackup, KindContacts2}))
        return Contacts;
    if (isOneOf(kind, {KindCallList, KindCallListBackup}))
        return CallList;
    // The value for a kind without a page. prepareViewWhenShow() then leaves the shown page as it
    // is and only refreshes the buttons.
    return -1;
}

void TrackView::prepareViewWhenShow()
{
    const int type = displayDataTypeForKind(DeviceModel::instance()->currentKind());
    if (type >= 0)
        onUpdateDisplayDataType(type);
    UpdateButtonStatus();
}

void TrackView::onUpdateDisplayDataType(int type)
{
    DeviceModel* controller = DeviceModel::instance();
    // Without a playlist nothing changes: the page in front keeps its data, and the device and
    // backup fields keep their values.
    AbstractPlaylist* playlist = controller->currentPlaylist();
    if (!playlist)
        return;
    const int kind = playlist->type();
    // Stays null for a device that is not an AppleDevice, so a pointer to the device shown before
    // is not kept.
    m_iPod = nullptr;
    if (auto* apple = qobject_cast<AppleDevice*>(playlist->device()))
        m_iPod = apple->iPod();

    QString backup;
    // Live kinds clear the backup flag and backup kinds set it, while other kinds, such as tracks,
    // leave it as it was. The path is empty for all but a backup playlist, because it is assigned
    // afresh on every call.
    if (isOneOf(kind, {KindSMS, KindContacts, KindCallList, KindContacts2})) {
        m_backupSource = false;
    } else if (isOneOf(kind, {KindSMSBackup, KindContactsBackup, KindCallListBackup})) {
        if (auto* list = qobject_cast<BackupPlaylist*>(playlist))
            backup = list->path();
        m_backupSource = true;
    }
    m_backupPath = backup;

    QWidget* page = nullptr;
    switch (type) {
    case Tracks:
        setFileFilterAvailable(true);
        // The cache list shares the track page with other media and differs only in its tool bar.
        // In some products showToolBar() overrides the choice.
        showToolBar(controller->currentKind() == KindCacheList ? ShortToolBar : LongToolBar);
        page = m_trackPage;
        break;
    case Recordings:
        setFileFilterAvailable(false);
        showToolBar(LongToolBar);
        page = m_trackPage;
        break;
    case Photos:
        setFileFilterAvailable(false);
        showToolBar(LongToolBar);
        page = m_photoPage;
        break;
    case Sms:
    case Contacts:
    case CallList:
        setFileFilterAvailable(false);
        showToolBar(SmsToolBar);
        page = type == Sms ? m_smsPage : (type == Contacts ? m_contactPage : m_callListPage);
        break;
    default:
        return;
    }
    // Data read from a backup do not depend on a device object, so nothing is followed for them
    // and the old connection is dropped.
    followPhoneDataDevice(m_backupSource ? nullptr : playlist->device());
    // The pages share the backup reader: the one that lets go closes it before the next one opens.
    m_smsView->clearMessages();
    if (page != m_contactPage)
        m_contactView->clearContacts();
    // Calls are handled before the loads of messages and contacts because clearCalls() has to let
    // go of the shared reader before either of those opens it. When calls are the new page, the
    // two clears above have already freed it.
    if (page == m_callListPage) {
        if (m_backupSource)
            m_callListView->loadBackupCalls(m_backupReader, m_backupPath);
        else
            m_callListView->loadDeviceCalls(m_iPod, playlist->phoneDataProvider());
    } else {
        m_callListView->clearCalls();
    }
    if (page == m_smsPage && m_backupSource)
        m_smsView->loadBackupMessages(m_backupReader, m_backupPath);
    else if (page == m_smsPage)
        m_smsView->loadDeviceMessages(m_iPod, playlist->phoneDataProvider());
    if (page == m_contactPage && m_backupSource)
        m_contactView->loadBackupContacts(m_backupReader, m_backupPath);
    else if (page == m_contactPage)
        m_contactView->loadDeviceContacts(m_iPod, playlist->phoneDataProvider());
    // The page comes to the front last, after the old data are gone and its own have been loaded.
    m_stack->setCurrentWidget(page);
}

void TrackView::showEmptyPhoneDataPage(int type)
{
    // The expression gives the call page for any type that is neither messages nor contacts. The
    // test below turns away the types that have no phone-data page before anything is changed.
    QWidget* page = type == Sms ? m_smsPage : (type == Contacts ? m_contactPage : m_callListPage);
    if (type != Sms && type != Contacts && type != CallList)
        return;
    followPhoneDataDevice(nullptr);
    m_smsView->clearMessages();
    m_contactView->clearContacts();
    m_callListView->clearCalls();
    // With no device and the backup flag off, transferCurrentPhoneDataToPC() returns false for
    // this empty page instead of writing a file.
    m_iPod = nullptr;
    m_backupSource = false;
    m_backupPath.clear();
    setFileFilterAvailable(false);
    showToolBar(SmsToolBar);
    m_stack->setCurrentWidget(page);
    UpdateButtonStatus();
}

// Keeps at most one connection to a device, since the old one is dropped before a new one is made.
// A null device only ends the following, and dropping a connection that was never made does
// nothing.
void TrackView::followPhoneDataDevice(AbstractDevice* device)
{
    disconnect(m_phoneDataDeviceGone);
    // The device object goes on the GUI thread while the device layer waits, so
    // its stores are still there to be given back.
    if (device)
        m_phoneDataDeviceGone = connect(device, &QObject::destroyed, this, &TrackView::releaseDevicePhoneData);
}

// Runs from QObject::destroyed, when the derived parts of the device object have already been
// destructed. It therefore touches only the pages and this view's own fields and calls nothing on
// the device. Data read from a backup stay on the page.
void TrackView::releaseDevicePhoneData()
{
    disconnect(m_phoneDataDeviceGone);
    if (!m_backupSource) {
        m_smsView->clearMessages();
        m_contactView->clearContacts();
        m_callListView->clearCalls();
    }
    m_iPod = nullptr;
}

void TrackView::showToolBar(int code)
{
    // These products show the option tool bar on every page. The code passed in is replaced before
    // its range is looked at, while in other products a code out of range leaves the bars as they
    // are.
    if (isOneOf(ProductType, {ProductTransfer, ProductTransferLite, ProductPhoneTransfer, ProductContactsTransfer}))
        code = OptionToolBar;
    else if (code > SmsToolBar || code < 0)
        return;
    for (int other = 0; other < 4; ++other) {
        if (other != code)
            m_toolBars[other]->hide();
    }
    m_toolBars[code]->show();
}

// Applies what the page allows without touching the user's choice in m_fileFilterShown. With the
// filter shown, going from tracks to photos hides the lists and both buttons, and coming back to
// tracks brings the lists and the hide button back.
void TrackView::setFileFilterAvailable(bool available)
{
    if (m_fileFilterShown) {
        m_showButton->hide();
        m_hideButton->setVisible(available);
    } else {
        m_hideButton->hide();
        m_showButton->setVisible(available);
    }
    m_musicInfo->setVisible(available && m_fileFilterShown);
}

void TrackView::ShowView()
{
    // The flag is the user's choice: it outlasts page changes and is what the destructor saves.
    m_fileFilterShown = true;
    m_showButton->hide();
    m_hideButton->show();
    m_musicInfo->show();
}

void TrackView::HideView()
{
    m_fileFilterShown = false;
    m_hideButton->hide();
    m_showButton->show();
    m_musicInfo->hide();
}

void TrackView::toggleFileFilter()
{
    // isHidden() tells whether the lists themselves were hidden. isVisible() would also be false
    // when only a parent is off screen, and the toggle would then go the wrong way.
    if (m_musicInfo->isHidden())
        ShowView();
    else
        HideView();
}

void TrackView::updateFileFilterAction(QAction* action)
{
    if (!action)
        return;
    action->setChecked(m_fileFilterShown);
    // A page that has no use for the filter hides both buttons, so the action is disabled there.
    // isVisible() counts the parents too, which disables it while this view is off screen as well.
    action->setEnabled(isVisible() && (m_showButton->isVisible() || m_hideButton->isVisible()));
}

bool TrackView::isPhoneDataPage() const
{
    QWidget* page = m_stack->currentWidget();
    return page == m_smsPage || page == m_contactPage || page == m_callListPage;
}

bool TrackView::isSmsPage() const
{
    return m_stack->currentWidget() == m_smsPage;
}

void TrackView::ViewGenreShowToolTip(const QModelIndex& index)
{
    showClippedItemToolTip(index, m_genreTable);
}

void TrackView::ViewArtistsShowToolTip(const QModelIndex& index)
{
    showClippedItemToolTip(index, m_artistTable);
}

void TrackView::ViewAlbumsShowToolTip(const QModelIndex& index)
{
    showClippedItemToolTip(index, m_albumTable);
}

// Selecting the row also makes it the current one. The connections of setupBrowserTables() pass
// that change on to the model as the new filter item. A table without a model or without rows is
// left alone.
void TrackView::selectFirstRow(QTableView* table)
{
    if (table->model() && table->model()->rowCount() > 0)
        table->selectRow(0);
}

void TrackView::onGenreListUpdated()
{
    selectFirstRow(m_genreTable);
}

void TrackView::onArtistListUpdated()
{
    selectFirstRow(m_artistTable);
}

void TrackView::onAlbumListUpdated()
{
    selectFirstRow(m_albumTable);
}

void TrackView::searchTracks(const QString& text, int searchRange)
{
    // Ranges 2 to 5 search a single field, for example 3 searches the artist. Any other number
    // searches with FilterAny.
    FilterAttribute attribute = FilterAny;
    switch (searchRange) {
    case 2:
        attribute = FilterTitle;
        break;
    case 3:
        attribute = FilterArtist;
        break;
    case 4:
        attribute = FilterAlbum;
        break;
    case 5:
        attribute = FilterGenre;
        break;
    default:
        break;
    }
    // The search refills the browser lists and resets each to "All": the
    // checked rows are counted once for the keystroke, not once per step.
    MediaTrackModel* model = DeviceModel::instance()->mediaTrackModel();
    // The holds are nested and have to be released on every way out. The check counts are released
    // first, so that the one recount below takes effect, and the totals follow after it.
    model->holdTotals(true);
    m_trackMeta->holdCheckCounts(true);
    model->onSearchValueChanged(attribute, text);
    m_trackMeta->holdCheckCounts(false);
    m_trackMeta->updataChangedItemNumber();
    model->holdTotals(false);
    // The refilled views lay out now instead of on their next turn, so that
    // the keystroke paints each of them once and not again after the layout.
    m_trackMeta->tableView()->doItemsLayout();
    for (QTableView* list : {m_genreTable, m_artistTable, m_albumTable})
        list->doItemsLayout();
}

void TrackView::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        retranslateUi();
        // The model can be null here, so it is tested before its browser lists are translated
        // again.
        if (MediaTrackModel* model = DeviceModel::instance()->mediaTrackModel())
            model->retranslateBrowserLists();
    }
}

void TrackView::dragEnterEvent(QDragEnterEvent* event)
{
    // Only a drag that carries URLs is taken, and only while an AppleDevice is current. The copy
    // action tells the source to keep its files.
    if (event->mimeData()->hasUrls() && qobject_cast<AppleDevice*>(DeviceModel::instance()->currentDevice())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void TrackView::dropEvent(QDropEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty())
        return;
    event->setDropAction(Qt::CopyAction);
    event->accept();
    QStringList paths;
    for (const QUrl& url : urls)
        paths << url.toLocalFile();
    DeviceModel* controller = DeviceModel::instance();
    // The device is looked up again because it may have changed since the drag entered. Without an
    // AppleDevice the drop is accepted but starts no import.
    if (auto* device = qobject_cast<AppleDevice*>(controller->currentDevice())) {
        const QList<AbstractDevice*> targets {device};
        startDragImport(controller, paths, KindAllFormats, targets, false);
    }
}

bool TrackView::isFileFilterShown() const
{
    return m_fileFilterShown;
}
bool TrackView::isBackupSource() const
{
    return m_backupSource;
}
QString TrackView::backupPath() const
{
    return m_backupPath;
}
// Null while no playlist of an AppleDevice is shown, and again once the followed device has gone.
IIPod* TrackView::currentIPod() const
{
    return m_iPod;
}
TrackMetaform* TrackView::trackMetaform() const
{
    return m_trackMeta;
}
trackphotoform* TrackView::photoForm() const
{
    return m_photoForm;
}
QWidget* TrackView::currentPage() const
{
    return m_stack->currentWidget();
}
QTableView* TrackView::genreTable() const
{
    return m_genreTable;
}
QTableView* TrackView::artistTable() const
{
    return m_artistTable;
}
QTableView* TrackView::albumTable() const
{
    return m_albumTable;
}

// Hidden bars are refreshed too, so showToolBar() can bring up any of them without an update of
// its own.
void TrackView::UpdateButtonStatus()
{
    m_longToolBar->updateButtonStatus();
    m_shortToolBar->onUpdateButtonStatus4MyCache();
    m_smsToolBar->updateButtonStatus();
    m_optionToolBar->updateButtonStatus();
}

QWidget* TrackView::visibleToolBar() const
{
    for (QWidget* bar : m_toolBars) {
        // isHidden() looks at the bar's own state, so the chosen bar is found even while the
        // window itself is not on screen.
        if (!bar->isHidden())
            return bar;
    }
    return nullptr;
}

// Phone data to the PC and into backups.

namespace {

// Gives the name, an underscore and 14 digits down to the second, so exports made in different
// seconds get different file names.
QString phoneDataStamp(const QString& name)
{
    return name + QDateTime::currentDateTime().toString(QStringLiteral("_yyyyMMddHHmmss"));
}

// Creates the folder as well as building the name. The folder "D:/Out" and the stamp "Phone_" plus
// digits give "D:/Out/SMS/SMS_Phone_" plus the digits and ".txt".
QString smsFilePath(const QString& folder, const QString& stamp)
{
    QDir().mkpath(folder + QStringLiteral("/SMS"));
    return folder + QStringLiteral("/SMS/SMS_") + stamp + QStringLiteral(".txt");
}

QString callListFilePath(const QString& folder, const QString& stamp)
{
    QDir().mkpath(folder + QStringLiteral("/Call List"));
    return folder + QStringLiteral("/Call List/Call_History_") + stamp + QStringLiteral(".txt");
}

// The callers pass source texts marked with QT_TR_NOOP, which only makes them known to the
// translation tools. The translation takes place here, in the language of the moment and in the
// context of TrackView.
QString resultLine(const char* success, const char* failure, bool ok, const QString& name)
{
    return TrackView::tr(ok ? success : failure).arg(name);
}

}  // namespace

// Only a store borrowed from a provider is given back. One taken from a page stays the page's own,
// and just the pointers are dropped. A second call does nothing, as the store is null by then.
void TrackView::PhoneDataSource::release()
{
    if (fromProvider && store)
        store->release();
    store = nullptr;
    list = nullptr;
}

// Returns the provider of the first media playlist of the kind, or null when there is no device or
// no such playlist. Asking for KindContacts also finds KindContacts2, but not the other way round.
phone_data_provider* TrackView::findPhoneDataPlaylist(AbstractDevice* device, int kind)
{
    if (!device)
        return nullptr;
    for (AbstractPlaylist* playlist : device->playlists()) {
        auto* list = qobject_cast<MediaPlaylist*>(playlist);
        if (!list)
            continue;
        const int type = list->type();
        // A device shows its contacts under either of the two contact kinds.
        if (type == kind || (kind == KindContacts && type == KindContacts2))
            return list->phoneDataProvider();
    }
    return nullptr;
}

// Prefers the page in front, whose list can be narrower than the store's: for messages it is the
// shown conversations. Otherwise it takes the whole list of the provider's store and marks it to
// be released. The source comes back empty when the provider has no store, so callers have to
// expect null pointers. They call release() when they are done with the list.
TrackView::PhoneDataSource TrackView::phoneDataSource(IIPod* device, phone_data_provider* provider, int kind) const
{
    PhoneDataSource source;
    // The page's data count only when they are this device's.
    if (!m_backupSource && device && device == m_iPod) {
        if (kind == PhoneDataSms && m_stack->currentWidget() == m_smsPage) {
            source.store = m_smsView->deviceStore();
            source.list = m_smsView->shownConversationList();
        } else if (kind == PhoneDataContacts && m_stack->currentWidget() == m_contactPage) {
            source.store = m_contactView->dataStore();
            source.list = source.store ? source.store->list() : nullptr;
        } else if (kind == PhoneDataCallList && m_stack->currentWidget() == m_callListPage) {
            source.store = m_callListView->deviceStore();
            source.list = m_callListView->currentCallList();
        }
        if (source.store && source.list)
            return source;
    }
    // The page may have had a store but no list. The reset drops that half-filled source before
    // the provider is tried.
    source = PhoneDataSource();
    phone_data_store** holder = provider ? provider->storeHolder() : nullptr;
    if (holder && *holder) {
        source.store = *holder;
        source.list = source.store->list();
        source.fromProvider = true;
    }
    return source;
}

void TrackView::showPhoneDataResult(const QString& title, const QString& text, bool hideOpenFolder,
                                    const QString& folder)
{
    // The dialog lives on the stack and exec() returns only when it is closed, so the callers go
    // on after the user has seen the result.
    ZuDialogContainer<IPhoneTransferResultDlg> frame(this, true);
    frame.contentWidget()->setResult(title, text, hideOpenFolder);
    if (!folder.isEmpty())
        frame.contentWidget()->setFolder(folder);
    frame.setModal(true);
    frame.show();
    frame.exec();
}

bool TrackView::transferPhoneDataToPC(IIPod* device, phone_data_provider* sms, phone_data_provider* contacts,
                                      phone_data_provider* callList, const QString& folder, int exportType)
{
    // False means only that there was no device. Once past this point the method returns true even
    // when transfers fail, since the dialog reports each outcome.
    if (!device)
        return false;
    const QString name = makeValidFileName(deviceText(device, &IIPod::deviceName));
    const QString stamp = phoneDataStamp(name);
    QString text;
    QString lastPath;
    bool wrote = false;
    // A null provider means that the kind was not asked for. A kind the device reports as
    // unavailable is skipped here, without a line of its own.
    if (sms && !device->smsUnavailable()) {
        PhoneDataSource source = phoneDataSource(device, sms, PhoneDataSms);
        lastPath = smsFilePath(folder, stamp);
        const bool ok = m_smsView->saveConversationsToFile(static_cast<sms_conversation_list_st*>(source.list), device,
                                                           lastPath, exportType);
        // The list comes from the store, so the store is released only after the file has been
        // written.
        source.release();
        // This flag and lastPath are overwritten together by each kind, so they speak of the same,
        // last tried kind when the dialog gets its folder.
        wrote = ok;
        text = resultLine(QT_TR_NOOP("Transfer SMS in %1 Successfully.\n"), QT_TR_NOOP("Transfer SMS in %1 Failed.\n"),
                          ok, name);
    }
    if (contacts && !device->contactsUnavailable()) {
        // With SMS asked for too the code is an SMS code: contacts go as one vCard file.
        const bool ok = DeviceModel::instance()->exportAllContacts(folder, sms ? 1 : exportType);
        // The closing slash makes absolutePath() below give the Contacts folder itself. Without it
        // the result would be the folder above.
        lastPath = folder + QStringLiteral("/Contacts/");
        wrote = ok;
        text += resultLine(QT_TR_NOOP("Transfer Contacts in %1 Successfully.\n"),
                           QT_TR_NOOP("Transfer Contacts in %1 Failed.\n"), ok, name);
    }
    if (callList && !device->callListUnavailable()) {
        PhoneDataSource source = phoneDataSource(device, callList, PhoneDataCallList);
        lastPath = callListFilePath(folder, stamp);
        const bool ok = exportCallList(static_cast<call_list_st*>(source.list), lastPath, false);
        source.release();
        wrote = ok;
        text += resultLine(QT_TR_NOOP("Transfer Call List in %1 Successfully."),
                           QT_TR_NOOP("Transfer Call List in %1 Failed."), ok, name);
    }
    // The text is empty when none of the kinds asked for was available. Each of them is then
    // reported as failed, so the dialog is not blank.
    if (text.isEmpty()) {
        if (sms)
            text += tr("Transfer SMS in %1 Failed.\n").arg(name);
        if (contacts)
            text += tr("Transfer Contacts in %1 Failed.\n").arg(name);
        if (callList)
            text += tr("Transfer Call List in %1 Failed.").arg(name);
    }
    showPhoneDataResult(tr("Transfer Results"), text, false, wrote ? QFileInfo(lastPath).absolutePath() : QString());
    return true;
}

bool TrackView::transferCurrentPhoneDataToPC(const QString& folder, int exportType)
{
    QString name;
    if (m_backupSource) {
        // A backup is named after its folder. A device name is free text and goes through
        // makeValidFileName(), because it becomes part of a file name.
        name = BackupPlaylist::folderName(m_backupPath);
    } else {
        if (!m_iPod)
            return false;
        name = makeValidFileName(deviceText(m_iPod, &IIPod::deviceName));
    }
    const QString stamp = phoneDataStamp(name);
    QWidget* page = m_stack->currentWidget();
    if (page == m_contactPage) {
        // The controller exports the checked contacts and reports itself.
        emit exportContact(folder, exportType);
        // True says that the export was handed over, not that it succeeded. No result dialog is
        // shown from here for contacts.
        return true;
    }
    QString path;
    QString text;
    bool ok = false;
    if (page == m_smsPage) {
        path = smsFilePath(folder, stamp);
        ok = m_smsView->saveShownConversations(path, exportType);
        text = resultLine(QT_TR_NOOP("Transfer SMS in %1 Successfully."), QT_TR_NOOP("Transfer SMS in %1 Failed."), ok,
                          name);
    } else if (page == m_callListPage) {
        path = callListFilePath(folder, stamp);
        ok = m_callListView->exportCurrentCalls(path, false);
        text = resultLine(QT_TR_NOOP("Transfer Call List in %1 Successfully."),
                          QT_TR_NOOP("Transfer Call List in %1 Failed."), ok, name);
    } else {
        // Any page that is not phone data ends here without a dialog, and the caller learns of it
        // from the false.
        return false;
    }
    showPhoneDataResult(tr("Transfer Results"), text, false, ok ? QFileInfo(path).absolutePath() : QString());
    return true;
}

bool TrackView::backupPhoneData(AbstractDevice* device, bool sms, bool contacts, bool callList,
                                const QString& backupRoot, QString* backupFolder)
{
    if (!device)
        return false;
    const QString name = makeValidFileName(device->name());
    // For a device that is not an AppleDevice this stays null. phoneDataSource() then passes over
    // the page in front and goes straight to the provider.
    IIPod* iPod = nullptr;
    if (auto* apple = qobject_cast<AppleDevice*>(device))
        iPod = apple->iPod();
    // The three arrays and the table of messages below are indexed by PhoneDataSms to
    // PhoneDataCallList, so their entries have to stay in the order messages, contacts, calls.
    PhoneDataSource sources[3];
    const bool asked[3] = {sms, contacts, callList};
    const int kinds[3] = {KindSMS, KindContacts, KindCallList};
    for (int kind = PhoneDataSms; kind <= PhoneDataCallList; ++kind) {
        if (asked[kind])
            sources[kind] = phoneDataSource(iPod, findPhoneDataPlaylist(device, kinds[kind]), kind);
    }
    if (sources[PhoneDataContacts].store && sources[PhoneDataContacts].list)
        m_contactView->saveCheckStates();
    QStringList result;
    {
        // The block ends the life of the job before the results are shown and the sources
        // released. Kinds that were not asked for, or have no data, are passed as null stores.
        Attachment job(this);
        result = job.backupPhoneData(sources[PhoneDataSms].store, sources[PhoneDataContacts].store,
                                     sources[PhoneDataCallList].store, sources[PhoneDataSms].list, name, backupRoot);
    }
    struct Line
    {
        const char* marker;
        const char* success;
        const char* failure;
    };
    static const Line lines[3] = {
        {"S-M-S", QT_TR_NOOP("Backup SMS in %1 Successfully.\n"), QT_TR_NOOP("Backup SMS in %1 Failed.\n")},
        {"C-O-N-T-A-C-T", QT_TR_NOOP("Backup Contacts in %1 Successfully.\n"),
         QT_TR_NOOP("Backup Contacts in %1 Failed.\n")},
        {"C-A-L-L-L-I-S-T", QT_TR_NOOP("Backup Call List in %1 Successfully."),
         QT_TR_NOOP("Backup Call List in %1 Failed.")}};
    QString text;
    bool ok = false;
    for (int kind = PhoneDataSms; kind <= PhoneDataCallList; ++kind) {
        if (!asked[kind])
            continue;
        // Looks for an item equal to the whole marker, not for a part of one. The markers have to
        // match what the job puts into its list, or a finished kind is reported as failed.
        const bool done = result.contains(QLatin1String(lines[kind].marker));
        if (done) {
            ok = true;
            // The first item of the list is the backup folder. The caller's string is written only
            // when at least one kind succeeded and otherwise keeps its old value.
            if (backupFolder)
                *backupFolder = result.value(0);
        }
        text += resultLine(lines[kind].success, lines[kind].failure, done, name);
        // The stores are released only now, after the job has finished reading them. Sources that
        // were not asked for hold nothing and are skipped above.
        sources[kind].release();
    }
    showPhoneDataResult(tr("Backup Results"), text, true, QString());
    // One finished kind is enough for true. With messages saved and contacts failed, the caller
    // gets true and the dialog shows a line for each.
    return ok;
}
