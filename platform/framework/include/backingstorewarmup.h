#pragma once

#include <thread>

#include "frameworkexport.h"

class QWidget;

// Maps the pixel memory of a window just shown, on a thread of its own, while
// the GUI thread waits for the window to be exposed. The first paint of a
// window otherwise takes a page fault for every 4 KiB of its pixels on the GUI
// thread (some 700 for a window of 1,000 by 700 pixels, a few milliseconds of
// the start-up); the memory's contents are left as they are. Joined when
// destroyed.
class FRAMEWORK_EXPORT BackingStoreWarmup
{
public:
    // A shown top-level window; anything else is left alone.
    explicit BackingStoreWarmup(QWidget* window);
    ~BackingStoreWarmup();

    BackingStoreWarmup(const BackingStoreWarmup&) = delete;
    BackingStoreWarmup& operator=(const BackingStoreWarmup&) = delete;

private:
    std::thread m_thread;
};
