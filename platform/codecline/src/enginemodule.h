#pragma once

#include <QString>

struct CodeclineEngineOps;

// Loads the engine module, which holds every call into FFmpeg, Qt's sound
// output and libcue, from the folder of libCodecline itself the first time
// the engine is needed: linked outright, those libraries and everything
// behind them would be mapped at every start, long before a file is probed.
class EngineModule
{
public:
    // The module's table; null when it could not be loaded or was refused,
    // which is reported once. Safe to call from any thread.
    static const CodeclineEngineOps* ops();
    // What callers report for a feature without the engine.
    static QString unavailable();
};
