#pragma once

#include <functional>

#include <QList>

class HelpMenu;
class QAction;
class QKeySequence;
class QMenu;
class QMenuBar;
class QWidget;

// The menu bar of the main window: its menus and entries, their texts, and
// the enabled and visible state of each entry, recomputed from the
// controller's tests and the product switches whenever a menu opens.
class MainWindowMenus
{
public:
    // An entry of the export and backup submenus: the media kind it stands
    // for, or one of these when it stands for more than one kind.
    enum EntryCode {
        AllFilesEntry = -1,
        AllPhoneDataEntry = -2,
        NeverShownEntry = -3
    };

    MainWindowMenus(QMenuBar* bar, QWidget* owner);

    void retranslate();

    void updateFileMenu();
    void updateEditMenu();
    void updateActionMenu();
    void updateActionEpubMenu();
    void updateToolsMenu();
    // Puts one entry per optical drive before the menu's folder entry; the
    // entries of the previous opening go first.
    void fillDriveMenu(QMenu* menu, QList<QAction*>* entries, QAction* before, bool blurayDisc);

    // Delete rules shared by the menu and the Delete key. The video and
    // ringtone pages answer for their own lists through pageRemovable (the
    // current kind in, whether the page's selected rows may be removed out).
    static void deleteAbility(bool& selected, bool& checked, const std::function<bool(int)>& pageRemovable = {});
    void setPageRemovable(std::function<bool(int)> pageRemovable) { m_pageRemovable = std::move(pageRemovable); }
    // The code an export or backup entry carries.
    static int entryCode(const QAction* action);

    QMenu* menuFile = nullptr;
    QMenu* menuLoadDVD = nullptr;
    QMenu* menuLoadBluray = nullptr;
    QMenu* menuPlaylist = nullptr;
    QMenu* menuAlbum = nullptr;
    QMenu* menuRefreshDevice = nullptr;
    QMenu* menuEjectDevice = nullptr;
    QMenu* menuEdit = nullptr;
    QMenu* menuDelete = nullptr;
    QMenu* menuAction = nullptr;
    QMenu* menuExportToPC = nullptr;
    QMenu* menuExportToiTunes = nullptr;
    QMenu* menuExportToDevices = nullptr;
    QMenu* menuBackupIPhones = nullptr;
    QMenu* menuAction4Epub = nullptr;
    QMenu* menuTools = nullptr;
    QMenu* menuHelp = nullptr;
    HelpMenu* help = nullptr;

    QAction* actionAddFiles = nullptr;
    QAction* actionAddFolder = nullptr;
    QAction* actionDVDFolder = nullptr;
    QAction* actionIFOFiles = nullptr;
    QAction* actionBlurayFolder = nullptr;
    QAction* actionPlay = nullptr;
    QAction* actionProperties = nullptr;
    QAction* actionNewPlaylist = nullptr;
    QAction* actionRenamePlaylist = nullptr;
    QAction* actionDeletePlaylist = nullptr;
    QAction* actionDeletePlaylistAndTracks = nullptr;
    QAction* actionNewAlbum = nullptr;
    QAction* actionRenameAlbum = nullptr;
    QAction* actionDeleteAlbum = nullptr;
    QAction* actionDeleteAlbumAndPhotos = nullptr;
    QAction* actionRefreshDevice = nullptr;
    QAction* actionEjectDevice = nullptr;

    QAction* actionCheckSelected = nullptr;
    QAction* actionUncheckSelected = nullptr;
    QAction* actionCheckAll = nullptr;
    QAction* actionUncheckAll = nullptr;
    QAction* actionDeleteSelected = nullptr;
    QAction* actionDeleteChecked = nullptr;
    QAction* actionSelectAll = nullptr;
    QAction* actionSelectInvert = nullptr;
    QAction* actionID3Edit = nullptr;
    QAction* actionAddToPlaylist = nullptr;
    QAction* actionMoveToPlaylist = nullptr;
    QAction* actionCreatePlaylistWithSelected = nullptr;
    QAction* actionAddToAlbum = nullptr;
    QAction* actionMoveToAlbum = nullptr;
    QAction* actionCreateAlbumWithSelected = nullptr;
    QAction* actionRemoveRingtone = nullptr;
    QAction* actionClearAllRingtone = nullptr;
    QAction* actionRenameRingtone = nullptr;

    QAction* actionFindLostFiles = nullptr;
    QAction* actionExportAllBooksToPC = nullptr;
    QAction* actionExportAllBooksToiTunes = nullptr;
    QAction* actionExportAllBooksToDevices = nullptr;
    QAction* actionFindLostFiles2 = nullptr;

    QAction* actionFileFilter = nullptr;
    QAction* actionPreferences = nullptr;
    QAction* actionDeleteKey = nullptr;
    QAction* actionAddFilesKey = nullptr;
    QAction* actionSelectAllKey = nullptr;
    QAction* actionQuit = nullptr;

private:
    struct KindEntry
    {
        const char* object;
        const char* text;
        int code;
    };

    QAction* addAction(QMenu* menu, const char* object);
    QAction* addKeyAction(const char* object, const QKeySequence& keys);
    QMenu* addMenu(QMenu* parent, const char* object);
    void addKindEntries(QMenu* menu, const KindEntry* entries, int count);
    // Shows each kind entry the current device offers; true when any shows.
    static bool updateKindEntries(QMenu* menu, const QList<int>& offered);

    QWidget* m_owner;
    QMenuBar* m_bar;
    std::function<bool(int)> m_pageRemovable;
};
