/*
 * Builds the menu bar of the main window, gives its entries their texts and, through the update
 * methods, brings them in line with the device model and the product switches. The constructor
 * creates the actions and menus, fixes what depends on the product alone and ends with a first
 * retranslate. After that an entry's state is only as fresh as the last update call for its menu,
 * which is meant to run when that menu opens. In those updates enabling mostly follows the current
 * device, page and selection, while visibility mostly follows the product. Export and backup
 * entries come from tables and carry their kind code and source text as dynamic properties, which
 * the later passes read back.
 */
#include "shell/mainwindowmenus.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include "zufileutils.h"
#include "zuproductinfo.h"

#include "core/controller/devicemodel.h"
#include "core/devices/appledevice.h"
#include "core/devices/deviceitemkind.h"
#include "core/services/isoneof.h"
#include "core/services/sharedhelpers.h"
#include "core/settings/productswitches.h"
#include "shell/helpmenu.h"

namespace {

// Looks the literal up in the "MainWindow" context, the same one the QT_TRANSLATE_NOOP tables
// below name. Without a matching translation Qt returns the source text, so an entry still has an
// English label.
QString text(const char* source)
{
    return QCoreApplication::translate("MainWindow", source);
}

// qobject_cast gives null both for no current device and for a device of another class, so callers
// need no separate null test.
bool isAppleDeviceCurrent()
{
    return qobject_cast<AppleDevice*>(DeviceModel::instance()->currentDevice()) != nullptr;
}

// The product switch of a media kind of the export and backup submenus.
bool kindSwitchedOn(int kind)
{
    // A kind without a case here stays hidden in updateKindEntries even when the device offers it,
    // so a new table row with a new kind needs a case as well.
    switch (kind) {
    case KindMusic:
        return isContainMusic;
    case KindMovies:
        return isContainMovies;
    case KindTVShows:
        return isContainTVShows;
    case KindPodcasts:
        return isContainPodcats;
    case KindITunesU:
        return isContainiTunesU;
    case KindRingtones:
        return isContainRingtones;
    case KindBooks:
        return isContainBooks;
    case KindCameraRoll:
        return isContainCameraRoll;
    case KindPhotoAlbum:
        return isContainPictures;
    case KindCameraShot:
        return isContainCameraShot;
    case KindVoiceMemos:
        return isContainVoiceMenos;
    case KindSMS:
        return isContainSMS;
    case KindContacts:
        return isContainContacts;
    case KindCallList:
        return isContainCalllist;
    // Codes that stand for no media kind, such as NeverShownEntry, end here too.
    default:
        return false;
    }
}

// The entry shows the keys of the action that stands in for it.
QString withKeys(const QString& shown, const QAction* keys)
{
    // Qt menus draw the text after a tab in the shortcut column. The entry thus shows the keys
    // without owning a shortcut, which would make the same keys ambiguous with those of the key
    // action.
    return shown + QLatin1Char('\t') + keys->shortcut().toString(QKeySequence::NativeText);
}

// Names of the dynamic properties that addKindEntries sets. entryCode reads the first and
// retranslate the second, so all of them must use these constants.
const char* const CodeProperty = "entryCode";
const char* const TextProperty = "entryText";

}  // namespace

