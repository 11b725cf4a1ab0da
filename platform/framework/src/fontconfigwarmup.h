#pragma once

#include <thread>

// Loads fontconfig's configuration and font caches on a thread of its own
// while the application object is being made. The first text drawn would
// otherwise parse the configuration on the GUI thread; fontconfig publishes
// its configuration atomically, so Qt's own call later finds it ready, or,
// should it come first, loads it itself as before.
class FontConfigWarmup
{
public:
    FontConfigWarmup();
    ~FontConfigWarmup();

    FontConfigWarmup(const FontConfigWarmup&) = delete;
    FontConfigWarmup& operator=(const FontConfigWarmup&) = delete;

private:
    std::thread m_thread;
};
