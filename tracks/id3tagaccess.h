#pragma once

#include <QCoreApplication>
#include <QImage>
#include <QString>
#include <QtGlobal>

#include "id3info.h"

class IPodMediaItem;

// The tag fields the editor shows and writes; the same names for a device
// track and a PC file.
enum class ID3Text {
    Name,
    Artist,
    AlbumArtist,
    Album,
    Grouping,
    Composer,
    Comments,
    Genre,
    SortName,
    SortArtist,
    SortAlbum,
    SortAlbumArtist,
    SortComposer,
    Lyrics,
    Count
};

enum class ID3Number {
    Year,
    TrackNumber,
    TrackCount,
    DiscNumber,
    DiscCount,
    Bpm,
    Compilation,
    Count
};

// What the Summary page shows of a track.
struct ID3SummaryFacts
{
    bool known = false;  // there is a media item or a handle to read
    bool onDevice = false;
    QString title, artist, album, kind, format, channels, id3Version, encoder;
    int duration = 0;  // milliseconds
    qint64 size = 0;
    int mediaClass = -1;  // 0 audio, 1 video, 2 other
    int bitRate = 0, sampleRate = 0, videoBitRate = 0, frameWidth = 0, frameHeight = 0;
    qint64 dateModified = 0, lastPlayed = 0;
    int playCount = 0;
};

// Reads and writes the tags of one track through the device layer: the media
// item of a device track or the tag handle of a PC file. Without either every
// read gives nothing and every write is refused. Neither is owned.
class ID3TagAccess
{
    Q_DECLARE_TR_FUNCTIONS(ID3TagAccess)

public:
    ID3TagAccess(IPodMediaItem* item = nullptr, ID3Handle handle = nullptr);

    bool isValid() const { return m_item || m_handle; }
    IPodMediaItem* mediaItem() const { return m_item; }
    ID3Handle handle() const { return m_handle; }

    // An absent value reads as an empty text or 0.
    QString text(ID3Text field) const;
    int number(ID3Number field) const;
    ID3SummaryFacts summary() const;
    // A copy of the artwork's pixels; null when there is none.
    QImage artwork() const;

    // UTF-8 of the text; false when the item refused it. A file's format may
    // hold fewer fields than the editor has, so a handle takes every value
    // and saveFile() tells whether the file was written.
    bool setText(ID3Text field, const QString& value) const;
    bool setNumber(ID3Number field, int value) const;
    // A picture file becomes the artwork, or the artwork goes; false with
    // the reason when the track or its file's format takes none.
    bool setArtwork(const QString& picturePath, QString* reason) const;
    bool removeArtwork(QString* reason) const;
    // Writes a handle's pending changes to its file; the reason on failure.
    bool saveFile(QString* reason) const;

    static QString fieldName(ID3Text field);
    static QString fieldName(ID3Number field);

private:
    IPodMediaItem* m_item;
    ID3Handle m_handle;
};