// The owner becomes parent of the actions and the widget that carries the key actions; the bar
// becomes parent of the top-level menus. Both have to outlive this object's use of them.
MainWindowMenus::MainWindowMenus(QMenuBar* bar, QWidget* owner)
    : m_owner(owner)
    , m_bar(bar)
{
    // addAction and addMenu append, so the order of these calls is the order on screen. The texts
    // are still empty until retranslate runs at the end.
    menuFile = addMenu(nullptr, "menuFile");
    actionAddFiles = addAction(menuFile, "actionAdd_File_s");
    actionAddFolder = addAction(menuFile, "actionAdd_Folder");
    menuLoadDVD = addMenu(menuFile, "menuLoad_DVD");
    actionDVDFolder = addAction(menuLoadDVD, "actionDVD_Folder");
    actionIFOFiles = addAction(menuLoadDVD, "actionIFO_Files");
    menuLoadBluray = addMenu(menuFile, "menuLoad_Blu_ray");
    actionBlurayFolder = addAction(menuLoadBluray, "actionBlu_ray_Folder");
    menuFile->addSeparator();
    actionPlay = addAction(menuFile, "actionPlay");
    actionProperties = addAction(menuFile, "actionProperties");
    menuFile->addSeparator();
    menuPlaylist = addMenu(menuFile, "menuPlaylist");
    actionNewPlaylist = addAction(menuPlaylist, "actionNewPlaylist");
    actionRenamePlaylist = addAction(menuPlaylist, "actionRenamePlaylist");
    actionDeletePlaylist = addAction(menuPlaylist, "actionDeletePlaylist");
    actionDeletePlaylistAndTracks = addAction(menuPlaylist, "actionDelete_Playlist_and_Tracks_from_device");
    menuAlbum = addMenu(menuFile, "menuAlbum");
    actionNewAlbum = addAction(menuAlbum, "actionNewAlbum");
    actionRenameAlbum = addAction(menuAlbum, "actionRenameAlbum");
    actionDeleteAlbum = addAction(menuAlbum, "actionDelete_Photo_Album");
    actionDeleteAlbumAndPhotos = addAction(menuAlbum, "actionDeleteAlbum_and_Photos");
    menuFile->addSeparator();
    actionRefreshDevice = addAction(menuFile, "actionRefresh_Device");
    actionEjectDevice = addAction(menuFile, "actionEject_Device");
    // The two plain actions stay hidden, as updateFileMenu does not touch them; the submenus of
    // the same wording below are what the user sees.
    actionRefreshDevice->setVisible(false);
    actionEjectDevice->setVisible(false);
    menuRefreshDevice = addMenu(menuFile, "menuRefreshDevice");
    menuEjectDevice = addMenu(menuFile, "menuEjectDevice");

    menuEdit = addMenu(nullptr, "menuEdit");
    actionCheckSelected = addAction(menuEdit, "actionCheck_Selected");
    actionUncheckSelected = addAction(menuEdit, "actionUncheck_Selected");
    actionCheckAll = addAction(menuEdit, "actionCheck_All");
    actionUncheckAll = addAction(menuEdit, "actionUncheck_All");
    menuEdit->addSeparator();
    menuDelete = addMenu(menuEdit, "menuDelete");
    actionDeleteSelected = addAction(menuDelete, "actionDelete_selected_items");
    actionDeleteChecked = addAction(menuDelete, "actionDelete_checked_items");
    actionSelectAll = addAction(menuEdit, "actionSelect_All");
    menuEdit->addSeparator();
    actionID3Edit = addAction(menuEdit, "actionID3_Edit");
    menuEdit->addSeparator();
    actionAddToPlaylist = addAction(menuEdit, "actionAdd_to_Another_Playlist");
    actionMoveToPlaylist = addAction(menuEdit, "actionMove_to_Another_Playlist");
    actionCreatePlaylistWithSelected = addAction(menuEdit, "actionCreate_a_new_Playlist_with_selected");
    actionAddToAlbum = addAction(menuEdit, "actionAdd_to_Another_Album");
    actionMoveToAlbum = addAction(menuEdit, "actionMove_to_Another_Album");
    actionCreateAlbumWithSelected = addAction(menuEdit, "actionCreate_a_new_Album_with_selected_2");
    menuEdit->addSeparator();
    actionRemoveRingtone = addAction(menuEdit, "actionRemoveRingtone");
    actionClearAllRingtone = addAction(menuEdit, "actionClear_All_Ringtone");
    actionRenameRingtone = addAction(menuEdit, "actionRenameRingtone");
    // This action has an owner but no menu. It is still given a text and an enabled state like the
    // others, so code that uses it directly finds both up to date after updateEditMenu.
    actionSelectInvert = new QAction(owner);
    actionSelectInvert->setObjectName(QStringLiteral("actionSelect_Invert"));

    menuAction = addMenu(nullptr, "menuAction");
    menuExportToPC = addMenu(menuAction, "menuExport_to_PC");
    // One row per entry, in display order: object name, source text, kind code. A row with a null
    // name becomes a separator. QT_TRANSLATE_NOOP only marks the text for extraction; the lookup
    // happens in retranslate, so a language change reaches these entries too.
    static const KindEntry toPC[] = {
        {"actionAll_Music", QT_TRANSLATE_NOOP("MainWindow", "All &Music"), KindMusic},
        {"actionAll_Movies", QT_TRANSLATE_NOOP("MainWindow", "All Mo&vies"), KindMovies},
        {"actionAll_TV_Shows", QT_TRANSLATE_NOOP("MainWindow", "All &TV Shows"), KindTVShows},
        {"actionAll_Podcasts", QT_TRANSLATE_NOOP("MainWindow", "All &Podcasts"), KindPodcasts},
        {"actionAll_iTunes_U", QT_TRANSLATE_NOOP("MainWindow", "All iTunes &U"), KindITunesU},
        {"actionAll_Ringtones", QT_TRANSLATE_NOOP("MainWindow", "All &Ringtones"), KindRingtones},
        {"actionAll_Books", QT_TRANSLATE_NOOP("MainWindow", "All &Books"), KindBooks},
        {"actionAll_Camera_Roll", QT_TRANSLATE_NOOP("MainWindow", "All C&amera Roll"), KindCameraRoll},
        {"actionAll_Pictures", QT_TRANSLATE_NOOP("MainWindow", "All Pictur&es"), KindPhotoAlbum},
        {"actionAll_Voice_Memos", QT_TRANSLATE_NOOP("MainWindow", "All Voice Mem&os"), KindVoiceMemos},
        {"actionAll_Camera_Shot", QT_TRANSLATE_NOOP("MainWindow", "All Camera S&hot"), KindCameraShot},
        {"actionAll_Media_File", QT_TRANSLATE_NOOP("MainWindow", "All &Files"), NeverShownEntry},
        {nullptr, nullptr, 0},
        {"actionAll_SMS", QT_TRANSLATE_NOOP("MainWindow", "All &SMS"), KindSMS},
        {"actionAll_Contacts", QT_TRANSLATE_NOOP("MainWindow", "All &Contacts"), KindContacts},
        {"actionAll_Call_List", QT_TRANSLATE_NOOP("MainWindow", "All Call &List"), KindCallList},
        {"actionAll_IPHONES", QT_TRANSLATE_NOOP("MainWindow", "All &IPHONES"), NeverShownEntry},
    };
    addKindEntries(menuExportToPC, toPC, int(std::size(toPC)));
    menuExportToiTunes = addMenu(menuAction, "menuExport_to_iTunes");
    // The texts repeat those of the PC table, but the object names differ. The actions of these
    // menus share one parent, so a search by name must be able to tell them apart.
    static const KindEntry toiTunes[] = {
        {"actionAll_Music_2", QT_TRANSLATE_NOOP("MainWindow", "All &Music"), KindMusic},
        {"actionAll_Movies_2", QT_TRANSLATE_NOOP("MainWindow", "All Mo&vies"), KindMovies},
        {"actionAll_TV_Shows_2", QT_TRANSLATE_NOOP("MainWindow", "All &TV Shows"), KindTVShows},
        {"actionAll_Podcasts_2", QT_TRANSLATE_NOOP("MainWindow", "All &Podcasts"), KindPodcasts},
        {"actionAll_iTunes_U_2", QT_TRANSLATE_NOOP("MainWindow", "All iTunes &U"), KindITunesU},
        {"actionAll_Ringtones_2", QT_TRANSLATE_NOOP("MainWindow", "All &Ringtones"), KindRingtones},
        {"actionAll_Books_2", QT_TRANSLATE_NOOP("MainWindow", "All &Books"), KindBooks},
        {"actionAll_Camera_Shot_2", QT_TRANSLATE_NOOP("MainWindow", "All Camera S&hot"), KindCameraShot},
        {"actionAll_Voice_Memos_2", QT_TRANSLATE_NOOP("MainWindow", "All Voice Mem&os"), KindVoiceMemos},
        {"actionAll_Device_2", QT_TRANSLATE_NOOP("MainWindow", "All &Files"), NeverShownEntry},
    };
    addKindEntries(menuExportToiTunes, toiTunes, int(std::size(toiTunes)));
    menuExportToDevices = addMenu(menuAction, "menuExport_to_Devices");
    // Camera roll, voice memos and camera shots are marked NeverShownEntry here although the PC
    // table gives them real kinds: they keep their row but are not offered as a copy to another
    // device.
    static const KindEntry toDevices[] = {
        {"actionAll_Music_3", QT_TRANSLATE_NOOP("MainWindow", "All &Music"), KindMusic},
        {"actionAll_Movies_3", QT_TRANSLATE_NOOP("MainWindow", "All Mo&vies"), KindMovies},
        {"actionAll_TV_Shows_3", QT_TRANSLATE_NOOP("MainWindow", "All &TV Shows"), KindTVShows},
        {"actionAll_Podcasts_3", QT_TRANSLATE_NOOP("MainWindow", "All &Podcasts"), KindPodcasts},
        {"actionAll_iTunes_U_3", QT_TRANSLATE_NOOP("MainWindow", "All iTunes &U"), KindITunesU},
        {"actionAll_Ringtone", QT_TRANSLATE_NOOP("MainWindow", "All &Ringtones"), KindRingtones},
        {"actionAll_Books_3", QT_TRANSLATE_NOOP("MainWindow", "All &Books"), KindBooks},
        {"actionAll_Camera_Roll_2", QT_TRANSLATE_NOOP("MainWindow", "All C&amera Roll"), NeverShownEntry},
        {"actionAll_Picture", QT_TRANSLATE_NOOP("MainWindow", "All Pictur&es"), KindPhotoAlbum},
        {"actionAll_Voice_Memos_3", QT_TRANSLATE_NOOP("MainWindow", "All Voice Mem&os"), NeverShownEntry},
        {"actionAll_Camera_Shot_3", QT_TRANSLATE_NOOP("MainWindow", "All Camera S&hot"), NeverShownEntry},
        {"actionAll_Devices", QT_TRANSLATE_NOOP("MainWindow", "All &Files"), NeverShownEntry},
    };
    addKindEntries(menuExportToDevices, toDevices, int(std::size(toDevices)));
    menuBackupIPhones = addMenu(menuAction, "menuBackup_IPHONES");
    // The last row stands for no single kind. updateActionMenu decides its visibility from the
    // three rows above it.
    static const KindEntry backup[] = {
        {"actionSMS_2", QT_TRANSLATE_NOOP("MainWindow", "&SMS"), KindSMS},
        {"actionContacts_2", QT_TRANSLATE_NOOP("MainWindow", "&Contacts"), KindContacts},
        {"actionCall_List_2", QT_TRANSLATE_NOOP("MainWindow", "Call &List"), KindCallList},
        {"actionAll_2", QT_TRANSLATE_NOOP("MainWindow", "&All"), AllPhoneDataEntry},
    };
    addKindEntries(menuBackupIPhones, backup, int(std::size(backup)));
    actionFindLostFiles = addAction(menuAction, "actionFind_Lost_File_s");

    // Counterpart of menuAction for the books product. Its entries are fixed rather than table
    // driven, so they carry no kind code and updateActionEpubMenu sets them one by one.
    menuAction4Epub = addMenu(nullptr, "menuAction4Epub");
    actionExportAllBooksToPC = addAction(menuAction4Epub, "actionExport_All_Books_to_PC");
    actionExportAllBooksToiTunes = addAction(menuAction4Epub, "actionExport_All_Books_to_iTunes");
    actionExportAllBooksToDevices = addAction(menuAction4Epub, "actionExport_All_Books_to_Devices");
    actionFindLostFiles2 = addAction(menuAction4Epub, "actionFind_Lost_File_s_2");

    menuTools = addMenu(nullptr, "menuTools");
    menuTools->addSeparator();
    actionFileFilter = addAction(menuTools, "actionFile_Filter");
    actionFileFilter->setCheckable(true);
    menuTools->addSeparator();
    actionPreferences = addAction(menuTools, "actionPreferences");
    menuHelp = addMenu(nullptr, "menuHelp");
    help = new HelpMenu(menuHelp, owner);

    // The keys act through actions of their own, which test the entry's rule
    // when pressed: an entry's state is only brought up to date when its menu
    // opens. "Exit" is in no menu.
    actionDeleteKey = addKeyAction("actionDeleteKey", QKeySequence(Qt::Key_Delete));
    // The matching menu entry only displays these keys. This action has to exist before
    // retranslate, which reads its shortcut to build the entry's text.
    actionAddFilesKey = addKeyAction("actionAddFilesKey", QKeySequence::Open);
    actionSelectAllKey = addKeyAction("actionSelectAllKey", QKeySequence::SelectAll);
    // Named outright: some platforms' key themes bind no keys to Quit.
    actionQuit = addKeyAction("actionExit", QKeySequence(Qt::CTRL | Qt::Key_Q));

    // The product does not change while the window lives, so whole menus are shown or hidden once
    // here. The books product gets menuAction4Epub in place of menuAction, the ringtone maker gets
    // neither, and other products get menuAction.
    menuEdit->menuAction()->setVisible(!isPhoneTransferProduct(ProductType));
    menuAction->menuAction()->setVisible(ProductType != ProductBooks && ProductType != ProductRingtoneMaker);
    menuAction4Epub->menuAction()->setVisible(ProductType == ProductBooks);

    // Commands of the ringtone maker join with that part; until then their entries stay disabled.
    for (QAction* waiting : {actionProperties, actionRemoveRingtone, actionClearAllRingtone, actionRenameRingtone})
        waiting->setEnabled(false);

    // Must stay last: it dereferences the menus and actions made above, and the key labels need
    // the shortcuts already set.
    retranslate();
}

