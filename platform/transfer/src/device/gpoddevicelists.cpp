#include "gpoddevice.h"

#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>

#include "cameraitem.h"
#include "devicefolderfiles.h"
#include "deviceplaylist.h"
#include "fanout.h"
#include "gpodmediaitem.h"
#include "gpodphoto.h"
#include "librarytypes.h"
#include "mediatypes.h"
#include "recordingitem.h"
#include "runonthreads.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// libgpod marks the photo library, the album of every photo, with this album type.
constexpr guint8 photoLibraryAlbumType = 0x01;

// Album ids are kept apart from the playlist ids; albums the database has not numbered yet get
// ids of their own above this.
constexpr qint64 albumIdBase = qint64(1) << 62;
constexpr qint64 unnumberedAlbumBase = qint64(1) << 30;

// When a category list is shown, the categories switch aside.
enum class Shown {
    Always,
    ForRingtones,     // on models with ringtones, or when the device holds some anyway
    ForBooks,         // the same for books
    ForVideo,         // the same for movies and TV shows
    ForRecordings,    // with a Recordings folder, or voice memos in the database
    WithCameraFolder  // with a DCIM folder only
};

// Category lists in display order.
struct CategoryRow
{
    LibraryListType type;
    const char* name;
    Shown shown;
    bool fromDatabase;  // needs an open iTunesDB
};
const CategoryRow categoryRows[] = {
    {MusicList, "Music", Shown::Always, true},
    {MoviesList, "Movies", Shown::ForVideo, true},
    {TVShowsList, "TV Shows", Shown::ForVideo, true},
    {PodcastsList, "Podcasts", Shown::Always, true},
    {ITunesUList, "iTunes U", Shown::Always, true},
    {BooksList, "Books", Shown::ForBooks, true},
    {RingtonesList, "Ringtones", Shown::ForRingtones, true},
    {VoiceMemosList, "Voice Memos", Shown::ForRecordings, false},
    {CameraShotList, "Camera Shot", Shown::WithCameraFolder, false},
};

// What a category list's showing depends on besides its members.
struct CategoryContext
{
    const DeviceModelFacts& model;
    bool database;
    bool cameraFolder;
    bool recordingsFolder;
};

bool categoryShown(const CategoryRow& row, bool filled, const CategoryContext& context)
{
    if (row.fromDatabase && !context.database)
        return false;
    switch (row.shown) {
    case Shown::Always:
        return true;
    case Shown::ForRingtones:
        return context.model.ringtones || filled;
    case Shown::ForBooks:
        return context.model.books || filled;
    case Shown::ForVideo:
        return context.model.video || filled;
    case Shown::ForRecordings:
        return context.recordingsFolder || filled;
    case Shown::WithCameraFolder:
        return context.cameraFolder;
    }
    return false;
}

// Which category a track of a media type belongs to.
LibraryListType categoryOfMediaType(int code)
{
    switch (code) {
    case MusicMedia:
    case MusicVideoMedia:
        return MusicList;
    case MovieMedia:
        return MoviesList;
    case RingtoneMedia:
        return RingtonesList;
    case ITunesUMedia:
        return ITunesUList;
    case PodcastMedia:
        return PodcastsList;
    case TVShowMedia:
        return TVShowsList;
    case VoiceMemoMedia:
        return VoiceMemosList;
    case EPubBookMedia:
    case PdfBookMedia:
    case AudioBookMedia:
        return BooksList;
    default:
        return MusicList;
    }
}

// The object kept for a key: made when first asked for and owned for good, listed under the key
// until the lists are cleared.
template <typename Key, typename Object, typename Make>
Object* keptFor(QHash<Key, Object*>& listed, std::vector<std::unique_ptr<Object>>& owned,
                const typename QHash<Key, Object*>::key_type& key, Make make)
{
    // One lookup: the lists of a large database ask for tens of thousands of keys.
    Object*& object = listed[key];
    if (!object) {
        owned.push_back(make());
        object = owned.back().get();
    }
    return object;
}

// Ids of plain files: a hash of their device path, kept positive and below the album ids.
qint64 fileItemId(const QString& devicePath)
{
    return qint64(qHash(devicePath)) & 0x7fffffffffffLL;
}

}  // namespace

GpodMediaItem* GpodDevice::itemFor(Itdb_Track* track)
{
    return keptFor(m_items, m_ownedItems, track, [&] { return std::make_unique<GpodMediaItem>(&m_context, track); });
}

