#pragma once

// A track of a device (or a voice memo kept as a plain file in Recordings/).
//
// Text getters fill a caller buffer of `capacity` wide characters, truncating
// and terminating; false (buffer emptied) when the value is absent.
// Setters take UTF-8 and change the track in memory; commitChanges() says
// whether the database must be written back (IIPod::commitStep1..3).

#include <QString>
#include <QtGlobal>

#include "ipodlisttexts.h"
#include "transferexport.h"

class TRANSFER_EXPORT IPodMediaItem
{
public:
    virtual ~IPodMediaItem() = default;

    virtual qint64 id() = 0;
    // 1 music, 2 movie, 3 ringtone, 4 iTunes U, 5 podcast, 6 TV show,
    // 7 voice memo, 8 ePub, 9 PDF, 10 audio book, 11 music video.
    virtual int mediaType() = 0;
    virtual qint64 size() = 0;   // bytes
    virtual int duration() = 0;  // milliseconds

    virtual bool title(wchar_t* buffer, int capacity) = 0;
    virtual bool album(wchar_t* buffer, int capacity) = 0;
    virtual bool artist(wchar_t* buffer, int capacity) = 0;
    virtual bool albumArtist(wchar_t* buffer, int capacity) = 0;
    virtual bool genre(wchar_t* buffer, int capacity) = 0;
    virtual bool grouping(wchar_t* buffer, int capacity) = 0;
    virtual bool composer(wchar_t* buffer, int capacity) = 0;
    virtual bool comments(wchar_t* buffer, int capacity) = 0;
    virtual bool lyrics(wchar_t* buffer, int capacity) = 0;
    virtual bool sortName(wchar_t* buffer, int capacity) = 0;
    virtual bool sortArtist(wchar_t* buffer, int capacity) = 0;
    virtual bool sortAlbum(wchar_t* buffer, int capacity) = 0;
    virtual bool sortAlbumArtist(wchar_t* buffer, int capacity) = 0;
    virtual bool sortComposer(wchar_t* buffer, int capacity) = 0;
    virtual int year() = 0;
    virtual int trackNumber() = 0;
    virtual int trackCount() = 0;
    virtual int discNumber() = 0;
    virtual int discCount() = 0;
    virtual int bpm() = 0;
    virtual int compilation() = 0;

    using ListTexts = IPodListTexts;
    virtual ListTexts listTexts(int capacity) = 0;

    // Media facts.
    virtual bool kind(wchar_t* buffer, int capacity) = 0;        // e.g. "MPEG audio file"
    virtual int audioOrVideo() = 0;                              // 0 audio, 1 video, 2 other
    virtual int bitRate() = 0;                                   // kbps
    virtual int sampleRate() = 0;                                // Hz
    virtual bool format(wchar_t* buffer, int capacity) = 0;      // codec name
    virtual bool channels(wchar_t* buffer, int capacity) = 0;    // "Mono", "Stereo", "6"
    virtual bool id3Version(wchar_t* buffer, int capacity) = 0;  // tag version of the file
    virtual bool encodedWith(wchar_t* buffer, int capacity) = 0;
    virtual int videoBitRate() = 0;  // kbps, whole stream
    virtual int frameWidth() = 0;
    virtual int frameHeight() = 0;
    virtual qint64 dateModified() = 0;  // seconds since 1970, UTC
    virtual int playCount() = 0;
    virtual qint64 lastPlayed() = 0;  // seconds since 1970, UTC; 0 never

    // Paths: filePath and location give the file in the device folder (empty
    // when the database names a path outside it or the file is missing);
    // deviceFilePath the database's own form (":iPod_Control:Music:F00:X.mp3").
    virtual bool filePath(wchar_t* buffer, int capacity) = 0;
    virtual bool location(wchar_t* buffer, int capacity) = 0;
    virtual bool deviceFilePath(wchar_t* buffer, int capacity) = 0;

    // Artwork: raw pixels without row padding, RGB888 (RGB32 for ePub),
    // released with freeArtwork. False when the track has none.
    virtual bool artwork(unsigned char** data, int* width, int* height) = 0;
    virtual void freeArtwork(unsigned char* data) = 0;

    virtual bool setTitle(const char* utf8) = 0;
    virtual bool setAlbum(const char* utf8) = 0;
    virtual bool setArtist(const char* utf8) = 0;
    virtual bool setAlbumArtist(const char* utf8) = 0;
    virtual bool setGenre(const char* utf8) = 0;
    virtual bool setGrouping(const char* utf8) = 0;
    virtual bool setComposer(const char* utf8) = 0;
    virtual bool setComments(const char* utf8) = 0;
    virtual bool setLyrics(const char* utf8) = 0;
    virtual bool setSortName(const char* utf8) = 0;
    virtual bool setSortArtist(const char* utf8) = 0;
    virtual bool setSortAlbum(const char* utf8) = 0;
    virtual bool setSortAlbumArtist(const char* utf8) = 0;
    virtual bool setSortComposer(const char* utf8) = 0;
    virtual bool setYear(int value) = 0;
    virtual bool setTrackNumber(int value) = 0;
    virtual bool setTrackCount(int value) = 0;
    virtual bool setDiscNumber(int value) = 0;
    virtual bool setDiscCount(int value) = 0;
    virtual bool setBpm(int value) = 0;
    virtual bool setCompilation(bool value) = 0;
    // Picture file (any format the image library reads) becomes the artwork.
    virtual bool setArtwork(const char* utf8Path) = 0;
    virtual bool removeArtwork() = 0;

    // Marks the edits of this item for the next database write; returns
    // non-zero when there were any.
    virtual int commitItem() = 0;
    // Same as commitItem (the tag editor's name for it).
    virtual int commitChanges() = 0;
    // Ends an edit session: the change mark of the item is cleared.
    virtual void endChanges() = 0;
};