// Adding an action to a QMenu does not hand over ownership. The parent given here deletes it, so
// the action outlives a menu that is destroyed before the owner.
QAction* MainWindowMenus::addAction(QMenu* menu, const char* object)
{
    auto* action = new QAction(m_owner);
    action->setObjectName(QLatin1String(object));
    menu->addAction(action);
    return action;
}

// Creates the action without connecting it; whoever handles the key connects to it and tests there
// whether the command is allowed now.
QAction* MainWindowMenus::addKeyAction(const char* object, const QKeySequence& keys)
{
    auto* action = new QAction(m_owner);
    action->setObjectName(QLatin1String(object));
    action->setShortcut(keys);
    // The keys work while the owner's window is the active one, whichever child widget has the
    // focus.
    action->setShortcutContext(Qt::WindowShortcut);
    // Qt activates a shortcut only for an action that belongs to a widget. These actions are in no
    // menu, so without this line the keys would do nothing.
    m_owner->addAction(action);
    return action;
}

// A null parent puts the menu on the menu bar, otherwise it becomes a submenu.
QMenu* MainWindowMenus::addMenu(QMenu* parent, const char* object)
{
    // addMenu with an existing menu takes no ownership, so the widget parent set here is what
    // deletes it.
    auto* menu = new QMenu(parent ? static_cast<QWidget*>(parent) : m_bar);
    menu->setObjectName(QLatin1String(object));
    if (parent)
        parent->addMenu(menu);
    else
        m_bar->addMenu(menu);
    return menu;
}

