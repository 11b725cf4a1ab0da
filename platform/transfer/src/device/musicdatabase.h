#pragma once

#include <QString>

// The music database of a device folder as libgpod reads it: the compressed
// iTunesCDB where there is one, else the iTunesDB.
class MusicDatabase
{
public:
    // That file's path; empty when neither is there.
    static QString path(const QString& root);
    // True when that file is there with a header and length that fit it.
    static bool isWhole(const QString& root);
};
