#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// A device's music database without its damaged playlists. libgpod stops
// at a playlist record whose lengths do not fit and, reading on, loses the
// playlists after it, or all of the music when it trips over its own error;
// the tracks and the sound playlists need nothing of that record. The
// playlists libgpod reads (the section with podcast groups where there is
// one, else the plain one) are walked by their bounds alone, and a damaged
// one is cut out of a copy. The copy lies in a folder laid out as the
// device's, the device's other files linked into it, for libgpod to parse
// with the artwork and play counts as it would the device.
class PlaylistSalvage
{
public:
    // Null when no playlist is damaged, or when the damage reaches beyond playlists: the database's or a
    // section's header, a count that does not fit, or the master playlist, which holds every track.
    static std::unique_ptr<PlaylistSalvage> of(const QString& root);

    // The database's bytes without its damaged playlists, and their names (empty for one whose name cannot
    // be read); empty when there is nothing to cut out or the damage is more than playlists.
    static QByteArray withoutDamagedPlaylists(QByteArrayView database, QStringList* leftOut);
    // The same folder for other bytes of the device's database (a repair's copy of what a cut left).
    static std::unique_ptr<PlaylistSalvage> ofDatabase(const QString& root, const QByteArray& bytes);

    // The folder to parse instead of the device, and the copy in it.
    QByteArray mountPoint() const;
    QByteArray databaseFile() const;
    QStringList leftOut() const { return m_leftOut; }

private:
    PlaylistSalvage() = default;
    bool layOut(const QString& root, const QString& control, const QByteArray& bytes);

    QTemporaryDir m_folder;
    QString m_databaseFile;
    QStringList m_leftOut;
};