// Turns a table into actions of the menu. The entries have no text until retranslate has run, so a
// table added later needs that call as well.
void MainWindowMenus::addKindEntries(QMenu* menu, const KindEntry* entries, int count)
{
    for (int i = 0; i < count; ++i) {
        if (!entries[i].object) {
            menu->addSeparator();
            continue;
        }
        QAction* action = addAction(menu, entries[i].object);
        action->setProperty(CodeProperty, entries[i].code);
        // Stored as a byte array because retranslate needs the untranslated source again at each
        // language change; the visible text could not serve as a lookup key.
        action->setProperty(TextProperty, QByteArray(entries[i].text));
    }
}

// A null action and one without the property, such as a separator or an ordinary entry, both count
// as NeverShownEntry. The explicit test matters because an invalid QVariant converts to 0, which
// could be taken for a real code.
int MainWindowMenus::entryCode(const QAction* action)
{
    if (!action)
        return NeverShownEntry;
    const QVariant code = action->property(CodeProperty);
    return code.isValid() ? code.toInt() : NeverShownEntry;
}

// Safe to repeat, since each text is built from its source string and never from the text shown
// before. It changes no enabled state.
void MainWindowMenus::retranslate()
{
    menuFile->setTitle(text("&File"));
    // The key part is added after translation, so translators see only the words. In English with
    // Ctrl+O the result is the label, a tab and then Ctrl+O.
    actionAddFiles->setText(withKeys(text("&Add File(s) ..."), actionAddFilesKey));
    actionAddFolder->setText(text("Add &Folder ..."));
    menuLoadDVD->setTitle(text("Load &DVD"));
    actionDVDFolder->setText(text("&DVD Folder ..."));
    actionIFOFiles->setText(text("&IFO Files ..."));
    menuLoadBluray->setTitle(text("Load &Blu-ray"));
    actionBlurayFolder->setText(text("&Blu-ray Folder ..."));
    actionPlay->setText(text("&Play"));
    actionProperties->setText(text("&Properties..."));
    menuPlaylist->setTitle(text("Play&list"));
    actionNewPlaylist->setText(text("&New Playlist"));
    actionRenamePlaylist->setText(text("&Rename Playlist"));
    actionDeletePlaylist->setText(text("&Delete Playlist"));
    actionDeletePlaylistAndTracks->setText(text("Delete &Playlist and Tracks from device"));
    menuAlbum->setTitle(text("Photo Alb&um"));
    actionNewAlbum->setText(text("&New Photo Album"));
    actionRenameAlbum->setText(text("&Rename Photo Album"));
    actionDeleteAlbum->setText(text("&Delete Photo Album"));
    actionDeleteAlbumAndPhotos->setText(text("Delete &Photo Album and Photos from device"));
    actionRefreshDevice->setText(text("Refresh Device"));
    actionEjectDevice->setText(text("Eject Device"));
    menuRefreshDevice->setTitle(text("&Refresh Device"));
    menuEjectDevice->setTitle(text("&Eject Device"));
    // No keys are added to this text, as the action stands in no menu where they could be shown.
    actionQuit->setText(text("Exit"));

    menuEdit->setTitle(text("&Edit"));
    actionCheckSelected->setText(text("Check Selected"));
    actionUncheckSelected->setText(text("Uncheck Selected"));
    actionCheckAll->setText(text("&Check All"));
    actionUncheckAll->setText(text("&Uncheck All"));
    menuDelete->setTitle(text("&Delete"));
    actionDeleteSelected->setText(text("Delete &selected items"));
    actionDeleteChecked->setText(text("Delete &checked items"));
    actionSelectAll->setText(withKeys(text("&Select All"), actionSelectAllKey));
    actionSelectInvert->setText(text("Select Invert"));
    actionID3Edit->setText(text("ID3 &Edit"));
    actionAddToPlaylist->setText(text("&Add to Playlist ..."));
    actionMoveToPlaylist->setText(text("&Move to another Playlist ..."));
    actionCreatePlaylistWithSelected->setText(text("C&reate a new Playlist with selected contents"));
    actionAddToAlbum->setText(text("Add to &Photo Album ..."));
    actionMoveToAlbum->setText(text("Move to another P&hoto Album ..."));
    actionCreateAlbumWithSelected->setText(text("Create a new Pho&to Album with selected contents"));
    actionRemoveRingtone->setText(text("Re&move"));
    actionClearAllRingtone->setText(text("C&lear All"));
    actionRenameRingtone->setText(text("Re&name"));

    menuAction->setTitle(text("&Actions"));
    menuExportToPC->setTitle(text("Export to &PC"));
    menuExportToiTunes->setTitle(text("Export to &iTunes"));
    // QMenu shows no tool tips by default. Without this the note set on the iTunes submenu's entry
    // would not appear on hovering.
    menuAction->setToolTipsVisible(true);
    menuExportToiTunes->menuAction()->setToolTip(iTunesAbsentNote());
    menuExportToDevices->setTitle(text("Export to &Devices"));
    menuBackupIPhones->setTitle(text("&Backup IPHONES"));
    // The table-built menus are handled together through the stored source text, so a new row
    // needs no line here. A separator has no such property and is passed over.
    for (QMenu* menu : {menuExportToPC, menuExportToiTunes, menuExportToDevices, menuBackupIPhones}) {
        for (QAction* action : menu->actions()) {
            if (!action->isSeparator())
                action->setText(text(action->property(TextProperty).toByteArray().constData()));
        }
    }
    actionFindLostFiles->setText(text("&Find Lost File(s)"));
    menuAction4Epub->setTitle(text("&Actions"));
    actionExportAllBooksToPC->setText(text("Export All Books to &PC"));
    actionExportAllBooksToiTunes->setText(text("Export All Books to &iTunes"));
    actionExportAllBooksToDevices->setText(text("Export All Books to &Devices"));
    actionFindLostFiles2->setText(text("&Find Lost File(s)"));
    menuTools->setTitle(text("&Tools"));
    actionFileFilter->setText(text("&File Filter"));
    actionPreferences->setText(text("&Preferences"));
    menuHelp->setTitle(text("&Help"));
    if (help)
        help->retranslate();
}

