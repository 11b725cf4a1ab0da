#pragma once

// One connected device: a folder holding an iPod file system. Alive from
// DeviceReady to the end of DeviceLeaving. The database is opened on the layer's
// thread (loadDatabase from notify(DeviceReady)); afterwards any thread may use the object:
// every operation takes the device's lock.
//
// Texts go in as UTF-8 (wide names as wchar_t); text getters fill a caller
// buffer of `capacity` wide characters, truncating and always terminating,
// and return false (buffer emptied) when there is no value.
// Operations returning int give 0 on success; on failure lastError() says why.

#include <QtCore/qcontainerfwd.h>
#include <QtGlobal>

#include "records.h"
#include "transferexport.h"

class IPodPlaylist;
class IPodMediaItem;
struct IPodListTexts;
class IPodPhotoItem;
class IPodCameraItem;

class TRANSFER_EXPORT IIPod
{
public:
    virtual ~IIPod() = default;

    // --- databases
    // Parses the iTunesDB and the photo database; fills the three fields
    // (1 sound, 0 damaged). A damaged database gives 0s and false, never a crash.
    virtual bool loadDatabase(DeviceDBStatus_st* status, LoadDatabaseProgress progress, void* user) = 0;
    // The same for a device already open: re-reads everything. Objects handed
    // out before stay allocated (not listed) until the device leaves.
    virtual bool reloadDatabase(DeviceDBStatus_st* status) = 0;
    // Evaluates a support list (property list) for this device's generation
    // and OS version; permissions[0] import, permissions[1] repair.
    virtual bool checkSupportData(const char* data, int length, int permissions[2]) = 0;

    // --- lists (chains owned by the layer, valid until the next call of the
    // same operation, a reload or the device leaving; the objects stay valid
    // until the device leaves)
    virtual objlist_st* playlists() = 0;   // IPodPlaylist*, display order
    virtual objlist_st* mediaItems() = 0;  // IPodMediaItem*, every track
    // The chain mediaItems() gives, and each item's listTexts(capacity) in the
    // same order, read at once.
    virtual objlist_st* mediaItemsWithTexts(int capacity, QList<IPodListTexts>* texts) = 0;

    // --- list edits; each one writes the databases itself (one batch)
    // type 16 user playlist, 3 photo album; flags unused (0).
    virtual int createPlaylist(const wchar_t* name, IPodPlaylist** playlist, int type, int flags) = 0;
    virtual int createPlaylistWithTracks(const wchar_t* name, objlist_st* items, IPodPlaylist** playlist, int type) = 0;
    virtual int createAlbumWithPhotos(const wchar_t* name, objlist_st* photos, IPodPlaylist** album, int type) = 0;
    // withTracks non-zero also removes the list's tracks (or photos) from the
    // device and their files.
    virtual int deletePlaylist(IPodPlaylist* playlist, int withTracks) = 0;
    virtual int renamePlaylist(IPodPlaylist* playlist, const wchar_t* name, int flags) = 0;
    virtual int addTracksToPlaylists(objlist_st* items, objlist_st* playlists, int flags) = 0;
    virtual int moveTracksToPlaylists(objlist_st* items, IPodPlaylist* source, objlist_st* targets) = 0;
    virtual int addPhotosToAlbums(objlist_st* photos, objlist_st* albums, int flags) = 0;
    virtual int movePhotosToAlbums(objlist_st* photos, IPodPlaylist* source, objlist_st* targets) = 0;
    // After an album edit the tree is rebuilt (album ids are given on write).
    virtual bool albumsNeedReload() = 0;