GpodPhoto* GpodDevice::photoFor(Itdb_PhotoAlbum* album, Itdb_Artwork* artwork)
{
    return keptFor(m_photos, m_ownedPhotos, qMakePair(album, artwork), [&] {
        const QString albumName = album && album->name ? QString::fromUtf8(album->name) : QString();
        return std::make_unique<GpodPhoto>(&m_context, artwork, albumName, QStringLiteral("Photo %1").arg(artwork->id));
    });
}

DevicePlaylist* GpodDevice::categoryList(LibraryListType type, const char* name)
{
    return keptFor(m_categories, m_ownedLists, type, [&] {
        const auto members = type == CameraShotList || type == CameraRollList ? DevicePlaylist::CameraMembers
                                                                              : DevicePlaylist::MediaMembers;
        auto list = std::make_unique<DevicePlaylist>(&m_context, type, qint64(type), members);
        list->setName(QString::fromLatin1(name));
        return list;
    });
}

DevicePlaylist* GpodDevice::userList(Itdb_Playlist* playlist)
{
    return keptFor(m_userLists, m_ownedLists, playlist, [&] {
        // libgpod's ids are random 64-bit numbers; callers read a negative id as "no list".
        const qint64 id = qint64(playlist->id & quint64(std::numeric_limits<qint64>::max()));
        auto list = std::make_unique<DevicePlaylist>(&m_context, UserPlaylist, id, DevicePlaylist::MediaMembers);
        list->gpodPlaylist = playlist;
        return list;
    });
}

DevicePlaylist* GpodDevice::albumList(Itdb_PhotoAlbum* album)
{
    return keptFor(m_albums, m_ownedLists, album, [&] {
        const qint64 id = albumIdBase + (album->album_id ? album->album_id : unnumberedAlbumBase + m_nextAlbumId++);
        auto list = std::make_unique<DevicePlaylist>(&m_context, PhotoAlbumList, id, DevicePlaylist::PhotoMembers);
        list->gpodAlbum = album;
        return list;
    });
}

CameraItem* GpodDevice::cameraItemFor(const QString& file, bool video)
{
    return keptFor(m_camera, m_ownedCamera, file, [&] {
        const QString relative = QLatin1Char('/') + QDir(root()).relativeFilePath(file);
        return std::make_unique<CameraItem>(file, relative, fileItemId(relative), video);
    });
}

RecordingItem* GpodDevice::recordingFor(const QString& file)
{
    return keptFor(m_recordings, m_ownedRecordings, file, [&] {
        const QString relative = QStringLiteral("/Recordings/") + QFileInfo(file).fileName();
        return std::make_unique<RecordingItem>(file, relative, fileItemId(relative));
    });
}

void GpodDevice::rebuildLists()
{
    m_listOrder.clear();
    m_listedObjects.clear();
    CategoryMembers members = listTracks();
    const CameraFiles camera = listCameraFiles();
    members[CameraShotList] = camera.videos;
    const bool recordingsFolder = QFileInfo(DeviceFolderFiles::recordingsFolder(root())).isDir();
    members[VoiceMemosList] += listRecordings();
    if (!m_categoriesFlag || *m_categoriesFlag)
        addCategoryLists(members, camera.folder, recordingsFolder);
    addUserPlaylists();
    addPhotoAlbums();
    if (m_model.contacts) {
        for (DevicePlaylist* list : m_phoneLists.lists(root(), m_folder.firewireGuid))
            addList(list, {});
    }
    if (camera.folder)
        addList(categoryList(CameraRollList, "Camera Roll"), camera.pictures);
    indexListedObjects();
}

GpodDevice::CategoryMembers GpodDevice::listTracks()
{
    m_allItems.clear();
    CategoryMembers members;
    if (!m_db)
        return members;
    // Sized once: a large database otherwise rehashes these tables many times over.
    const qsizetype tracks = qsizetype(g_list_length(m_db->tracks));
    m_items.reserve(tracks);
    m_ownedItems.reserve(m_ownedItems.size() + size_t(tracks));
    m_allItems.reserve(tracks);
    m_listedObjects.reserve(tracks + 64);
    for (GList* l = m_db->tracks; l; l = l->next) {
        auto* track = static_cast<Itdb_Track*>(l->data);
        if (!track)
            continue;
        GpodMediaItem* item = itemFor(track);
        m_allItems.append(item);
        members[categoryOfMediaType(mediaTypeCode(track->mediatype))].append(item);
    }
    return members;
}

GpodDevice::CameraFiles GpodDevice::listCameraFiles()
{
    // Pictures are the camera roll, videos the camera shots.
    CameraFiles camera;
    camera.folder = QFileInfo(DeviceFolderFiles::cameraFolder(root())).isDir();
    for (const DeviceFolderFiles::CameraFile& file : DeviceFolderFiles::cameraFiles(root()))
        (file.video ? camera.videos : camera.pictures).append(cameraItemFor(file.path, file.video));
    return camera;
}

