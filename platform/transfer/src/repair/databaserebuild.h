#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <gpod/itdb.h>

#include "device/unflushedfiles.h"
#include "repair/restoreprogress.h"
#include "restoreitem.h"

class SurvivingDatabase;

// Writes a new music database for a device from the found-file records kept
// for it. The damaged database files are kept beside as
// "<name>.harborline-damaged" first; the new database is written under a
// temporary name, read back and only then renamed into place, so a write that
// lost tracks never replaces what was there. A stop asked before the save
// ends the run with nothing on the device changed; once the save has begun,
// the run goes to its end, so the device never stays half-written.
class DatabaseRebuild
{
public:
    // stop (may be null) is read between two files and before the write.
    DatabaseRebuild(const QString& root, const RestoreProgress& progress, const int* stop = nullptr);
    ~DatabaseRebuild();
    DatabaseRebuild(const DatabaseRebuild&) = delete;
    DatabaseRebuild& operator=(const DatabaseRebuild&) = delete;

    bool run(const RestoreItemList* list);
    // Why the last run failed; empty after a success.
    QString reason() const { return m_reason; }
    // What the last run could not take over from the damaged database, one line each, for the user.
    QStringList lost() const { return m_lost; }

private:
    bool stopped() const;
    bool fail(const QString& reason);
    QStringList databaseFiles() const;
    bool enoughSpace(const RestoreItemList* list) const;
    bool keepDamaged();
    void addTracks(const RestoreItemList* list, const SurvivingDatabase& old);
    void addArtwork(Itdb_Track* track, const RestoreItem* item, Itdb_Track* oldTrack);
    void addPlaylists(const SurvivingDatabase& old);
    void noteLostPlaylists(const SurvivingDatabase& old, bool hadDatabase);
    bool writeVerified();

    QString m_root;
    QString m_control;
    RestoreProgress m_progress;
    const int* m_stop;
    Itdb_iTunesDB* m_db = nullptr;
    // The new tracks by the key of their files.
    QHash<QString, Itdb_Track*> m_tracks;
    bool m_anyArtwork = false;
    UnflushedFiles m_unflushed;
    QString m_reason;
    QStringList m_lost;
};
