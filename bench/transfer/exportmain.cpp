// Times the task engine exporting songs from a virtual device to a folder
// against cp of the same files in the same run, on the same disk. Run by hand:
//   bench_task_export [--mib N] [--song-mib N] [--folder DIR] [--runs N]

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwchar>

#include "taskbench.h"
#include "tasklist.h"
#include "transfer.h"
#include "transfertask.h"
#include "virtualdevice.h"

namespace {

using taskbench::Listener;
using taskbench::timeCp;

// Gives the path of the track's file on the device, or an empty string when filePath reports
// failure.
QString trackFile(IPodMediaItem* track)
{
    wchar_t buffer[4096] = {};
    return track->filePath(buffer, 4096) ? QString::fromWCharArray(buffer) : QString();
}

// Song-sized files of incompressible bytes, imported and written once.
bool fillDevice(IIPod* device, const QString& staging, int songs, qint64 songBytes, QList<IPodMediaItem*>* tracks)
{
    // Left uninitialized because each song overwrites it. main rounds songBytes down to a multiple
    // of 4, so filling size / 4 words covers every byte.
    QByteArray block(int(songBytes), Qt::Uninitialized);
    // The fixed seed gives the same song contents in every run of the bench.
    QRandomGenerator random(9);
    for (int i = 0; i < songs; ++i) {
        random.fillRange(reinterpret_cast<quint32*>(block.data()), block.size() / 4);
        const QString path = QDir(staging).filePath(QStringLiteral("song%1.mp3").arg(i));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(block) != block.size())
            return false;
        // Closing flushes the buffered bytes, so the import reads a complete file.
        file.close();
        IPodMediaItem* track = nullptr;
        if (device->importFile(path.toUtf8().constData(), 1, nullptr, &track) != 0 || !track) {
            std::fprintf(stderr, "import failed: %s\n", device->lastError());
            return false;
        }
        tracks->append(track);
        // The staged copy is removed after each import, so staging holds one song at a time.
        QFile::remove(path);
    }
    return device->commitChanges() == 0;
}

int countCallback(callback_st*)
{
    return 0;
}

