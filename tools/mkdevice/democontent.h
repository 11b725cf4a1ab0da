#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "mediagen.h"

// What a demo device holds, generated as real files into a staging folder:
// songs in albums, a movie, podcasts, a TV show, an audio book, a ringtone,
// a voice memo, an album of pictures and camera-roll pictures.
class DemoContent
{
public:
    enum class Kind {
        Song,
        Movie,
        Podcast,
        TvShow,
        Book,
        Ringtone,
        VoiceMemo,
        Photo,
        CameraPicture
    };

    struct Item
    {
        Kind kind;
        QString file;  // in the staging folder
        mediagen::Tags tags;
        QStringList playlists;  // user playlists the item goes into
        QString photoAlbum;     // for Kind::Photo
        QString show;           // TV show or podcast name
        int season = 0;
        int episode = 0;
    };

    struct SmartRule
    {
        QString playlist;
        QString genre;  // "genre is"
    };

    bool generate(const QString& stagingFolder, QString* error);

    const QList<Item>& items() const { return m_items; }
    QStringList userPlaylists() const;
    SmartRule smartPlaylist() const;

private:
    bool addTone(Kind kind, const QString& name, int seconds, int frequency, const mediagen::Tags& tags,
                 QStringList playlists = {});

    QString m_staging;
    QString* m_error = nullptr;
    QList<Item> m_items;
};
