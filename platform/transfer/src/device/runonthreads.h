#pragma once

#include <thread>
#include <vector>

// Runs work on the given number of threads at once, the calling one among them, and returns once every one
// is done; work takes its own share of what there is to do.
template <typename Work> void runOnThreads(size_t threads, const Work& work)
{
    std::vector<std::thread> pool;
    for (size_t t = 1; t < threads; ++t)
        pool.emplace_back(work);
    work();
    for (std::thread& thread : pool)
        thread.join();
}

// Runs part(0) to part(parts - 1) at once, the first on the calling thread, and returns once every one is done.
template <typename Part> void runInParts(size_t parts, const Part& part)
{
    std::vector<std::thread> helpers;
    for (size_t at = 1; at < parts; ++at)
        helpers.emplace_back(part, at);
    part(0);
    for (std::thread& helper : helpers)
        helper.join();
}
