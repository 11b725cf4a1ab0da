#pragma once

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QStringList>

#include <gpod/itdb.h>

#include "taskfixture.h"

// Devices with damaged databases for the repair tests: filled through the
// device layer with real tones, then damaged on disk or with libgpod.
namespace repairfixture {

inline QString title(int i)
{
    return QStringLiteral("Song %1").arg(i, 2, 10, QLatin1Char('0'));
}

inline int durationOf(int i)
{
    return 600 + 40 * i;
}

// Imports n tagged tones (title(i), durationOf(i) ms) and writes the database once.
inline bool fill(IIPod* device, const QString& staging, int n)
{
    for (int i = 0; i < n; ++i) {
        const QString tone = taskfixture::makeTone(staging, QStringLiteral("t%1.m4a").arg(i), title(i), durationOf(i));
        if (device->importFile(tone.toUtf8().constData(), 1, nullptr, nullptr) != 0)
            return false;
    }
    return device->commitChanges() == 0;
}

inline QString musicDatabase(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral("iPod_Control/iTunes/iTunesDB"));
}

// Cuts the music database in half, as an interrupted write leaves it.
inline QByteArray truncateMusicDatabase(const QString& folder)
{
    QFile file(musicDatabase(folder));
    if (!file.open(QIODevice::ReadWrite))
        return QByteArray();
    file.resize(file.size() / 2);
    file.seek(0);
    return file.readAll();
}

// The titles and durations of the database in place as libgpod reads it; empty when it does not parse.
inline QHash<QString, int> parsedTracks(const QString& folder, int* playlistCount = nullptr,
                                        QStringList* firstPlaylist = nullptr)
{
    QHash<QString, int> tracks;
    Itdb_iTunesDB* db = itdb_parse(QFile::encodeName(folder).constData(), nullptr);
    if (!db)
        return tracks;
    for (GList* l = db->tracks; l; l = l->next) {
        auto* track = static_cast<Itdb_Track*>(l->data);
        tracks.insert(QString::fromUtf8(track->title), track->tracklen);
    }
    if (playlistCount)
        *playlistCount = int(g_list_length(db->playlists));
    for (GList* l = db->playlists; l && firstPlaylist; l = l->next) {
        auto* playlist = static_cast<Itdb_Playlist*>(l->data);
        if (itdb_playlist_is_mpl(playlist))
            continue;
        *firstPlaylist << QString::fromUtf8(playlist->name);
        for (GList* m = playlist->members; m; m = m->next)
            *firstPlaylist << QString::fromUtf8(static_cast<Itdb_Track*>(m->data)->title);
        break;
    }
    itdb_free(db);
    return tracks;
}

// With libgpod: a playlist "Kept" of the tracks title(0) .. title(9), the entries of the tracks
// lost[...] removed from the database (their files stay) and the files of gone[...] deleted (their entries stay).
inline bool damageEntries(const QString& folder, const QList<int>& lost, const QList<int>& gone)
{
    Itdb_iTunesDB* db = itdb_parse(QFile::encodeName(folder).constData(), nullptr);
    if (!db)
        return false;
    Itdb_Playlist* kept = itdb_playlist_new("Kept", FALSE);
    itdb_playlist_add(db, kept, -1);
    QList<Itdb_Track*> remove;
    bool ok = true;
    for (GList* l = db->tracks; l; l = l->next) {
        auto* track = static_cast<Itdb_Track*>(l->data);
        const int i = QString::fromUtf8(track->title).mid(5).toInt();
        if (i < 10)
            itdb_playlist_add_track(kept, track, -1);
        if (lost.contains(i))
            remove << track;
        if (gone.contains(i)) {
            gchar* path = itdb_filename_on_ipod(track);
            ok = ok && path && QFile::remove(QFile::decodeName(path));
            g_free(path);
        }
    }
    for (Itdb_Track* track : remove) {
        for (GList* l = db->playlists; l; l = l->next)
            itdb_playlist_remove_track(static_cast<Itdb_Playlist*>(l->data), track);
        itdb_track_remove(track);
    }
    ok = itdb_write(db, nullptr) && ok;
    itdb_free(db);
    return ok;
}

// The bytes of every file of the device's databases, by path under iPod_Control.
inline QHash<QString, QByteArray> databaseFiles(const QString& folder)
{
    QHash<QString, QByteArray> files;
    const QDir control(QDir(folder).filePath(QStringLiteral("iPod_Control")));
    for (const char* sub : {"iTunes", "Artwork"}) {
        QDirIterator it(control.filePath(QLatin1String(sub)), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (file.open(QIODevice::ReadOnly))
                files.insert(control.relativeFilePath(file.fileName()), file.readAll());
        }
    }
    return files;
}

inline QList<RestoreItem*> records(RestoreItemList* list)
{
    QList<RestoreItem*> items;
    for (RestoreItemList* node = list; node; node = node->next)
        items << node->item;
    return items;
}

}  // namespace repairfixture
