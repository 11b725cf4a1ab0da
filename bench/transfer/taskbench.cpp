#include "taskbench.h"

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QMutexLocker>
#include <QProcess>

#include <algorithm>
#include <cstdlib>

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

Options parseOptions(const QCoreApplication& app, const QString& verb)
{
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption mibOption(QStringLiteral("mib"), QStringLiteral("MiB of songs to %1.").arg(verb),
                                       QStringLiteral("N"), QStringLiteral("1024"));
    const QCommandLineOption folderOption(QStringLiteral("folder"),
                                          QStringLiteral("Work folder (device and copies on one disk)."),
                                          QStringLiteral("DIR"));
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Timed runs of each."),
                                        QStringLiteral("N"), QStringLiteral("3"));
    parser.addOptions({mibOption, folderOption, runsOption});
    parser.process(app);
    Options options;
    options.mib = std::max<qint64>(1, parser.value(mibOption).toLongLong());
    options.runs = std::max(1, parser.value(runsOption).toInt());
    options.workPattern = parser.isSet(folderOption)
        ? QDir(parser.value(folderOption)).filePath(QStringLiteral("bench-XXXXXX"))
        : QDir::current().filePath(QStringLiteral("bench-%1-XXXXXX").arg(verb));
    return options;
}

void freeList(tasklist_st* head)
{
    while (head) {
        tasklist_st* next = head->next;
        if (head->item) {
            free(head->item->source);
            free(head->item->target);
        }
        free(head->item);
        free(head);
        head = next;
    }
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
