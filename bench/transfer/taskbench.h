#pragma once

// What the task-engine benchmarks share: the layer listener that opens the
// virtual device, the median of timed runs, and cp of the same files.

#include <QCoreApplication>
#include <QMutex>
#include <QStringList>
#include <QVector>

#include "benchmedian.h"
#include "iipod.h"
#include "ipodlistener.h"
#include "tasklist.h"

namespace taskbench {

// Opens the database of each device the layer reports ready and keeps the last.
class Listener : public IPodListener
{
public:
    void notify(int event, void* param) override;
    IIPod* current();

private:
    QMutex m_mutex;
    IIPod* m_device = nullptr;
};

// The benchmarks' command line: --mib N (MiB of songs per run), --song-mib N (the size of one song),
// --folder DIR, --runs N, and where a benchmark has a large device, --tracks N (its tracks).
struct Options
{
    qint64 mib = 1024;
    double songMib = 16;
    int runs = 3;
    int tracks = 0;
    // The work pattern for a QTemporaryDir: in --folder when given, else in the current folder.
    QString workPattern;
};
struct Defaults
{
    qint64 mib;
    double songMib;
    int runs;
    int tracks = 0;  // 0: no large device, no --tracks
};
Options parseOptions(const QCoreApplication& app, const QString& verb, const Defaults& defaults);

// Frees a list the benchmark built: nodes, items and their two path strings.
void freeList(tasklist_st* head);

// Seconds for cp of the files into a fresh target folder, followed by sync of the copies when
// `flush` is set (the copy then counts only once it is on the disk); -1 when a command failed.
double timeCp(const QStringList& files, const QString& target, bool flush = false);

}  // namespace taskbench