// Visibility and enabling are set independently: an entry the product lacks disappears, while one
// that merely does not apply now turns grey.
void MainWindowMenus::updateFileMenu()
{
    DeviceModel* model = DeviceModel::instance();
    const bool ringtoneProduct = ProductType == ProductRingtoneMaker;
    const int kind = model->currentKind();
    // One answer serves both the file and the folder entry, so the two cannot disagree within one
    // opening of the menu.
    const bool imp = model->canImportToCurrent();
    actionAddFiles->setEnabled(imp);
    actionAddFiles->setVisible(isSupportImport);
    actionAddFolder->setEnabled(imp);
    actionAddFolder->setVisible(isSupportImport);
    // DVD input is accepted on the rip page and on the ringtone maker page, whereas Blu-ray input
    // further down is accepted on the rip page alone.
    menuLoadDVD->menuAction()->setEnabled(kind == KindDVDRipPage || kind == KindRingtoneMakerPage);
    menuLoadDVD->menuAction()->setVisible(isContainDVDRip);
    // Blu-ray loading is off unless the product parameter reads exactly 1 after trimming. A value
    // such as "yes" does not parse, gives 0 and leaves it off.
    const bool blurayInput =
        ZuProductInfo::instance()->extendParam(QStringLiteral("enableBDInput")).trimmed().toInt() == 1;
    menuLoadBluray->menuAction()->setEnabled(kind == KindDVDRipPage);
    menuLoadBluray->menuAction()->setVisible(isContainDVDRip && blurayInput && !ringtoneProduct);
    actionPlay->setEnabled(model->canPlayCurrent());
    actionPlay->setVisible(isSupportPlay && !ringtoneProduct);
    // Only visibility changes here; the entry keeps the disabled state the constructor gave it.
    actionProperties->setVisible(ringtoneProduct);

    // The test and entry arrays are paired by index, here and for albums, and the loop runs over
    // four of each. A new entry must go into both arrays at the same place and the loop bound must
    // grow with it. The delete rule appears twice because deleting with or without the contents
    // needs the same permission.
    const bool playlistTests[] = {model->isAppleDeviceSelected(), model->canRenameCurrentPlaylist(),
                                  model->canDeleteCurrentPlaylist(), model->canDeleteCurrentPlaylist()};
    QAction* playlistEntries[] = {actionNewPlaylist, actionRenamePlaylist, actionDeletePlaylist,
                                  actionDeletePlaylistAndTracks};
    const bool albumTests[] = {model->canCreateAlbum(), model->canRenameCurrentAlbum(), model->canDeleteCurrentAlbum(),
                               model->canDeleteCurrentAlbum()};
    QAction* albumEntries[] = {actionNewAlbum, actionRenameAlbum, actionDeleteAlbum, actionDeleteAlbumAndPhotos};
    bool anyPlaylist = false;
    bool anyAlbum = false;
    for (int i = 0; i < 4; ++i) {
        playlistEntries[i]->setEnabled(playlistTests[i]);
        playlistEntries[i]->setVisible(ProductType != ProductManagerNoITunes);
        albumEntries[i]->setEnabled(albumTests[i]);
        // One applicable entry is enough. If only New Playlist passes, the tests are true, false,
        // false, false and the submenu counts as usable.
        anyPlaylist = anyPlaylist || playlistTests[i];
        anyAlbum = anyAlbum || albumTests[i];
    }
    const bool devices = model->deviceCount() != 0;
    menuPlaylist->setEnabled(anyPlaylist);
    // Has to follow the call on the menu itself, because QMenu copies a change of its own enabled
    // state to its menuAction. With a device present and no applicable entry, this line keeps the
    // title enabled.
    menuPlaylist->menuAction()->setEnabled(devices);
    menuPlaylist->menuAction()->setVisible(!ringtoneProduct && ProductType != ProductManagerNoITunes
                                           && ProductType != ProductContactsTransfer);
    menuAlbum->setEnabled(anyAlbum);
    menuAlbum->menuAction()->setEnabled(devices);
    menuAlbum->menuAction()->setVisible(isSupportOperatePlaylist && !ringtoneProduct);

    // Refreshing is also held back while photos are loading. Ejecting depends only on there being
    // a device.
    menuRefreshDevice->menuAction()->setEnabled(devices && !model->isPhotoLoading());
    menuRefreshDevice->menuAction()->setVisible(!ringtoneProduct);
    menuEjectDevice->menuAction()->setEnabled(devices);
    menuEjectDevice->menuAction()->setVisible(!ringtoneProduct);
}

