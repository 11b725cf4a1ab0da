#pragma once

// What the task-engine benchmarks share: the layer listener that opens the
// virtual device, the median of timed runs, and cp of the same files.

#include <QCoreApplication>
#include <QMutex>
#include <QStringList>
#include <QVector>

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

// The benchmarks' command line: --mib N (default 1024), --folder DIR, --runs N (default 3).
struct Options
{
    qint64 mib = 1024;
    int runs = 3;
    // The work pattern for a QTemporaryDir: in --folder when given, else in the current folder.
    QString workPattern;
};
Options parseOptions(const QCoreApplication& app, const QString& verb);

// Frees a list the benchmark built: nodes, items and their two path strings.
void freeList(tasklist_st* head);

double median(QVector<double> values);
// Seconds for cp of the files into a fresh target folder; -1 when cp failed.
double timeCp(const QStringList& files, const QString& target);

}  // namespace taskbench
