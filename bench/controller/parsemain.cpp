// libgpod's parse of a device folder alone, for bench_device_ready: a process
// that maps nothing but libgpod and GLib, so that its peak memory is the
// parse's own. Prints "RESULT <ms> <peak MiB> <MiB resident before>".
#include <gpod/itdb.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

namespace {

double residentMiB()
{
    long pages = 0, resident = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm)
        return 0;
    const bool read = std::fscanf(statm, "%ld %ld", &pages, &resident) == 2;
    std::fclose(statm);
    return read ? double(resident) * double(sysconf(_SC_PAGESIZE)) / 1048576.0 : 0;
}

double nowMs()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_device_parse FOLDER\n");
        return 2;
    }
    const double before = residentMiB();
    const double start = nowMs();
    GError* error = nullptr;
    Itdb_iTunesDB* db = itdb_parse(argv[1], &error);
    const double ms = nowMs() - start;
    if (!db) {
        std::fprintf(stderr, "itdb_parse failed: %s\n", error ? error->message : "unknown error");
        g_clear_error(&error);
        return 1;
    }
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("RESULT %f %f %f\n", ms, usage.ru_maxrss / 1024.0, before);
    itdb_free(db);
    return 0;
}