// Reports through its two references whether the selected and the checked rows may be deleted on
// the current page. It changes no entry and reads no member, as the page's own rule comes in as an
// argument.
void MainWindowMenus::deleteAbility(bool& selected, bool& checked, const std::function<bool(int)>& pageRemovable)
{
    DeviceModel* model = DeviceModel::instance();
    const int kind = model->currentKind();
    // Cleared first so that the early returns below leave a definite no, whatever the caller
    // passed in.
    selected = false;
    checked = false;
    // The video and ringtone pages have no checked delete of their own.
    if (isOneOf(kind, {KindDVDRipPage, KindVideoConverterPage, KindRingtoneMakerPage})) {
        // An empty std::function throws when called, so it is tested first; without a page rule
        // nothing is deletable.
        selected = pageRemovable && pageRemovable(kind);
        return;
    }
    // Rows of these lists cannot be deleted from here, however many are selected or checked.
    if (isOneOf(kind, {KindSmartPlaylist, KindCameraRoll, KindCameraShot, KindVoiceMemos, KindCameraRoll2}))
        return;
    // The two answers are independent: with three rows selected and none checked, the selected
    // delete is allowed and the checked one is not.
    checked = model->checkedTrackCount() != 0;
    selected = model->selectedTrackCount() != 0;
}

