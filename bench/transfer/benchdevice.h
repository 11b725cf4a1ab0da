#pragma once

#include <QString>

// A large virtual device for timing: tracks and playlists written with libgpod
// in one database write, each track backed by a small real file in the Music folders.
class BenchDevice
{
public:
    BenchDevice(QString folder, int tracks, int playlists);

    // Reuses the folder when a previous run finished it with the same counts.
    bool prepare(QString* error);

    QString folder() const { return m_folder; }
    int tracks() const { return m_tracks; }
    int playlists() const { return m_playlists; }

private:
    bool create(QString* error);
    QString stampPath() const;

    QString m_folder;
    int m_tracks;
    int m_playlists;
};
