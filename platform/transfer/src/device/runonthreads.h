#pragma once

#include <thread>
#include <vector>

// Runs work on the given number of threads at once, the calling one among them, and returns once every one
// is done; work takes its own share of what there is to do.
template <typename Work> void runOnThreads(int threads, const Work& work)
{
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t)
        pool.emplace_back(work);
    work();
    for (std::thread& thread : pool)
        thread.join();
}
