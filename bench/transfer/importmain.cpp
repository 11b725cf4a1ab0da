// Times the task engine importing songs from the PC into a virtual device
// (copy, tags, one database write) against cp of the same files to the same
// disk, and the time of the single database write at the end. Run by hand:
//   bench_task_import [--mib N] [--folder DIR] [--runs N]

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "mediagen.h"
#include "taskbench.h"
#include "tasklist.h"
#include "transfer.h"
#include "transfertask.h"
#include "virtualdevice.h"

namespace {

using taskbench::Listener;
using taskbench::median;
using taskbench::timeCp;

// About 16 MiB of 44.1 kHz stereo PCM.
constexpr int songMs = 95000;

// The end of the last item and the end of the task: what lies between is the
// database write.
struct Clock
{
    QElapsedTimer timer;
    std::atomic<qint64> lastItemEnd {0};
    std::atomic<qint64> taskEnd {0};
};

int clockCallback(callback_st* info)
{
    auto* clock = static_cast<Clock*>(info->user);
    if (info->event == TaskEventItemFinished)
        clock->lastItemEnd = clock->timer.nsecsElapsed();
    else if (info->event == TaskEventFinished || info->event == TaskEventStopped || info->event == TaskEventFailed)
        clock->taskEnd = clock->timer.nsecsElapsed();
    return 0;
}

// Seconds of the whole import, or -1 when an item failed; *writeSeconds gets
// the database write.
double timeImport(IIPod* device, const QStringList& files, double* writeSeconds)
{
    tasklist_st* head = nullptr;
    tasklist_st** end = &head;
    for (const QString& file : files) {
        auto* node = static_cast<tasklist_st*>(calloc(1, sizeof(tasklist_st)));
        node->type = TaskFileToDevice;
        node->item = static_cast<taskitem_st*>(calloc(1, sizeof(taskitem_st)));
        taskitem_st* item = node->item;
        item->device = device;
        item->kind = TaskKindMusic;
        item->media_mask = TaskMaskAudio;
        item->source = strdup(file.toUtf8().constData());
        item->file_size = QFileInfo(file).size();
        *end = node;
        end = &node->next;
    }
    TransferTask task;
    Clock clock;
    clock.timer.start();
    task.StartTask(head, clockCallback, &clock);
    while (task.isRunning())
        QThread::usleep(500);
    const double seconds = clock.timer.nsecsElapsed() / 1e9;
    *writeSeconds = (clock.taskEnd - clock.lastItemEnd) / 1e9;
    bool whole = true;
    for (tasklist_st* node = head; node && whole; node = node->next) {
        if (node->item->status != TaskItemSucceeded) {
            std::fprintf(stderr, "%s: %s\n", node->item->source, qPrintable(task.failureReason(node->item)));
            whole = false;
        }
    }
    taskbench::freeList(head);
    return whole ? seconds : -1;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const taskbench::Options options = taskbench::parseOptions(app, QStringLiteral("import"));
    const int runs = options.runs;

    QTemporaryDir temporary(options.workPattern);
    if (!temporary.isValid()) {
        std::fprintf(stderr, "no work folder\n");
        return 1;
    }
    const QString root = temporary.path();
    const QString staging = QDir(root).filePath(QStringLiteral("songs"));
    QDir().mkpath(staging);
    QString error;
    const QString first = QDir(staging).filePath(QStringLiteral("song0.wav"));
    if (!mediagen::writeTone(first, songMs, 440, mediagen::Tags(), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const qint64 songBytes = QFileInfo(first).size();
    const int songs = std::max(1, int(options.mib * 1024 * 1024 / songBytes));
    QStringList files {first};
    for (int i = 1; i < songs; ++i) {
        const QString path = QDir(staging).filePath(QStringLiteral("song%1.wav").arg(i));
        if (!QFile::copy(first, path)) {
            std::fprintf(stderr, "no room for the songs\n");
            return 1;
        }
        files.append(path);
    }

    const QString deviceFolder = QDir(root).filePath(QStringLiteral("device"));
    vdevice::Options deviceOptions;
    deviceOptions.model = vdevice::Model::IPodVideo;
    if (!vdevice::createSkeleton(deviceFolder, deviceOptions, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    qputenv("TRANSFER_DEVICE_PATHS", QFile::encodeName(deviceFolder));
    Listener listener;
    Initialize_IPodBase(nullptr);
    GetIPodMedium()->addListener(&listener);
    QElapsedTimer wait;
    wait.start();
    while (!listener.current() && wait.elapsed() < 20000)
        QThread::msleep(20);
    IIPod* device = listener.current();
    if (!device) {
        std::fprintf(stderr, "the device did not arrive\n");
        return 1;
    }

    const double mib = double(songs) * songBytes / (1024.0 * 1024.0);
    double writeSeconds = 0;
    // One warm-up of each, so both read from the same cache state.
    timeCp(files, QDir(root).filePath(QStringLiteral("cp")));
    if (timeImport(device, files, &writeSeconds) < 0) {
        std::fprintf(stderr, "the import failed\n");
        return 1;
    }
    QVector<double> cpTimes, importTimes, writeTimes;
    for (int run = 0; run < runs; ++run) {
        const double cpSeconds = timeCp(files, QDir(root).filePath(QStringLiteral("cp")));
        const double importSeconds = timeImport(device, files, &writeSeconds);
        if (cpSeconds < 0 || importSeconds < 0) {
            std::fprintf(stderr, "a copy failed\n");
            return 1;
        }
        cpTimes.append(cpSeconds);
        importTimes.append(importSeconds);
        writeTimes.append(writeSeconds);
    }
    std::printf("songs %d (%.0f MiB), runs %d, device tracks at the end %d\n", songs, mib, runs, songs * (runs + 1));
    std::printf("cp      %8.1f MiB/s (median %.3f s)\n", mib / median(cpTimes), median(cpTimes));
    std::printf("import  %8.1f MiB/s (median %.3f s)\n", mib / median(importTimes), median(importTimes));
    std::printf("ratio   %8.2f of cp\n", median(cpTimes) / median(importTimes));
    std::printf("database write (once per import) median %.3f s\n", median(writeTimes));
    Uninitialize_IPodBase();
    return 0;
}
