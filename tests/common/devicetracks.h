/*
 * Reads the iPod database under a folder with libgpod and copies each track into Qt values that
 * outlive the parsed database.
 */
#pragma once

#include <QFile>
#include <QList>
#include <QString>

#include <gpod/itdb.h>

struct DeviceTrack
{
    QString title;
    guint32 mediaType = 0;
    QString file;
};

// The device's tracks as libgpod reads them afresh, with their files.
inline QList<DeviceTrack> deviceTracks(const QString& folder)
{
    QList<DeviceTrack> tracks;
    Itdb_iTunesDB* db = itdb_parse(QFile::encodeName(folder).constData(), nullptr);
    // A failed parse gives the same empty list as a database without tracks.
    if (!db)
        return tracks;
    for (GList* node = db->tracks; node; node = node->next) {
        auto* track = static_cast<Itdb_Track*>(node->data);
        // The stored path uses colons, a leading one included: ":iPod_Control:Music:a.m4a" becomes
        // "/iPod_Control/Music/a.m4a", so the folder is joined without a separator.
        const QString location = QString::fromUtf8(track->ipod_path).replace(QLatin1Char(':'), QLatin1Char('/'));
        tracks.append({QString::fromUtf8(track->title), track->mediatype, folder + location});
    }
    itdb_free(db);
    return tracks;
}
