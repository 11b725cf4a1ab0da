#include "taskbench.h"

#include <QDir>
#include <QElapsedTimer>
#include <QMutexLocker>
#include <QProcess>

#include <algorithm>

#include "records.h"

namespace taskbench {

void Listener::notify(int event, void* param)
{
    if (event != 1)
        return;
    auto* iPod = static_cast<IIPod*>(param);
    DeviceDBStatus_st status {};
    iPod->loadDatabase(&status, nullptr, nullptr);
    QMutexLocker locker(&m_mutex);
    m_device = iPod;
}

IIPod* Listener::current()
{
    QMutexLocker locker(&m_mutex);
    return m_device;
}

double median(QVector<double> values)
{
    std::sort(values.begin(), values.end());
    const int n = values.size();
    return n % 2 ? values.at(n / 2) : (values.at(n / 2 - 1) + values.at(n / 2)) / 2.0;
}

double timeCp(const QStringList& files, const QString& target)
{
    QDir(target).removeRecursively();
    QDir().mkpath(target);
    QElapsedTimer timer;
    timer.start();
    QProcess cp;
    cp.start(QStringLiteral("cp"), files + QStringList {target});
    cp.waitForFinished(-1);
    return cp.exitCode() == 0 ? timer.nsecsElapsed() / 1e9 : -1;
}

}  // namespace taskbench
