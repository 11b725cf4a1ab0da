#pragma once

#include <QMetaType>

// The field a track search looks at.
enum FilterAttribute {
    FilterAny = 0,  // title, genre, artist or album
    FilterTitle = 1,
    FilterGenre = 2,
    FilterArtist = 3,
    FilterAlbum = 4
};

Q_DECLARE_METATYPE(FilterAttribute)
