#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>
#include <vector>

#include "devicecapacity.h"
#include "devicecontext.h"
#include "devicefacts.h"
#include "devicemodeltable.h"
#include "importjournal.h"
#include "layerdevice.h"
#include "librarytypes.h"
#include "objectchain.h"
#include "phonedata/phonedatalists.h"
#include "unflushedfiles.h"

#include <gpod/itdb.h>

class CameraItem;
class DeviceOpenPlan;
class DevicePlaylist;
class GpodMediaItem;
class GpodPhoto;
class RecordingItem;

// A device folder on libgpod. Objects handed out stay allocated until the
// device is deleted, also after a reload or a removal (they are then no
// longer listed), so a caller holding one never reads freed memory.
class GpodDevice : public LayerDevice
{
public:
    explicit GpodDevice(const QString& root);
    ~GpodDevice() override;

    QString root() const override { return m_context.root(); }
    void setCategoriesFlag(const bool* flag) override { m_categoriesFlag = flag; }
    void release() override;

    bool loadDatabase(DeviceDBStatus_st* status, LoadDatabaseProgress progress, void* user) override;
    bool reloadDatabase(DeviceDBStatus_st* status) override;
    bool checkSupportData(const char* data, int length, int permissions[2]) override;
    objlist_st* playlists() override;
    objlist_st* mediaItems() override;
    objlist_st* mediaItemsWithTexts(int capacity, QList<IPodListTexts>* texts) override;
    int createPlaylist(const wchar_t* name, IPodPlaylist** playlist, int type, int flags) override;
    int createPlaylistWithTracks(const wchar_t* name, objlist_st* items, IPodPlaylist** playlist, int type) override;
    int createAlbumWithPhotos(const wchar_t* name, objlist_st* photos, IPodPlaylist** album, int type) override;
    int deletePlaylist(IPodPlaylist* playlist, int withTracks) override;
    int renamePlaylist(IPodPlaylist* playlist, const wchar_t* name, int flags) override;
    int addTracksToPlaylists(objlist_st* items, objlist_st* playlists, int flags) override;
    int moveTracksToPlaylists(objlist_st* items, IPodPlaylist* source, objlist_st* targets) override;
    int addPhotosToAlbums(objlist_st* photos, objlist_st* albums, int flags) override;
    int movePhotosToAlbums(objlist_st* photos, IPodPlaylist* source, objlist_st* targets) override;
    bool albumsNeedReload() override;
    int importFile(const char* utf8Path, int mediaType, IPodPlaylist* playlist, IPodMediaItem** item) override;
    int addPhotoToAlbum(const char* utf8Path, IPodPlaylist* album, IPodPhotoItem** photo) override;
    int addCameraFile(const char* utf8Path, IPodCameraItem** item) override;
    int addRecordingFile(const char* utf8Path) override;
    int removeMediaItems(objlist_st* items) override;
    int removePhotos(objlist_st* photos) override;
    int removeCameraItems(objlist_st* items) override;
    int commitChanges() override;
    int commitStep1() override;
    int commitStep2() override;
    int commitStep3() override;
    const char* lastError() override;
    bool deviceName(wchar_t* buffer, int capacity) override;
    bool osVersion(wchar_t* buffer, int capacity) override;
    bool generation(wchar_t* buffer, int capacity) override;
    bool deviceType(wchar_t* buffer, int capacity) override;
    bool deviceTypeText(wchar_t* buffer, int capacity) override;
    bool serialNumber(wchar_t* buffer, int capacity) override;
    bool diskFormat(wchar_t* buffer, int capacity) override;
    bool devicePath(char* buffer, int capacity) override;
    int modelCode() override;
    int colorCode() override;
    double totalCapacity() override;
    double audioSize() override;
    double videoSize() override;
    double photoSize() override;
    double bookSize() override;
    void mediaSizes(double* audio, double* video, double* books) override;
    double freeSpace() override;
    bool canCreateAlbum() override;
    bool supportsRingtones() override;
    bool supportsBooks() override;
    bool supportsContacts() override;
    bool supportsVideo() override;
    bool supportsPhotos() override;
    bool smsUnavailable() override;
    bool contactsUnavailable() override;
    bool callListUnavailable() override;

    bool ownsObject(void* object) override;
    IPodMediaItem* mediaItemById(qint64 id) override;
    IPodPhotoItem* photoById(qint64 id, const QString& album) override;
    IPodPlaylist* userPlaylistById(qint64 id) override;
    IPodPlaylist* photoAlbumByName(const QString& name) override;

private:
    // The open (gpoddeviceopen.cpp).
    bool openDatabases(DeviceDBStatus_st* status);
    void closeDatabases();
    // Takes what the plan parsed; false when the music database was not read.
    bool adoptDatabases(DeviceOpenPlan& plan, DeviceDBStatus_st* result);

    // The facts (gpoddevice.cpp).
    void readFacts();
    struct TrackSizes
    {
        qint64 audio = 0;
        qint64 video = 0;
        qint64 books = 0;
    };
    TrackSizes sumTrackSizes() const;

