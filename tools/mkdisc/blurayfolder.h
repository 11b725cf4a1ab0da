#pragma once

// Blu-ray folders (BDMV with index, movie objects, playlists, clip
// information and stream files) as libbluray reads them: M2TS stream files
// that FFmpeg's libraries write, the tables written here.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class BluRayFolder
{
public:
    struct Clip
    {
        int number = 1;  // BDMV/STREAM/<number>.m2ts
        int durationMs = 0;
        QStringList audioLanguages;  // ISO 639-2 ("eng"), one AC-3 track each
    };
    struct Playlist
    {
        int number = 800;  // BDMV/PLAYLIST/<number>.mpls
        QList<int> marks;  // chapter marks, milliseconds from the start
        int clip = 1;      // the clip it plays
    };
    struct Layout
    {
        QList<Clip> clips;
        QList<Playlist> playlists;
    };

    // Playlist 800 over a 3-second clip with two sound languages and two
    // chapters, playlist 801 over a 1.5-second clip.
    static Layout standard();

    // Makes `root`/BDMV; `root` must not hold one yet. False with the reason
    // and nothing left in `root` on a failure.
    static bool make(const QString& root, const Layout& layout, QString* error);

    // The tables alone, for tests that damage them.
    struct ClipFacts
    {
        quint32 packets = 0;   // 192-byte source packets
        quint32 startPts = 0;  // 45 kHz
        quint32 endPts = 0;
        QList<int> audioPids;
        // Where the pictures' key frames start: 90 kHz time and source packet.
        QList<QPair<qint64, quint32>> entryPoints;
    };
    static QByteArray playlistFile(const Playlist& playlist, const ClipFacts& clip, const Clip& clipLayout);
    static QByteArray clipInfoFile(const ClipFacts& clip, const Clip& clipLayout);
    static QByteArray indexFile(const QList<Playlist>& playlists);
    static QByteArray movieObjectFile(const QList<Playlist>& playlists);
};
