#pragma once

#include <QByteArrayView>
#include <QString>

// A bounds-checked walk of a database's record tree, checking every length,
// count and offset libgpod's parser reads: a database the walk vouches for
// is parsed in process without a probe. What the walk does not know well
// enough (smart playlist rules, chapter data, cover images, compressed or
// big-endian files) it leaves to the child parse rather than vouch for.
class DatabaseWalk
{
public:
    // An uncompressed, little-endian iTunesDB.
    static bool vouchesForMusic(QByteArrayView bytes);
    // An ArtworkDB as libgpod reads it beside the iTunesDB.
    static bool vouchesForArtwork(QByteArrayView bytes);
    // The file mapped and walked as the one or the other; false when it cannot be read.
    static bool vouchesForFile(const QString& path, bool artwork);
};
