#pragma once

#include <algorithm>
#include <cstddef>
#include <thread>

// The one thread-count policy of the platform's fan-outs (hashing a
// database, flushing a write, matching tracks to files, reading many files,
// encoding): one thread per part of the work that can run at once, never
// more than the ceiling, and for work that computes never more than the
// machine has processors. Past the ceiling the work waits on the memory or
// the disk rather than on processors; below it, a database's digest (which
// an open waits for) and an encode lose time by every thread taken away.
namespace fanout {

constexpr std::size_t ceiling = 16;

enum class Work {
    Computing,  // each thread keeps a processor busy
    Waiting     // each thread mostly waits on the disk (flushes)
};

// Threads for work of that many parts; at least 1.
inline std::size_t threadsFor(std::size_t parts, Work work = Work::Computing)
{
    const std::size_t processors = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t limit = work == Work::Computing ? std::min(processors, ceiling) : ceiling;
    return std::max<std::size_t>(1, std::min(parts, limit));
}

}  // namespace fanout
