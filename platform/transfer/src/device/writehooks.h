#pragma once

#include <functional>

// Points inside a device's database write where tests see the order of its
// steps or change the device between them. Set before the write starts;
// unset, they cost nothing.
class WriteHooks
{
public:
    using Hook = std::function<void()>;

    // On the flushing thread, before it flushes the write's files.
    static void setFlush(Hook hook);
    static void runFlush();
    // Before the device is read back to see what a write libgpod reported as failed left there.
    static void setReadBack(Hook hook);
    static void runReadBack();
};
