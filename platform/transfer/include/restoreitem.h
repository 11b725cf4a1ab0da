#pragma once

// Repair of a device whose databases are damaged: a scan lists every media
// file that the music database, the device database or the device's Music
// folders know, and a rebuild writes a new music database from the records
// the caller kept. Records are allocated by the layer and freed with its own
// functions; texts are UTF-8 on the C heap, null meaning no value.

#include "transferexport.h"

#include <stdint.h>

class IIPod;

extern "C" {

// One found file.
struct RestoreItem
{
    char* path;  // absolute path of the file on the device
    char* title;
    char* artist;
    char* album;
    char* genre;
    char* composer;
    char* albumArtist;
    char* comments;
    char* grouping;
    int64_t size;      // bytes; 0 or less: the file is not in the Music folders
    int64_t duration;  // milliseconds
    int32_t year;
    int32_t bpm;
    int32_t discCount;
    int32_t discNumber;
    int32_t trackCount;
    int32_t trackNumber;
    int32_t reserved1;
    int32_t reserved2;
    int32_t inITunesDatabase;  // non-zero: the music database names the file
    int32_t inDeviceDatabase;  // non-zero: the device database holds the file's entry
    // The layer's own fields.
    int32_t mediaType;  // as getMediaType returns it
    char* ipodPath;     // the path as a database names it (":iPod_Control:Music:F00:X.mp3")
    int32_t compilation;
    int32_t bitRate;          // kbps, 0 when unknown
    int32_t sampleRate;       // Hz, 0 when unknown
    int32_t databaseArtwork;  // the music database held artwork for the file
    int32_t filePicture;      // the file embeds a picture
};

// A node of the found-file list; a null record is passed over by the rebuild.
struct RestoreItemList
{
    RestoreItem* item;
    RestoreItemList* next;
};

// Progress codes: the scan sends 0-8, the rebuild 9-14. The name is set for
// the codes that say a file was found or handled (1, 4, 7 and 10).
enum RestoreProgressCode {
    RestoreDeviceDatabaseStart = 0,
    RestoreDeviceDatabaseFound = 1,
    RestoreDeviceDatabaseDone = 2,
    RestoreITunesDatabaseStart = 3,
    RestoreITunesDatabaseFound = 4,
    RestoreITunesDatabaseDone = 5,
    RestoreFoldersStart = 6,
    RestoreFoldersFound = 7,
    RestoreFoldersDone = 8,
    RestoreRebuildStart = 9,
    RestoreRebuildTrack = 10,
    RestoreRebuildDone = 11,
    RestoreSaveStart = 12,
    RestoreSaveDone = 13,
    RestoreNoSpaceForBackup = 14
};

struct restore_progress_st
{
    int code;
    const char* name;  // UTF-8, valid during the call only
};

// Called on the thread that runs the scan or the rebuild.
typedef void (*RestoreProgressCallback)(restore_progress_st* progress, void* user);

// Scans the device: *list (null on entry) receives a new list, or stays null
// when the device holds nothing to list. The caller owns the list. 1 when the
// scan ran, 0 when the device could not be scanned.
TRANSFER_EXPORT int getMediaFromDevice(IIPod* iPod, RestoreItemList** list, RestoreProgressCallback callback,
                                       void* user);
// The same scan, ended early once *stop (read atomically, may be null) is
// non-zero: it stops between two files and returns 0, with *list holding what
// was found so far.
TRANSFER_EXPORT int getMediaFromDeviceUntil(IIPod* iPod, RestoreItemList** list, RestoreProgressCallback callback,
                                            void* user, const int* stop);
// Writes a new music database naming the files of the list's records (nodes
// without a record are passed over), with their tags, media types and
// artwork, the master playlist and the playlists of the old database that
// still parse. The damaged files are kept beside the new ones first. The new
// database replaces the old one only after it was read back whole. 1 on
// success; the list stays the caller's. Once *stop (read atomically, may be
// null) is non-zero before the save starts (code 12), the rebuild ends between
// two files and returns 0 with the device's files as they were; from the save
// on, the write runs to its end.
TRANSFER_EXPORT int restoreDatebase(IIPod* iPod, RestoreItemList* list, RestoreProgressCallback callback, void* user,
                                    const int* stop = nullptr);

// What the last successful restoreDatebase of the device could not take over
// from its damaged database (a playlist, the details of a song that only its
// file could name), one UTF-8 line each, joined by '\n'; null when nothing was
// lost. Freed with freeRestoreLosses.
TRANSFER_EXPORT char* getRestoreLosses(IIPod* iPod);
TRANSFER_EXPORT void freeRestoreLosses(char* text);

TRANSFER_EXPORT void freeRestoreItemList(RestoreItemList* list);
TRANSFER_EXPORT void freeRestoreItem(RestoreItem* item);

// 1 music, 2 movie, 3 ringtone, 4 iTunes U, 5 podcast, 6 TV show, 7 voice
// memo, 8 ePub, 9 PDF, 10 audio book, 11 music video, 12 picture.
TRANSFER_EXPORT int getMediaType(RestoreItem* item);

// Artwork formats of getRestoreItemArtwork.
enum RestoreArtworkFormat {
    RestoreArtworkEncoded = 1,  // a picture file (JPEG, PNG) of length bytes
    RestoreArtworkRgb24 = 2,    // width x height pixels of 3 bytes (R, G, B), rows packed
    RestoreArtworkRgb32 = 3     // width x height pixels of 32 bits (0xffRRGGBB, native order)
};

// The file's artwork: *data null when it has none; else freed with
// freeRestoreItemArtwork. 1 when there is artwork, 0 otherwise.
TRANSFER_EXPORT int getRestoreItemArtwork(IIPod* iPod, RestoreItem* item, unsigned char** data, int* width, int* height,
                                          int* length, int* format);
TRANSFER_EXPORT void freeRestoreItemArtwork(unsigned char* data);

// Each field takes a copy of the text (null clears it). 1 when set.
TRANSFER_EXPORT int setTitle(RestoreItem* item, const char* text);
TRANSFER_EXPORT int setArtist(RestoreItem* item, const char* text);
TRANSFER_EXPORT int setAlbum(RestoreItem* item, const char* text);
TRANSFER_EXPORT int setGenre(RestoreItem* item, const char* text);
TRANSFER_EXPORT int setComposer(RestoreItem* item, const char* text);
TRANSFER_EXPORT int setAlbumartist(RestoreItem* item, const char* text);
TRANSFER_EXPORT int setComments(RestoreItem* item, const char* text);
TRANSFER_EXPORT int setGrouping(RestoreItem* item, const char* text);
}
