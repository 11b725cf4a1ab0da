#pragma once

#include <QMap>

#include "core/devices/bkplaylistparams.h"
#include "core/library/abstractplaylist.h"

class BackupDevice;

// One SMS or contact backup folder as a row under the Backup device. Its
// contents are read from the database file in the folder, not as tracks.
class BackupPlaylist : public AbstractPlaylist
{
    Q_OBJECT

public:
    BackupPlaylist(BackupDevice* device, const Bkplaylistparams& params);
    ~BackupPlaylist() override;

    int type() const override;
    qint64 id() const override;
    QString displayName() const override;
    bool addTracksToPlaylists(const QList<AbstractTrack*>& tracks, const QList<AbstractPlaylist*>& targets) override;
    bool moveTracksToPlaylists(const QList<AbstractTrack*>& tracks, const QList<AbstractPlaylist*>& targets) override;

    QString path() const;
    BackupDevice* backupDevice() const;
    // The last component of a backup folder written with either separator
    // (the whole text when it has no separator after its first character).
    static QString folderName(QString path);

protected:
    void loadTracks() override;

private:
    BackupDevice* m_backupDevice;
    qint64 m_id;
    QString m_path;
    QString m_displayText;
    int m_kind;
    QMap<QString, int>* m_ids;
};
