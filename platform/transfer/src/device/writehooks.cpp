/*
 * Keeps the two hooks in function-local statics, built on first use, and calls one only if it
 * holds a function; storing and running take no lock.
 */
#include "writehooks.h"

#include <utility>

namespace {

WriteHooks::Hook& flushHook()
{
    static WriteHooks::Hook hook;
    return hook;
}

WriteHooks::Hook& readBackHook()
{
    static WriteHooks::Hook hook;
    return hook;
}

}  // namespace

void WriteHooks::setFlush(Hook hook)
{
    flushHook() = std::move(hook);
}

void WriteHooks::runFlush()
{
    if (flushHook())
        flushHook()();
}

void WriteHooks::setReadBack(Hook hook)
{
    readBackHook() = std::move(hook);
}

void WriteHooks::runReadBack()
{
    if (readBackHook())
        readBackHook()();
}