// Builds one export item per track, runs the task to its end and returns the seconds taken, or -1
// when an item did not succeed.
double timeEngine(const QList<IPodMediaItem*>& tracks, const QString& target)
{
    // The target is emptied before the clock starts, so each run writes new files and the deletion
    // is not timed.
    QDir(target).removeRecursively();
    QDir().mkpath(target);
    tasklist_st* head = nullptr;
    // Points at the link to fill next, first head and then the last node's next, so nodes are
    // appended in order without walking the list.
    tasklist_st** end = &head;
    for (int i = 0; i < tracks.size(); ++i) {
        // calloc zeroes the fields not set here, including next, which ends the list.
        auto* node = static_cast<tasklist_st*>(calloc(1, sizeof(tasklist_st)));
        node->type = TaskTrackToPC;
        node->item = static_cast<taskitem_st*>(calloc(1, sizeof(taskitem_st)));
        node->item->media_object = tracks.at(i);
        node->item->target = strdup(QDir(target).filePath(QStringLiteral("Song %1.mp3").arg(i)).toUtf8().constData());
        *end = node;
        end = &node->next;
    }
    TransferTask task;
    QElapsedTimer timer;
    timer.start();
    task.StartTask(head, countCallback, nullptr);
    // StartTask returns while the task works, so its end is polled; the sleep of 500 microseconds
    // is the step by which the time can come out too long.
    while (task.isRunning())
        QThread::usleep(500);
    const double seconds = timer.nsecsElapsed() / 1e9;
    bool whole = true;
    // The statuses live in the list's items, so they are read after the task has ended and before
    // the list is freed.
    for (tasklist_st* node = head; node; node = node->next)
        whole = whole && node->item->status == TaskItemSucceeded;
    taskbench::freeList(head);
    return whole ? seconds : -1;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const taskbench::Options options = taskbench::parseOptions(app, QStringLiteral("export"), {1024, 16, 3});
    // Rounds down to a multiple of 4 for the random fill, with 4 bytes as the least, which also
    // keeps the next division from dividing by zero.
    const qint64 songBytes = std::max<qint64>(4, qint64(options.songMib * 1024 * 1024)) / 4 * 4;
    // 1024 MiB in songs of 16 MiB make 64 songs; a total smaller than one song still gives 1.
    const int songs = std::max(1, int(options.mib * 1024 * 1024 / songBytes));
    const int runs = options.runs;

    QTemporaryDir temporary(options.workPattern);
    if (!temporary.isValid()) {
        std::fprintf(stderr, "no work folder\n");
        return 1;
    }
    const QString root = temporary.path();
    const QString deviceFolder = QDir(root).filePath(QStringLiteral("device"));
    QString error;
    vdevice::Options deviceOptions;
    deviceOptions.model = vdevice::Model::IPodVideo;
    if (!vdevice::createSkeleton(deviceFolder, deviceOptions, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    // The folder is announced before Initialize_IPodBase starts the device layer that reports it
    // to the listener.
    qputenv("TRANSFER_DEVICE_PATHS", QFile::encodeName(deviceFolder));
    Listener listener;
    Initialize_IPodBase(nullptr);
    GetIPodMedium()->addListener(&listener);
    QElapsedTimer wait;
    wait.start();
    // Waits up to 20 seconds for the device; after that device is null and the check below ends
    // the bench.
    while (!listener.current() && wait.elapsed() < 20000)
        QThread::msleep(20);
    IIPod* device = listener.current();
    QList<IPodMediaItem*> tracks;
    const QString staging = QDir(root).filePath(QStringLiteral("staging"));
    QDir().mkpath(staging);
    if (!device || !fillDevice(device, staging, songs, songBytes, &tracks)) {
        std::fprintf(stderr, "the device could not be filled\n");
        return 1;
    }
    // cp is given the device's own files of these tracks, so both sides read the same sources.
    QStringList files;
    for (IPodMediaItem* track : std::as_const(tracks))
        files.append(trackFile(track));

    const double mib = double(songs) * songBytes / (1024.0 * 1024.0);
    // One warm-up of each, so both read from the same cache state.
    timeCp(files, QDir(root).filePath(QStringLiteral("cp")));
    timeEngine(tracks, QDir(root).filePath(QStringLiteral("engine")));
    QVector<double> cpTimes, engineTimes;
    for (int run = 0; run < runs; ++run) {
        // cp and the engine take turns within each run, so a slow spell of the disk is likely to
        // touch both.
        const double cpSeconds = timeCp(files, QDir(root).filePath(QStringLiteral("cp")));
        const double engineSeconds = timeEngine(tracks, QDir(root).filePath(QStringLiteral("engine")));
        if (cpSeconds < 0 || engineSeconds < 0) {
            std::fprintf(stderr, "a copy failed\n");
            return 1;
        }
        cpTimes.append(cpSeconds);
        engineTimes.append(engineSeconds);
    }
    // The rates come from the median times: 1024 MiB with a median of 2 s is 512 MiB/s. In the
    // last line printed, less than 100 % means the engine was slower than cp.
    const double cpRate = mib / median(cpTimes);
    const double engineRate = mib / median(engineTimes);
    std::printf("songs %d of %.2f MiB (%.0f MiB), runs %d\n", songs, songBytes / (1024.0 * 1024.0), mib, runs);
    std::printf("cp      %8.1f MiB/s (median %.3f s)\n", cpRate, median(cpTimes));
    std::printf("engine  %8.1f MiB/s (median %.3f s)\n", engineRate, median(engineTimes));
    std::printf("engine / cp  %.1f %%\n", 100.0 * engineRate / cpRate);
    Uninitialize_IPodBase();
    return 0;
}