// Enabling is set even for entries that the product hides, so the state is right for code that
// looks at an action without showing it.
void MainWindowMenus::updateEditMenu()
{
    DeviceModel* model = DeviceModel::instance();
    const bool ringtoneProduct = ProductType == ProductRingtoneMaker;
    const bool transferProduct = ProductType == ProductTransfer || ProductType == ProductTransferLite;
    // Offered when at least one selected row is still unchecked. With a mixed selection both this
    // entry and its opposite are enabled.
    actionCheckSelected->setEnabled(model->selectionHasUnchecked());
    actionCheckSelected->setVisible(transferProduct);
    actionUncheckSelected->setEnabled(model->selectionHasChecked());
    actionUncheckSelected->setVisible(transferProduct);
    actionCheckAll->setEnabled(model->hasUncheckedItems());
    actionUncheckAll->setEnabled(model->hasCheckedItems());

    bool selected = false;
    bool checked = false;
    // Uses the rule held in m_pageRemovable for the video and ringtone pages; the model's counts
    // decide for the others.
    deleteAbility(selected, checked, m_pageRemovable);
    actionDeleteSelected->setEnabled(selected);
    actionDeleteChecked->setEnabled(checked);
    // The submenu opens when either delete applies; the entry inside that does not apply stays
    // grey.
    menuDelete->menuAction()->setEnabled(selected || checked);
    menuDelete->menuAction()->setVisible(isSupportDelete && !ringtoneProduct);
    actionSelectAll->setEnabled(model->hasRowsInCurrentList());
    // The transfer products show the check and uncheck entries for a selection and hide this one;
    // the other products do the reverse, except that the ringtone maker shows neither.
    actionSelectAll->setVisible(!transferProduct && !ringtoneProduct);
    actionSelectInvert->setEnabled(model->selectedTrackCount() != 0);
    actionID3Edit->setEnabled(model->canEditSelectedTrackInfo());
    actionID3Edit->setVisible(isSupportID3Edit && !ringtoneProduct);

    // Playlist editing is ruled out for two more products than album editing below, so these keep
    // the album entries while losing the playlist ones.
    const bool playlistEdits = isSupportOperatePlaylist && !ringtoneProduct && ProductType != ProductManagerNoITunes
        && ProductType != ProductContactsTransfer;
    actionAddToPlaylist->setEnabled(model->canAddSelectedToPlaylist());
    actionMoveToPlaylist->setEnabled(model->canMoveSelectedToPlaylist());
    actionCreatePlaylistWithSelected->setEnabled(model->canCreatePlaylistWithSelected());
    const bool albumEdits = isSupportOperatePlaylist && !ringtoneProduct;
    actionAddToAlbum->setEnabled(model->canAddSelectedToAlbum());
    actionMoveToAlbum->setEnabled(model->canMoveSelectedToAlbum());
    actionCreateAlbumWithSelected->setEnabled(model->canCreateAlbumWithSelected());
    for (QAction* action : {actionAddToPlaylist, actionMoveToPlaylist, actionCreatePlaylistWithSelected})
        action->setVisible(playlistEdits);
    for (QAction* action : {actionAddToAlbum, actionMoveToAlbum, actionCreateAlbumWithSelected})
        action->setVisible(albumEdits);
    for (QAction* action : {actionRemoveRingtone, actionClearAllRingtone, actionRenameRingtone})
        action->setVisible(ringtoneProduct);
}

// Shows the entries whose kind the device offers and the product includes, and returns whether any
// is left visible. For an offered list of music and SMS with the SMS switch off, the backup menu
// ends with no kind shown and the result is false.
bool MainWindowMenus::updateKindEntries(QMenu* menu, const QList<int>& offered)
{
    bool any = false;
    for (QAction* action : menu->actions()) {
        const int code = entryCode(action);
        // Negative codes are not kinds and keep the visibility they had; updateActionMenu deals
        // with them after this pass.
        if (action->isSeparator() || code < 0)
            continue;
        const bool shown = offered.contains(code) && kindSwitchedOn(code);
        action->setVisible(shown);
        any = any || shown;
    }
    return any;
}

