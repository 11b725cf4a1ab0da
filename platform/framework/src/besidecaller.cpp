#include "besidecaller.h"

#include <pthread.h>
#include <sched.h>

#include <utility>

namespace {

// The processors the caller may run on, less the one it runs on now; false when none would be left.
bool othersThanCurrent(cpu_set_t* others)
{
    const int current = sched_getcpu();
    if (current < 0 || current >= CPU_SETSIZE || sched_getaffinity(0, sizeof *others, others) != 0)
        return false;
    if (!CPU_ISSET(current, others))
        return false;
    CPU_CLR(current, others);
    return CPU_COUNT(others) > 0;
}

}  // namespace

std::thread startBesideCaller(std::function<void()> job)
{
    cpu_set_t others;
    const bool aside = othersThanCurrent(&others);
    // Both sides move the thread: it may run first, in its creator's place, or wait queued behind it.
    std::thread thread([job = std::move(job), aside, others] {
        if (aside)
            sched_setaffinity(0, sizeof others, &others);
        job();
    });
    if (aside)
        pthread_setaffinity_np(thread.native_handle(), sizeof others, &others);
    return thread;
}
