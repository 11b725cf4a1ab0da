#pragma once

// Reads a CUE sheet with libcue for QFFCUEInfoWrapper, in the engine module.

#include <QString>

struct EngineCueSheet;

class CueSheetReader
{
public:
    // Fills `sheet`; a sheet that cannot be read gets no tracks and the reason.
    static void read(const QString& cuePath, EngineCueSheet* sheet);
};
