/*
 * Declares a read-only media item that fills the whole item interface from very little. A few
 * answers come from the path, the facts read at construction or values passed in. The rest are
 * fixed: text getters without a source go through none(), numbers without one return 0, and
 * setters return false and change nothing. As no edit is ever held, the commit calls have nothing
 * to do. The stored members do not change after construction, so an item shows its file as it was
 * then.
 */
#pragma once

#include <QString>

#include "ipodmediaitem.h"
#include "mediafacts.h"

// A voice memo kept as a plain file in Recordings/ and not named by the
// iTunesDB. Its facts come from the file; it has no tags to edit, so the
// setters refuse.
class RecordingItem : public IPodMediaItem
{
public:
    // Reads the file at path at once, so building many items costs a disk visit for each.
    // devicePath and id are kept as given and not checked against the file.
    RecordingItem(const QString& path, const QString& devicePath, qint64 id);

    qint64 id() override { return m_id; }
    int mediaType() override { return 7; }
    qint64 size() override { return m_size; }
    // Milliseconds as an int, which reaches about 24.8 days. It is 0 when the file's facts could
    // not be read.
    int duration() override { return int(m_facts.durationMs); }
    bool title(wchar_t* b, int c) override;
    // Returns false with an emptied buffer, so callers can tell an absent text from one that is
    // present but empty.
    bool album(wchar_t* b, int c) override { return none(b, c); }
    bool artist(wchar_t* b, int c) override { return none(b, c); }
    bool albumArtist(wchar_t* b, int c) override { return none(b, c); }
    bool genre(wchar_t* b, int c) override;
    bool grouping(wchar_t* b, int c) override { return none(b, c); }
    bool composer(wchar_t* b, int c) override { return none(b, c); }
    bool comments(wchar_t* b, int c) override { return none(b, c); }
    bool lyrics(wchar_t* b, int c) override { return none(b, c); }
    bool sortName(wchar_t* b, int c) override { return none(b, c); }
    bool sortArtist(wchar_t* b, int c) override { return none(b, c); }
    bool sortAlbum(wchar_t* b, int c) override { return none(b, c); }
    bool sortAlbumArtist(wchar_t* b, int c) override { return none(b, c); }
    bool sortComposer(wchar_t* b, int c) override { return none(b, c); }
    // The numeric getters have no way to say "absent" as the text getters do, so 0 stands for it.
    int year() override { return 0; }
    int trackNumber() override { return 0; }
    int trackCount() override { return 0; }
    int discNumber() override { return 0; }
    int discCount() override { return 0; }
    int bpm() override { return 0; }
    int compilation() override { return 0; }
    ListTexts listTexts(int capacity) override;
    bool kind(wchar_t* b, int c) override;
    int audioOrVideo() override { return 0; }
    // This and the sample rate are 0 when the facts could not be read.
    int bitRate() override { return m_facts.audioBitRate; }
    int sampleRate() override { return m_facts.sampleRate; }
    bool format(wchar_t* b, int c) override;
    bool channels(wchar_t* b, int c) override;
    bool id3Version(wchar_t* b, int c) override { return none(b, c); }
    bool encodedWith(wchar_t* b, int c) override;
    int videoBitRate() override { return m_facts.totalBitRate; }
    int frameWidth() override { return 0; }
    int frameHeight() override { return 0; }
    // Seconds since the epoch, as found at construction; a later change to the file does not show
    // here.
    qint64 dateModified() override { return m_modified; }
    int playCount() override { return 0; }
    qint64 lastPlayed() override { return 0; }
    bool filePath(wchar_t* b, int c) override;
    // Shares filePath()'s check, so it too fails once the file is gone.
    bool location(wchar_t* b, int c) override { return filePath(b, c); }
    bool deviceFilePath(wchar_t* b, int c) override;
    bool artwork(unsigned char** data, int* width, int* height) override;
    // artwork() never hands out a buffer, so there is nothing to release.
    void freeArtwork(unsigned char*) override { }
    bool setTitle(const char*) override { return false; }
    bool setAlbum(const char*) override { return false; }
    bool setArtist(const char*) override { return false; }
    bool setAlbumArtist(const char*) override { return false; }
    bool setGenre(const char*) override { return false; }
    bool setGrouping(const char*) override { return false; }
    bool setComposer(const char*) override { return false; }
    bool setComments(const char*) override { return false; }
    bool setLyrics(const char*) override { return false; }
    bool setSortName(const char*) override { return false; }
    bool setSortArtist(const char*) override { return false; }
    bool setSortAlbum(const char*) override { return false; }
    bool setSortAlbumArtist(const char*) override { return false; }
    bool setSortComposer(const char*) override { return false; }
    bool setYear(int) override { return false; }
    bool setTrackNumber(int) override { return false; }
    bool setTrackCount(int) override { return false; }
    bool setDiscNumber(int) override { return false; }
    bool setDiscCount(int) override { return false; }
    bool setBpm(int) override { return false; }
    bool setCompilation(bool) override { return false; }
    bool setArtwork(const char*) override { return false; }
    bool removeArtwork() override { return false; }
    // Nothing can be pending, since every setter refuses.
    int commitItem() override { return 0; }
    int commitChanges() override { return 0; }
    void endChanges() override { }

    // Unlike filePath(), gives the path uncut and without looking whether the file still exists.
    QString path() const { return m_path; }

private:
    // Clears the caller's buffer before returning false, so that no text from an earlier call is
    // left in it.
    static bool none(wchar_t* b, int c);

    QString m_path;
    QString m_devicePath;
    qint64 m_id;
    qint64 m_size = 0;
    qint64 m_modified = 0;
    // Zeroed from the start, and zeroed again by the constructor when reading fails, so its name
    // fields can be tested by their first character.
    MediaFacts m_facts {};
};