QVector<void*> GpodDevice::listRecordings()
{
    // Recordings not named by the database are voice memos of their own.
    QVector<void*> memos;
    const QStringList files = DeviceFolderFiles::recordingFiles(root());
    if (files.isEmpty())
        return memos;
    QSet<QString> named;
    for (void* object : std::as_const(m_allItems)) {
        auto* item = static_cast<GpodMediaItem*>(object);
        const char* ipodPath = item->track()->ipod_path;
        // Only a track naming the Recordings folder can be one of its files; resolving is costly.
        if (ipodPath && QByteArray::fromRawData(ipodPath, int(std::strlen(ipodPath))).toLower().contains("recordings"))
            named.insert(item->resolvedPath());
    }
    for (const QString& file : files) {
        if (!named.contains(QFileInfo(file).canonicalFilePath()))
            memos.append(recordingFor(file));
    }
    return memos;
}

void GpodDevice::addCategoryLists(const CategoryMembers& members, bool cameraFolder, bool recordingsFolder)
{
    const CategoryContext context {m_model, m_db != nullptr, cameraFolder, recordingsFolder};
    for (const CategoryRow& row : categoryRows) {
        const QVector<void*> rowMembers = members.value(row.type);
        if (categoryShown(row, !rowMembers.isEmpty(), context))
            addList(categoryList(row.type, row.name), rowMembers);
    }
}

void GpodDevice::addUserPlaylists()
{
    for (GList* l = m_db ? m_db->playlists : nullptr; l; l = l->next) {
        auto* playlist = static_cast<Itdb_Playlist*>(l->data);
        if (!playlist || itdb_playlist_is_mpl(playlist) || itdb_playlist_is_podcasts(playlist))
            continue;
        DevicePlaylist* list = userList(playlist);
        list->setName(QString::fromUtf8(playlist->name ? playlist->name : ""));
        list->setSmart(playlist->is_spl);
        list->setDeletable(true);
        list->setEditable(!playlist->is_spl);
        QVector<void*> members;
        for (GList* m = playlist->members; m; m = m->next) {
            if (m->data)
                members.append(itemFor(static_cast<Itdb_Track*>(m->data)));
        }
        addList(list, members);
    }
}

void GpodDevice::addPhotoAlbums()
{
    for (GList* l = m_photoDb ? m_photoDb->photoalbums : nullptr; l; l = l->next) {
        auto* album = static_cast<Itdb_PhotoAlbum*>(l->data);
        if (!album)
            continue;
        // The first album is the photo library itself.
        if (l == m_photoDb->photoalbums && album->album_type == photoLibraryAlbumType)
            continue;
        DevicePlaylist* list = albumList(album);
        list->setName(QString::fromUtf8(album->name ? album->name : ""));
        list->setDeletable(true);
        list->setEditable(true);
        QVector<void*> members;
        for (GList* m = album->members; m; m = m->next) {
            if (m->data)
                members.append(photoFor(album, static_cast<Itdb_Artwork*>(m->data)));
        }
        addList(list, members);
    }
}

void GpodDevice::addList(DevicePlaylist* list, const QVector<void*>& members)
{
    list->setMembers(members);
    m_listOrder.append(list);
}

bool GpodDevice::listAddedTrack(Itdb_Track* track, DevicePlaylist* playlist)
{
    // What a rebuild would give: the track last in the library, its category and its playlist; a
    // category not listed yet may have to appear, which only a rebuild decides.
    DevicePlaylist* category = m_categories.value(categoryOfMediaType(mediaTypeCode(track->mediatype)));
    if (!category || !m_listOrder.contains(category))
        return false;
    GpodMediaItem* item = itemFor(track);
    m_allItems.append(item);
    QVector<void*> members = category->members();
    members.append(item);
    category->setMembers(members);
    if (playlist) {
        members = playlist->members();
        members.append(item);
        playlist->setMembers(members);
    }
    m_listedObjects.insert(item);
    return true;
}

void GpodDevice::indexListedObjects()
{
    for (void* list : std::as_const(m_listOrder)) {
        m_listedObjects.insert(list);
        for (void* member : static_cast<DevicePlaylist*>(list)->members())
            m_listedObjects.insert(member);
    }
    for (void* item : std::as_const(m_allItems))
        m_listedObjects.insert(item);
}

objlist_st* GpodDevice::playlists()
{
    QMutexLocker locker(m_context.mutex());
    return m_playlistChain.build(m_listOrder);
}

