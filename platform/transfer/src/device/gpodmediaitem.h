/*
 * Presents one track record of libgpod through the interface of IPodMediaItem, so that callers
 * work without libgpod's types. An item joins a device context with a raw track pointer and owns
 * neither. Readers fill a caller's buffer or return a number, setters report success as a bool,
 * and the commit calls stand apart from both. Two pairs of names belong together: listTexts with
 * its variant for a caller that already holds the lock, and artwork with freeArtwork.
 */
#pragma once

#include "ipodmediaitem.h"
#include "mediafacts.h"

#include <gpod/itdb.h>

class DeviceContext;

// A track of the iTunesDB.
class GpodMediaItem : public IPodMediaItem
{
public:
    GpodMediaItem(DeviceContext* context, Itdb_Track* track);

    // Hands out the libgpod record itself, not a copy, so a change made through it is seen by this
    // item as well.
    Itdb_Track* track() const { return m_track; }
    // The track's file inside the device folder, empty when missing or outside it.
    QString resolvedPath();

    qint64 id() override;
    int mediaType() override;
    // 64 bits wide, since a video file can pass the 2 GiB that an int holds.
    qint64 size() override;
    int duration() override;
    bool title(wchar_t* b, int c) override;
    bool album(wchar_t* b, int c) override;
    bool artist(wchar_t* b, int c) override;
    bool albumArtist(wchar_t* b, int c) override;
    bool genre(wchar_t* b, int c) override;
    bool grouping(wchar_t* b, int c) override;
    bool composer(wchar_t* b, int c) override;
    bool comments(wchar_t* b, int c) override;
    bool lyrics(wchar_t* b, int c) override;
    bool sortName(wchar_t* b, int c) override;
    bool sortArtist(wchar_t* b, int c) override;
    bool sortAlbum(wchar_t* b, int c) override;
    bool sortAlbumArtist(wchar_t* b, int c) override;
    bool sortComposer(wchar_t* b, int c) override;
    int year() override;
    int trackNumber() override;
    int trackCount() override;
    int discNumber() override;
    int discCount() override;
    int bpm() override;
    int compilation() override;
    ListTexts listTexts(int capacity) override;
    // listTexts without taking the device's lock, for a caller holding it.
    ListTexts readListTexts(int capacity);
    bool kind(wchar_t* b, int c) override;
    int audioOrVideo() override;
    int bitRate() override;
    int sampleRate() override;
    bool format(wchar_t* b, int c) override;
    bool channels(wchar_t* b, int c) override;
    bool id3Version(wchar_t* b, int c) override;
    bool encodedWith(wchar_t* b, int c) override;
    int videoBitRate() override;
    int frameWidth() override;
    int frameHeight() override;
    qint64 dateModified() override;
    int playCount() override;
    qint64 lastPlayed() override;
    bool filePath(wchar_t* b, int c) override;
    bool location(wchar_t* b, int c) override;
    bool deviceFilePath(wchar_t* b, int c) override;
    bool artwork(unsigned char** data, int* width, int* height) override;
    // Takes back a buffer from artwork. The caller can't tell how it was allocated, so it must not
    // free it by itself.
    void freeArtwork(unsigned char* data) override;
    bool setTitle(const char* v) override;
    bool setAlbum(const char* v) override;
    bool setArtist(const char* v) override;
    bool setAlbumArtist(const char* v) override;
    bool setGenre(const char* v) override;
    bool setGrouping(const char* v) override;
    bool setComposer(const char* v) override;
    bool setComments(const char* v) override;
    bool setLyrics(const char* v) override;
    bool setSortName(const char* v) override;
    bool setSortArtist(const char* v) override;
    bool setSortAlbum(const char* v) override;
    bool setSortAlbumArtist(const char* v) override;
    bool setSortComposer(const char* v) override;
    bool setYear(int v) override;
    bool setTrackNumber(int v) override;
    bool setTrackCount(int v) override;
    bool setDiscNumber(int v) override;
    bool setDiscCount(int v) override;
    bool setBpm(int v) override;
    bool setCompilation(bool v) override;
    bool setArtwork(const char* utf8Path) override;
    bool removeArtwork() override;
    int commitItem() override;
    int commitChanges() override;
    void endChanges() override;

private:
    // The field is chosen by a pointer to member, so one body serves any string of the track:
    // &Itdb_Track::title selects the title, &Itdb_Track::album the album.
    bool text(gchar* Itdb_Track::*field, wchar_t* b, int c);
    // libgpod releases a track's strings with g_free, so whatever is stored in the field has to
    // come from GLib's allocator.
    bool setText(gchar* Itdb_Track::*field, const char* v);
    // Accepts gint32 fields alone, such as &Itdb_Track::year; a field of another width does not
    // match the pointer type.
    bool setNumber(gint32 Itdb_Track::*field, int v);
    const MediaFacts& facts();
    QString fileTagVersion();

    DeviceContext* m_context;
    // libgpod frees the tracks of a database together with it, so the item must not be used after
    // that.
    Itdb_Track* m_track;
    bool m_changed = false;
    // Kept beside m_facts because value-initialised facts can't be told from facts that were read
    // and came out empty.
    bool m_factsRead = false;
    MediaFacts m_facts {};
};
