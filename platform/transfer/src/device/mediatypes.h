/*
 * Translates between libgpod's media type bits, several of which can be set on one track, and the
 * layer's single code per track. The way to a code is lossy: the video bit of a podcast or iTunes
 * U item is dropped.
 */
#pragma once

#include <gpod/itdb.h>

// The layer's media type codes (1 music ... 11 music video) and libgpod's flags.
inline int mediaTypeCode(guint32 flags)
{
    if (flags & ITDB_MEDIATYPE_EPUB_BOOK)
        return 8;
    if (flags & ITDB_MEDIATYPE_PDF_BOOK)
        return 9;
    if (flags & ITDB_MEDIATYPE_MEMO)
        return 7;
    if (flags & ITDB_MEDIATYPE_RINGTONE)
        return 3;
    if (flags & ITDB_MEDIATYPE_ITUNES_U)
        return 4;
    if (flags & ITDB_MEDIATYPE_PODCAST)
        return 5;
    if (flags & ITDB_MEDIATYPE_AUDIOBOOK)
        return 10;
    if (flags & ITDB_MEDIATYPE_MUSICVIDEO)
        return 11;
    if (flags & ITDB_MEDIATYPE_TVSHOW)
        return 6;
    // Tested last because video podcasts and iTunes U items carry this bit too: PODCAST | MOVIE
    // has to give 5, not 2.
    if (flags & ITDB_MEDIATYPE_MOVIE)
        return 2;
    // Plain audio, no flags at all and bits not tested above count as music.
    return 1;
}

inline guint32 mediaTypeFlags(int code, bool video)
{
    switch (code) {
    case 2:
        return ITDB_MEDIATYPE_MOVIE;
    case 3:
        return ITDB_MEDIATYPE_RINGTONE;
    case 4:
        // Only codes 4 and 5 look at video.
        return ITDB_MEDIATYPE_ITUNES_U | (video ? ITDB_MEDIATYPE_MOVIE : 0);
    case 5:
        return ITDB_MEDIATYPE_PODCAST | (video ? ITDB_MEDIATYPE_MOVIE : 0);
    case 6:
        return ITDB_MEDIATYPE_TVSHOW;
    case 7:
        return ITDB_MEDIATYPE_MEMO;
    case 8:
        return ITDB_MEDIATYPE_EPUB_BOOK;
    case 9:
        return ITDB_MEDIATYPE_PDF_BOOK;
    case 10:
        return ITDB_MEDIATYPE_AUDIOBOOK;
    case 11:
        return ITDB_MEDIATYPE_MUSICVIDEO;
    default:
        return ITDB_MEDIATYPE_AUDIO;
    }
}
