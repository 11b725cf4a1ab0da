#pragma once

#include <QString>

// What a source's checks read of one output: the output kinds answer it from
// their engine record, so the source side needs neither the record nor the
// output class.
struct FfOutputFacts
{
    QString extension;   // ".mp4"
    QString formatName;  // "psp"
    int audioOnly = 0;   // non-zero: no video output
    int audioChannels = 0;
};
