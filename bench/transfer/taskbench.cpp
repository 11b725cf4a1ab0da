/*
 * Supports benchmarks that drive a device layer and compare it with cp. The layer reports events
 * to the listener, which loads a device's database and then hands the pointer over under a mutex,
 * so a benchmark can poll for it from another thread. Command-line values start from each
 * benchmark's defaults and are raised to workable minimums before use. Copy timing starts with an
 * emptied target folder, and task lists are released node by node with free.
 */
#include "taskbench.h"
#include "benchmedian.h"

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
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
    // The load runs before the lock is taken, so current() never waits for it and returns the new
    // device only after the load call has returned.
    iPod->loadDatabase(&status, nullptr, nullptr);
    QMutexLocker locker(&m_mutex);
    m_device = iPod;
}

IIPod* Listener::current()
{
    // Null until the first event 1 has been handled; the lock pairs with the one in notify().
    QMutexLocker locker(&m_mutex);
    return m_device;
}

Options parseOptions(const QCoreApplication& app, const QString& verb, const Defaults& defaults)
{
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption mibOption(QStringLiteral("mib"), QStringLiteral("MiB of songs to %1 per run.").arg(verb),
                                       QStringLiteral("N"), QString::number(defaults.mib));
    const QCommandLineOption songOption(QStringLiteral("song-mib"), QStringLiteral("MiB of one song."),
                                        QStringLiteral("N"), QString::number(defaults.songMib));
    const QCommandLineOption folderOption(QStringLiteral("folder"),
                                          QStringLiteral("Work folder (device and copies on one disk)."),
                                          QStringLiteral("DIR"));
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Timed runs of each."),
                                        QStringLiteral("N"), QString::number(defaults.runs));
    const QCommandLineOption tracksOption(QStringLiteral("tracks"), QStringLiteral("Tracks of the large device."),
                                          QStringLiteral("N"), QString::number(defaults.tracks));
    parser.addOptions({mibOption, songOption, folderOption, runsOption});
    // Without a default track count the option is not registered, so process() rejects --tracks
    // and options.tracks stays 0.
    if (defaults.tracks > 0)
        parser.addOption(tracksOption);
    parser.process(app);
    Options options;
    // Text that is not a number converts to 0, so the minimum also catches it: "--mib abc" gives 1
    // MiB, not the default.
    options.mib = std::max<qint64>(1, parser.value(mibOption).toLongLong());
    options.songMib = std::max(0.01, parser.value(songOption).toDouble());
    options.runs = std::max(1, parser.value(runsOption).toInt());
    if (defaults.tracks > 0)
        options.tracks = std::max(1, parser.value(tracksOption).toInt());
    options.workPattern = parser.isSet(folderOption)
        ? QDir(parser.value(folderOption)).filePath(QStringLiteral("bench-XXXXXX"))
        : QDir::current().filePath(QStringLiteral("bench-%1-XXXXXX").arg(verb));
    return options;
}

void freeList(tasklist_st* head)
{
    while (head) {
        // The next pointer is read before its node is freed. A null head ends the loop at once,
        // and free accepts null strings and items.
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

double timeCp(const QStringList& files, const QString& target, bool flush)
{
    // Leftovers of an earlier run go first, outside the timed span, so cp creates its files anew
    // each time.
    QDir(target).removeRecursively();
    QDir().mkpath(target);
    QStringList copies;
    for (const QString& file : files)
        copies << QDir(target).filePath(QFileInfo(file).fileName());
    QElapsedTimer timer;
    timer.start();
    QProcess cp;
    // The target is an existing folder, so cp keeps each file's own name, which is how the paths
    // in copies were built.
    cp.start(QStringLiteral("cp"), files + QStringList {target});
    cp.waitForFinished(-1);
    if (cp.exitStatus() != QProcess::NormalExit || cp.exitCode() != 0)
        return -1;
    if (flush) {
        // sync with file names flushes just those files and their data, like the layer does its own.
        QProcess sync;
        // The folder is synced with the copies so that their new directory entries reach the disk
        // too.
        sync.start(QStringLiteral("sync"), copies + QStringList {target});
        sync.waitForFinished(-1);
        if (sync.exitStatus() != QProcess::NormalExit || sync.exitCode() != 0)
            return -1;
    }
    return timer.nsecsElapsed() / 1e9;
}

}  // namespace taskbench
