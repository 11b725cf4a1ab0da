#pragma once

#include <QString>

#include "tracks/id3tagaccess.h"

// What one save of the tag editor writes, taken from its fields on the GUI
// thread: the trimmed texts, the numbers and the artwork change.
struct ID3FieldValues
{
    QString texts[int(ID3Text::Count)];
    int numbers[int(ID3Number::Count)] = {};
    // Name, Artist, Album, Album Artist and Composer of the Sorting page,
    // written again after the Info page's when that page is the current one.
    bool sortingPageCurrent = false;
    QString sortingTexts[5];
    QString newArtworkPath;
    bool artworkDeleted = false;
};
