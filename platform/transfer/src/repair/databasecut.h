#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>

// What a music database cut short (a write or a copy that stopped part-way)
// still holds. libgpod refuses such a file whole, though every track and
// playlist written before the cut is there: those records, their section
// closed after the last whole one, make a database libgpod reads.
class DatabaseCut
{
public:
    struct Losses
    {
        // The tracks the database said it held, and those written whole before the cut.
        int tracksBefore = 0;
        int tracksKept = 0;
        // The same of the playlists libgpod reads (those with podcast groups where there are); before is -1
        // when the cut came before they were written.
        int playlistsBefore = 0;
        int playlistsKept = 0;
        // The names of lost playlists that could still be read.
        QStringList playlistsLost;
        // The cut came before the master playlist was whole: the copy holds an empty one without a name.
        bool masterReplaced = false;
    };

    // The database of the records before the cut; empty when it is not cut short, is compressed, or is cut
    // inside its own header.
    static QByteArray closed(QByteArrayView bytes, Losses* losses);
};
