#pragma once

#include <QString>
#include <QtGlobal>

// What a track list shows of a media item, read at once: each text as its
// wide getter with the asked capacity hands it over, read back, null when
// absent; and the id, media type, size and duration as their getters give them.
struct IPodListTexts
{
    QString title;
    QString genre;
    QString artist;
    QString album;
    qint64 id = 0;
    int mediaType = 0;
    qint64 size = 0;
    int duration = 0;
};