    // The lists (gpoddevicelists.cpp), rebuilt from the databases and the folders after every change.
    using CategoryMembers = QHash<int, QVector<void*>>;
    struct CameraFiles
    {
        bool folder = false;
        QVector<void*> pictures;
        QVector<void*> videos;
    };
    void rebuildLists();
    CategoryMembers listTracks();
    CameraFiles listCameraFiles();
    QVector<void*> listRecordings();
    void addCategoryLists(const CategoryMembers& members, bool cameraFolder, bool recordingsFolder);
    void addUserPlaylists();
    void addPhotoAlbums();
    void addList(DevicePlaylist* list, const QVector<void*>& members);
    void indexListedObjects();
    // Lists a track just added to the database without rebuilding every list; false when the
    // lists it joins are not shown yet, and only a rebuild can show them.
    bool listAddedTrack(Itdb_Track* track, DevicePlaylist* playlist);

    // The object kept for each list and item, made when first listed.
    DevicePlaylist* categoryList(LibraryListType type, const char* name);
    DevicePlaylist* userList(Itdb_Playlist* playlist);
    DevicePlaylist* albumList(Itdb_PhotoAlbum* album);
    GpodMediaItem* itemFor(Itdb_Track* track);
    GpodPhoto* photoFor(Itdb_PhotoAlbum* album, Itdb_Artwork* artwork);
    CameraItem* cameraItemFor(const QString& file, bool video);
    RecordingItem* recordingFor(const QString& file);
    DevicePlaylist* ownPlaylist(IPodPlaylist* playlist) const;
    // Whether every list is one of this device's editable user playlists (photo albums).
    bool areUserPlaylists(const QVector<void*>& lists) const;
    bool arePhotoAlbums(const QVector<void*>& lists) const;
    GpodMediaItem* ownItem(void* object) const;
    GpodPhoto* ownPhoto(void* object) const;

    // The edits and writes (gpoddeviceedits.cpp).
    // Makes a user playlist or photo album holding the members (none for a
    // null chain) with one database write.
    int makeList(const wchar_t* name, objlist_st* members, IPodPlaylist** playlist, int type);
    QString writeRefusal() const;
    void keepBackup(const QString& path);
    void keepBackups();
    int fail(const QString& reason);
    int writeNow();

    // The photos (gpoddevicephotos.cpp).
    bool ensurePhotoDb();
    QString photoDbRefusal() const;
    void unlinkArtwork(Itdb_Artwork* artwork);

    // The imports (gpoddeviceimports.cpp).
    QString copyIntoFolder(const QString& source, const QString& folder, QString* reason);
    // Copies an import to the file name libgpod gives it and enters that name in the track.
    bool copyTrackFile(Itdb_Track* track, const QString& source, QString* reason);

    DeviceContext m_context;
    ImportJournal m_journal;
    UnflushedFiles m_unflushed;
    PhoneDataLists m_phoneLists {&m_context};
    const bool* m_categoriesFlag = nullptr;
    Itdb_iTunesDB* m_db = nullptr;
    Itdb_PhotoDB* m_photoDb = nullptr;
    bool m_loaded = false;
    DeviceModelFacts m_model;
    DeviceFolderFacts m_folder;
    DeviceCapacity m_capacity;
    QByteArray m_lastError;
    bool m_backupDone = false;
    bool m_photoDbUnreadable = false;

    // Everything ever handed out, freed with the device.
    std::vector<std::unique_ptr<DevicePlaylist>> m_ownedLists;
    std::vector<std::unique_ptr<GpodMediaItem>> m_ownedItems;
    std::vector<std::unique_ptr<GpodPhoto>> m_ownedPhotos;
    std::vector<std::unique_ptr<CameraItem>> m_ownedCamera;
    std::vector<std::unique_ptr<RecordingItem>> m_ownedRecordings;
    QList<Itdb_iTunesDB*> m_oldDbs;
    QList<Itdb_PhotoDB*> m_oldPhotoDbs;
    QList<Itdb_Track*> m_unlinkedTracks;
    QList<Itdb_Playlist*> m_unlinkedPlaylists;
    QList<Itdb_PhotoAlbum*> m_unlinkedAlbums;
    QList<Itdb_Artwork*> m_unlinkedPhotos;

    // What is listed now.
    QHash<Itdb_Track*, GpodMediaItem*> m_items;
    QHash<Itdb_Playlist*, DevicePlaylist*> m_userLists;
    QHash<Itdb_PhotoAlbum*, DevicePlaylist*> m_albums;
    QHash<int, DevicePlaylist*> m_categories;
    QHash<QPair<Itdb_PhotoAlbum*, Itdb_Artwork*>, GpodPhoto*> m_photos;
    QHash<QString, CameraItem*> m_camera;
    QHash<QString, RecordingItem*> m_recordings;
    QSet<void*> m_listedObjects;
    QVector<void*> m_listOrder;
    QVector<void*> m_allItems;
    ObjectChain m_playlistChain;
    ObjectChain m_itemChain;
    qint64 m_nextAlbumId = 1;

    // Files of removed items: deleted once the database no longer names them.
    QStringList m_pendingRemovals;
    QStringList m_committedRemovals;
};