objlist_st* GpodDevice::mediaItems()
{
    QMutexLocker locker(m_context.mutex());
    return m_itemChain.build(m_allItems);
}

objlist_st* GpodDevice::mediaItemsWithTexts(int capacity, QList<IPodListTexts>* texts)
{
    // A large library is read in parts on a few threads; they read under the
    // lock this thread holds until the last of them is done.
    constexpr qsizetype PartItems = 4096;
    QMutexLocker locker(m_context.mutex());
    const qsizetype count = m_allItems.size();
    texts->resize(count);
    IPodMediaItem::ListTexts* out = texts->data();
    void* const* items = m_allItems.constData();
    const qsizetype parts = qsizetype(fanout::threadsFor(size_t(count / PartItems)));
    auto read = [out, items, count, parts, capacity](qsizetype part) {
        const qsizetype end = count * (part + 1) / parts;
        for (qsizetype at = count * part / parts; at < end; ++at)
            out[at] = static_cast<GpodMediaItem*>(items[at])->readListTexts(capacity);
    };
    runInParts(size_t(parts), read);
    return m_itemChain.build(m_allItems);
}

DevicePlaylist* GpodDevice::ownPlaylist(IPodPlaylist* playlist) const
{
    // Only lists this device lists now are accepted: a stale or foreign pointer is refused.
    if (!playlist || !m_listedObjects.contains(playlist) || !m_listOrder.contains(playlist))
        return nullptr;
    return static_cast<DevicePlaylist*>(playlist);
}

GpodMediaItem* GpodDevice::ownItem(void* object) const
{
    if (!object || !m_allItems.contains(object))
        return nullptr;
    return static_cast<GpodMediaItem*>(object);
}

GpodPhoto* GpodDevice::ownPhoto(void* object) const
{
    for (auto it = m_photos.cbegin(); it != m_photos.cend(); ++it) {
        if (it.value() == object)
            return it.value();
    }
    return nullptr;
}

bool GpodDevice::areUserPlaylists(const QVector<void*>& lists) const
{
    for (void* object : lists) {
        DevicePlaylist* list = ownPlaylist(static_cast<IPodPlaylist*>(object));
        if (!list || !list->gpodPlaylist || !list->isEditable())
            return false;
    }
    return true;
}

bool GpodDevice::arePhotoAlbums(const QVector<void*>& lists) const
{
    for (void* object : lists) {
        DevicePlaylist* list = ownPlaylist(static_cast<IPodPlaylist*>(object));
        if (!list || !list->gpodAlbum)
            return false;
    }
    return true;
}

bool GpodDevice::ownsObject(void* object)
{
    QMutexLocker locker(m_context.mutex());
    if (!object)
        return false;
    auto owned = [object](const auto& objects) {
        for (const auto& owned : objects) {
            if (static_cast<const void*>(owned.get()) == object)
                return true;
        }
        return false;
    };
    return m_allItems.contains(object) || owned(m_ownedItems) || owned(m_ownedPhotos) || owned(m_ownedCamera)
        || owned(m_ownedRecordings);
}

IPodMediaItem* GpodDevice::mediaItemById(qint64 id)
{
    QMutexLocker locker(m_context.mutex());
    for (GpodMediaItem* item : std::as_const(m_items)) {
        if (item->id() == id)
            return item;
    }
    for (RecordingItem* item : std::as_const(m_recordings)) {
        if (item->id() == id)
            return item;
    }
    return nullptr;
}

IPodPhotoItem* GpodDevice::photoById(qint64 id, const QString& album)
{
    QMutexLocker locker(m_context.mutex());
    GpodPhoto* anyAlbum = nullptr;
    for (GpodPhoto* photo : std::as_const(m_photos)) {
        if (photo->id() != id)
            continue;
        wchar_t name[512] = {};
        photo->albumName(name, 512);
        if (QString::fromWCharArray(name) == album)
            return photo;
        if (!anyAlbum)
            anyAlbum = photo;
    }
    return anyAlbum;
}

IPodPlaylist* GpodDevice::userPlaylistById(qint64 id)
{
    QMutexLocker locker(m_context.mutex());
    for (DevicePlaylist* list : std::as_const(m_userLists)) {
        if (list->id() == id)
            return list;
    }
    return nullptr;
}

IPodPlaylist* GpodDevice::photoAlbumByName(const QString& name)
{
    QMutexLocker locker(m_context.mutex());
    for (DevicePlaylist* album : std::as_const(m_albums)) {
        wchar_t text[512] = {};
        album->name(text, 512);
        if (QString::fromWCharArray(text) == name)
            return album;
    }
    return nullptr;
}