    // --- filling and removing (no database write: the caller commits once
    // per batch with commitChanges)
    // Copies a PC file into iPod_Control/Music/Fnn with its tags and artwork
    // and adds it to the library and, when given, to `playlist` (a user
    // playlist). mediaType: 1 music, 2 movie, 3 ringtone, 4 iTunes U,
    // 5 podcast, 6 TV show, 7 voice memo, 8 ePub, 9 PDF, 10 audio book,
    // 11 music video. `item` (may be null) receives the new track.
    virtual int importFile(const char* utf8Path, int mediaType, IPodPlaylist* playlist, IPodMediaItem** item) = 0;
    // Adds a picture to the photo database and, when given, to `album`
    // (a photo album; null: the photo library only).
    virtual int addPhotoToAlbum(const char* utf8Path, IPodPlaylist* album, IPodPhotoItem** photo) = 0;
    // Copies a picture or video into DCIM/100APPLE (camera roll / camera shot).
    virtual int addCameraFile(const char* utf8Path, IPodCameraItem** item) = 0;
    // Copies a recording into Recordings/ (voice memos kept as plain files).
    virtual int addRecordingFile(const char* utf8Path) = 0;
    // Removes tracks from the database (all playlists); their files go at
    // the commit, after the database no longer names them.
    virtual int removeMediaItems(objlist_st* items) = 0;
    // Removes photos from the photo database (every album).
    virtual int removePhotos(objlist_st* photos) = 0;
    // Deletes camera-roll / camera-shot files.
    virtual int removeCameraItems(objlist_st* items) = 0;

    // --- writing back. commitChanges = commitStep1, 2, 3 in this order.
    // Before the first write in a run the previous files are kept beside
    // them ("<name>.harborline-backup"). A write is refused (non-zero, with
    // lastError) for an unknown model or a checksum model without FirewireGuid.
    // A failure libgpod reported after which the device could not be read
    // back gives writeOutcomeUnknown: the database in place may hold the
    // changes or not, and the next open reads what it holds.
    static constexpr int writeOutcomeUnknown = 2;
    virtual int commitChanges() = 0;
    virtual int commitStep1() = 0;  // iTunesDB, when changed
    virtual int commitStep2() = 0;  // photo database, when changed
    virtual int commitStep3() = 0;  // removes files of removed items, flushes
    // Reason of the last failed operation (UTF-8; empty when none).
    virtual const char* lastError() = 0;

    // --- facts
    virtual bool deviceName(wchar_t* buffer, int capacity) = 0;
    virtual bool osVersion(wchar_t* buffer, int capacity) = 0;
    virtual bool generation(wchar_t* buffer, int capacity) = 0;      // e.g. "NANO_2", "TOUCH_4"
    virtual bool deviceType(wchar_t* buffer, int capacity) = 0;      // e.g. "iPod nano (2nd Gen.) 4GB"
    virtual bool deviceTypeText(wchar_t* buffer, int capacity) = 0;  // same text as deviceType
    virtual bool serialNumber(wchar_t* buffer, int capacity) = 0;
    virtual bool diskFormat(wchar_t* buffer, int capacity) = 0;  // file system, e.g. "vfat"
    // The device folder, UTF-8.
    virtual bool devicePath(char* buffer, int capacity) = 0;
    virtual int modelCode() = 0;  // 0 unknown
    virtual int colorCode() = 0;  // 0 unknown
    // Kilobytes.
    virtual double totalCapacity() = 0;
    virtual double audioSize() = 0;
    virtual double videoSize() = 0;
    virtual double photoSize() = 0;
    virtual double bookSize() = 0;
    // The audio, video and book sizes at once, in one pass over the tracks.
    virtual void mediaSizes(double* audio, double* video, double* books) = 0;
    virtual double freeSpace() = 0;
    virtual bool canCreateAlbum() = 0;
    virtual bool supportsRingtones() = 0;
    virtual bool supportsBooks() = 0;
    virtual bool supportsContacts() = 0;
    virtual bool supportsVideo() = 0;
    virtual bool supportsPhotos() = 0;
    // Phone data comes with its own lists; these say whether the kind is
    // absent on this device.
    virtual bool smsUnavailable() = 0;
    virtual bool contactsUnavailable() = 0;
    virtual bool callListUnavailable() = 0;
};