void MainWindowMenus::updateActionMenu()
{
    DeviceModel* model = DeviceModel::instance();
    const bool apple = isAppleDeviceCurrent();
    // Without an Apple device the list is empty, which hides the kind entries in all four
    // submenus.
    QList<int> offered = apple ? model->currentDeviceAvailableTypes() : QList<int>();
    // Phone transfer products are limited to messages, contacts and call lists, even if the device
    // also offers media.
    if (isPhoneTransferProduct(ProductType))
        offered.removeIf([](int kind) { return !isOneOf(kind, {KindSMS, KindContacts, KindCallList}); });

    menuExportToPC->menuAction()->setEnabled(apple);
    menuExportToiTunes->menuAction()->setEnabled(apple);
    menuExportToiTunes->menuAction()->setVisible(
        !isOneOf(ProductType, {ProductPhoneTransfer, ProductManagerNoITunes, ProductContactsTransfer}));
    // Copying between devices needs a second one: with one device the submenu is grey, with two
    // and an Apple device current it is enabled.
    menuExportToDevices->menuAction()->setEnabled(model->deviceCount() > 1 && apple);
    menuExportToDevices->menuAction()->setVisible(isSupportImport);
    // Asks the device for phone data directly rather than looking at the offered list, so this
    // title and the entries inside follow separate tests.
    menuBackupIPhones->menuAction()->setEnabled(model->currentDeviceHasPhoneData());
    menuBackupIPhones->menuAction()->setVisible(isContainIPhones);
    actionFindLostFiles->setVisible(ProductType == ProductManager || ProductType == ProductBooks);
    actionFindLostFiles->setEnabled(apple);

    for (QMenu* menu : {menuExportToPC, menuExportToiTunes, menuExportToDevices}) {
        updateKindEntries(menu, offered);
        // Second pass for the rows that updateKindEntries may have passed over. It has no lasting
        // effect on kind entries, whose codes differ.
        for (QAction* action : menu->actions()) {
            if (entryCode(action) == NeverShownEntry)
                action->setVisible(false);
        }
    }
    // The "All" entry appears as soon as one kind in this menu does, and disappears with the last
    // of them.
    const bool anyPhoneData = updateKindEntries(menuBackupIPhones, offered);
    for (QAction* action : menuBackupIPhones->actions()) {
        if (entryCode(action) == AllPhoneDataEntry)
            action->setVisible(anyPhoneData);
    }
}

void MainWindowMenus::updateActionEpubMenu()
{
    DeviceModel* model = DeviceModel::instance();
    // Needs a device that offers books, not just any Apple device. The three exports share this
    // test, and the device export again asks for a second device.
    const bool books = isAppleDeviceCurrent() && model->currentDeviceAvailableTypes().contains(KindBooks);
    actionExportAllBooksToPC->setEnabled(books);
    actionExportAllBooksToiTunes->setEnabled(books);
    actionExportAllBooksToDevices->setEnabled(books && model->deviceCount() > 1);
    actionFindLostFiles2->setEnabled(isAppleDeviceCurrent());
}

void MainWindowMenus::updateToolsMenu()
{
    // The rest of this menu does not depend on the product. The check mark is left alone, so
    // opening the menu does not change the filter.
    actionFileFilter->setVisible(!isOneOf(
        ProductType, {ProductPhoneTransfer, ProductRingtoneMaker, ProductManagerNoITunes, ProductContactsTransfer}));
}

// Rebuilds the drive entries of a menu from the drives present now. The caller keeps the list
// between calls, as it is how the old entries are found; a separate list is needed for each menu.
void MainWindowMenus::fillDriveMenu(QMenu* menu, QList<QAction*>* entries, QAction* before, bool blurayDisc)
{
    for (QAction* action : *entries) {
        menu->removeAction(action);
        // Deleted at once, so a pointer to an old entry kept anywhere else is dead after this
        // call. The list itself is cleared after the loop for the same reason.
        delete action;
    }
    entries->clear();
    for (const QString& drive : ZuFileUtils::getCDDrivers()) {
        QString label = drive;
        const QString volume = ZuFileUtils::getCDVolumeName(drive);
        // The volume name goes in brackets after the drive: a drive "E:" holding the volume "FILM"
        // reads "E: (FILM)". A drive without a volume name shows alone.
        if (!volume.isEmpty())
            label += QStringLiteral(" (") + volume + QStringLiteral(")");
        auto* action = new QAction(label, m_owner);
        // Handlers should take the drive from here, not from the label, which may carry the volume
        // name.
        action->setData(drive);
        entries->append(action);
        // Inserting each entry before the same action keeps the drives in the order they were
        // found. With a null action Qt appends them at the end of the menu.
        menu->insertAction(before, action);
        // A drive with no disc of the wanted type stays listed but grey, so a DVD in a drive
        // enables its entry in the DVD menu and not by itself in the Blu-ray one.
        action->setEnabled(blurayDisc ? ZuFileUtils::isBDDiscInDriver(drive) : ZuFileUtils::isDVDDiscInDriver(drive));
    }
}
