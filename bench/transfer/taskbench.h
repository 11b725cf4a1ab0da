#pragma once

// What the task-engine benchmarks share: the layer listener that opens the
// virtual device, the median of timed runs, and cp of the same files.

#include <QMutex>
#include <QStringList>
#include <QVector>

#include "iipod.h"
#include "ipodlistener.h"

namespace taskbench {

// Opens the database of each device the layer reports ready and keeps the last.
class Listener : public IPodListener {
public:
    void notify(int event, void* param) override;
    IIPod* current();

private:
    QMutex m_mutex;
    IIPod* m_device = nullptr;
};

double median(QVector<double> values);
// Seconds for cp of the files into a fresh target folder; -1 when cp failed.
double timeCp(const QStringList& files, const QString& target);

}  // namespace taskbench
