/*
 * Collects smart playlists and episode details in memory, then applies them to an existing device
 * database with libgpod. write() parses the database, patches the tracks, adds the playlists and
 * saves once at the end, so an episode that cannot be found leaves the stored database untouched.
 * The collected entries are kept, and a further write() adds the playlists again.
 */
#include "libraryextras.h"

#include <QFile>

#include <gpod/itdb.h>

void LibraryExtras::addSmartPlaylist(const QString& name, const QString& genre)
{
    m_smart << qMakePair(name, genre);
}

void LibraryExtras::addEpisode(const Episode& episode)
{
    m_episodes << episode;
}

bool LibraryExtras::write(const QString& folder, QString* error) const
{
    GError* gerror = nullptr;
    Itdb_iTunesDB* db = itdb_parse(QFile::encodeName(folder).constData(), &gerror);
    if (!db) {
        *error = QStringLiteral("cannot reopen the database: %1")
                     .arg(gerror ? QString::fromUtf8(gerror->message) : QStringLiteral("unknown error"));
        g_clear_error(&gerror);
        return false;
    }
    for (const Episode& episode : m_episodes) {
        const QByteArray path = episode.devicePath.toUtf8();
        bool found = false;
        for (GList* node = db->tracks; node; node = node->next) {
            auto* track = static_cast<Itdb_Track*>(node->data);
            // The match is on exact bytes, so devicePath needs the database's own form, with
            // colons as separators. Tracks without a path are skipped.
            if (track->ipod_path && path == track->ipod_path) {
                // libgpod frees this string with the track, hence the GLib allocation and the
                // release of the old value.
                g_free(track->tvshow);
                track->tvshow = g_strdup(episode.show.toUtf8().constData());
                track->season_nr = guint32(episode.season);
                track->episode_nr = guint32(episode.episode);
                found = true;
                break;
            }
        }
        if (!found) {
            itdb_free(db);
            *error = QStringLiteral("the episode %1 is not in the database").arg(episode.devicePath);
            return false;
        }
    }
    for (const auto& smart : m_smart) {
        Itdb_Playlist* playlist = itdb_playlist_new(smart.first.toUtf8().constData(), TRUE);
        playlist->splpref.liveupdate = TRUE;
        playlist->splpref.checkrules = TRUE;
        // No limit is applied, so every track of the genre becomes a member.
        playlist->splpref.checklimits = FALSE;
        playlist->splrules.match_operator = ITDB_SPLMATCH_AND;
        // a new smart playlist comes with one default rule; it becomes ours
        Itdb_SPLRule* rule = playlist->splrules.rules ? static_cast<Itdb_SPLRule*>(playlist->splrules.rules->data)
                                                      : itdb_splr_add_new(playlist, -1);
        rule->field = ITDB_SPLFIELD_GENRE;
        rule->action = ITDB_SPLACTION_IS_STRING;
        g_free(rule->string);
        rule->string = g_strdup(smart.second.toUtf8().constData());
        // From here the database owns the playlist, and itdb_free() releases it. Adding comes
        // before itdb_spl_update(), which finds the tracks through the playlist's database.
        itdb_playlist_add(db, playlist, -1);
        // The device evaluates live lists itself; members are filled for readers that do not.
        itdb_spl_update(playlist);
    }
    const bool written = itdb_write(db, &gerror);
    if (!written)
        *error = QStringLiteral("cannot write the database: %1")
                     .arg(gerror ? QString::fromUtf8(gerror->message) : QStringLiteral("unknown error"));
    g_clear_error(&gerror);
    itdb_free(db);
    return written;
}
