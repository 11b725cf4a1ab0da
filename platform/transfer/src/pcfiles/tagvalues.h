#pragma once

#include <QByteArray>

#include <string>

// The tag fields a tag handle reads and writes, independent of the file format.
enum TagTextField {
    TagTitle,
    TagArtist,
    TagAlbumArtist,
    TagAlbum,
    TagGrouping,
    TagComposer,
    TagComments,
    TagGenre,
    TagSortName,
    TagSortArtist,
    TagSortAlbum,
    TagSortAlbumArtist,
    TagSortComposer,
    TagLyrics,
    TagTextFieldCount
};

enum TagNumberField {
    TagYear,
    TagTrackNumber,
    TagTrackCount,
    TagDiscNumber,
    TagDiscCount,
    TagBpm,
    TagCompilation,
    TagNumberFieldCount
};

struct TagValues
{
    std::string text[TagTextFieldCount];  // UTF-8
    bool hasText[TagTextFieldCount] = {};
    int number[TagNumberFieldCount] = {};
};

// Which fields a save writes, and what happens to the embedded pictures.
struct TagChanges
{
    bool text[TagTextFieldCount] = {};
    bool number[TagNumberFieldCount] = {};
    enum Picture {
        PictureKept,
        PictureReplaced,
        PictureRemoved
    } picture = PictureKept;
    QByteArray pictureBytes;  // JPEG or PNG file bytes when replaced
    std::string pictureMime;  // "image/jpeg" or "image/png"

    bool any() const
    {
        for (bool b : text)
            if (b)
                return true;
        for (bool b : number)
            if (b)
                return true;
        return picture != PictureKept;
    }
};
