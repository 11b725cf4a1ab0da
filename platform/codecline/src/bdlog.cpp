/*
 * Silences libbluray once per process, with an empty message handler and a zero mask.
 */
#include "bdlog.h"

#include <mutex>

#include <libbluray/log_control.h>

namespace {

void discard(const char*)
{
}

}  // namespace

void bdlog::quiet()
{
    static std::once_flag once;
    std::call_once(once, [] {
        bd_set_debug_handler(discard);
        bd_set_debug_mask(0);
    });
}
