// Times the task engine importing songs from the PC into virtual devices (copy,
// tags, one database write) against cp of the same files to the same disk
// followed by sync of the copies: MP3 and WAV songs, into an empty device and
// into one of many tracks. Each run is paired with its own cp. The import
// flushes its songs while it writes the database, so the two are timed
// together, from the last song copied to the end. Run by hand:
//   bench_task_import [--mib N] [--song-mib N] [--tracks N] [--folder DIR] [--runs N]

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "benchdevice.h"
#include "mediagen.h"
#include "records.h"
#include "taskbench.h"
#include "tasklist.h"
#include "transfer.h"
#include "transfertask.h"
#include "virtualdevice.h"

namespace {

using taskbench::timeCp;

// Opens the database of every device the layer reports ready and keeps each by its folder.
class Devices : public IPodListener
{
public:
    void notify(int event, void* param) override
    {
        auto* iPod = static_cast<IIPod*>(param);
        if (event != 1 || !iPod)
            return;
        char path[4096] = {};
        DeviceDBStatus_st status {};
        if (!iPod->devicePath(path, sizeof path) || !iPod->loadDatabase(&status, nullptr, nullptr))
            return;
        QMutexLocker locker(&m_mutex);
        m_devices.insert(QFileInfo(QString::fromUtf8(path)).canonicalFilePath(), iPod);
    }

    IIPod* wait(const QString& folder, int timeoutMs)
    {
        const QString key = QFileInfo(folder).canonicalFilePath();
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < timeoutMs) {
            {
                QMutexLocker locker(&m_mutex);
                if (IIPod* device = m_devices.value(key))
                    return device;
            }
            QThread::msleep(20);
        }
        return nullptr;
    }

private:
    QMutex m_mutex;
    QHash<QString, IIPod*> m_devices;
};

// The end of the copies (the last item) and of the task: what lies between is the
// flush of the songs and the database write.
struct Clock
{
    QElapsedTimer timer;
    int items = 0;
    int finished = 0;
    qint64 songsCopied = 0;
    qint64 taskEnd = 0;
};

int clockCallback(callback_st* info)
{
    // Called on the task's own thread before it flushes the songs and writes the database.
    auto* clock = static_cast<Clock*>(info->user);
    if (info->event == TaskEventItemFinished && ++clock->finished == clock->items) {
        clock->songsCopied = clock->timer.nsecsElapsed();
    } else if (info->event == TaskEventFinished || info->event == TaskEventStopped || info->event == TaskEventFailed) {
        clock->taskEnd = clock->timer.nsecsElapsed();
    }
    return 0;
}

struct ImportTimes
{
    double seconds = -1;      // the whole import, or -1 when an item failed
    double writeSeconds = 0;  // the songs' flush and the database write, after the last copy
};

ImportTimes timeImport(IIPod* device, const QStringList& files)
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
    clock.items = files.size();
    clock.timer.start();
    task.StartTask(head, clockCallback, &clock);
    while (task.isRunning())
        QThread::usleep(200);
    ImportTimes times;
    const double seconds = clock.timer.nsecsElapsed() / 1e9;
    times.writeSeconds = (clock.taskEnd - clock.songsCopied) / 1e9;
    bool whole = true;
    for (tasklist_st* node = head; node && whole; node = node->next) {
        if (node->item->status != TaskItemSucceeded) {
            std::fprintf(stderr, "%s: %s\n", node->item->source, qPrintable(task.failureReason(node->item)));
            whole = false;
        }
    }
    taskbench::freeList(head);
    if (whole)
        times.seconds = seconds;
    return times;
}

// Songs of about songBytes each: one tone of that size, copied under further names.
bool writeSongs(const QString& folder, const QString& suffix, qint64 songBytes, int songs, QStringList* files)
{
    QDir().mkpath(folder);
    const QString first = QDir(folder).filePath(QStringLiteral("song0.") + suffix);
    QString error;
    // A short tone tells the bytes per second of the encoding; the song is then made that long.
    const int probeMs = 5000;
    if (!mediagen::writeTone(first, probeMs, 440, mediagen::Tags(), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    const double bytesPerMs = double(QFileInfo(first).size()) / probeMs;
    QFile::remove(first);
    mediagen::Tags tags;
    tags.title = QStringLiteral("Bench Song");
    tags.artist = QStringLiteral("Harborline");
    tags.album = QStringLiteral("Bench");
    if (!mediagen::writeTone(first, int(songBytes / bytesPerMs), 440, tags, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    files->append(first);
    for (int i = 1; i < songs; ++i) {
        const QString path = QDir(folder).filePath(QStringLiteral("song%1.%2").arg(i).arg(suffix));
        if (!QFile::copy(first, path)) {
            std::fprintf(stderr, "no room for the songs\n");
            return false;
        }
        files->append(path);
    }
    return true;
}

struct Case
{
    QString name;
    QString suffix;
    QString device;
    int tracksBefore;
    QStringList files;
};

bool copyFolder(const QString& from, const QString& to)
{
    QProcess cp;
    cp.start(QStringLiteral("cp"), {QStringLiteral("-a"), from, to});
    return cp.waitForFinished(-1) && cp.exitStatus() == QProcess::NormalExit && cp.exitCode() == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const taskbench::Options options = taskbench::parseOptions(app, QStringLiteral("import"), {256, 4, 5, 20000});
    const int runs = options.runs;
    const int largeTracks = options.tracks;

    QTemporaryDir temporary(options.workPattern);
    if (!temporary.isValid()) {
        std::fprintf(stderr, "no work folder\n");
        return 1;
    }
    const QString root = temporary.path();
    const qint64 songBytes = qint64(options.songMib * 1024 * 1024);
    const int songs = std::max(1, int(options.mib * 1024 * 1024 / songBytes));

    // The large device is made once in the temporary folder, like bench_device_open's, and copied for each case.
    BenchDevice large(QDir::temp().filePath(QStringLiteral("harborline-bench-device-%1-50").arg(largeTracks)),
                      largeTracks, 50);
    QString error;
    if (!large.prepare(&error)) {
        std::fprintf(stderr, "cannot prepare the large device: %s\n", qPrintable(error));
        return 1;
    }

    QList<Case> cases;
    QStringList deviceFolders;
    for (const QString& suffix : {QStringLiteral("mp3"), QStringLiteral("wav")}) {
        QStringList files;
        if (!writeSongs(QDir(root).filePath(QStringLiteral("songs-") + suffix), suffix, songBytes, songs, &files))
            return 1;
        for (const bool filled : {false, true}) {
            Case entry;
            entry.suffix = suffix;
            entry.files = files;
            entry.tracksBefore = filled ? largeTracks : 0;
            entry.name =
                QStringLiteral("%1 into %2")
                    .arg(suffix.toUpper(),
                         filled ? QStringLiteral("%1 tracks").arg(largeTracks) : QStringLiteral("an empty device"));
            entry.device = QDir(root).filePath(QStringLiteral("device-%1-%2").arg(suffix).arg(entry.tracksBefore));
            bool made = false;
            if (filled) {
                made = copyFolder(large.folder(), entry.device);
            } else {
                vdevice::Options deviceOptions;
                deviceOptions.model = vdevice::Model::IPodClassic;
                made = vdevice::createSkeleton(entry.device, deviceOptions, &error);
            }
            if (!made) {
                std::fprintf(stderr, "cannot make %s: %s\n", qPrintable(entry.device), qPrintable(error));
                return 1;
            }
            deviceFolders << entry.device;
            cases << entry;
        }
    }

    qputenv("TRANSFER_DEVICE_PATHS", QFile::encodeName(deviceFolders.join(QLatin1Char(':'))));
    Devices devices;
    Initialize_IPodBase(nullptr);
    GetIPodMedium()->addListener(&devices);

    std::printf("songs %d of %.2f MiB (%.0f MiB) per run, runs %d, medians of the runs\n", songs,
                songBytes / (1024.0 * 1024.0), double(songs) * songBytes / (1024.0 * 1024.0), runs);
    std::printf("%-26s %12s %12s %8s %16s\n", "case", "cp+sync", "import", "ratio", "flush+db write");
    for (const Case& entry : std::as_const(cases)) {
        IIPod* device = devices.wait(entry.device, 60000);
        if (!device) {
            std::fprintf(stderr, "%s did not arrive\n", qPrintable(entry.device));
            return 1;
        }
        qint64 bytes = 0;
        for (const QString& file : entry.files)
            bytes += QFileInfo(file).size();
        const double mib = bytes / (1024.0 * 1024.0);
        const QString cpFolder = QDir(root).filePath(QStringLiteral("cp"));
        // One warm-up of each, so both read from the same cache state.
        timeCp(entry.files, cpFolder, true);
        if (timeImport(device, entry.files).seconds < 0) {
            std::fprintf(stderr, "the import failed\n");
            return 1;
        }
        QVector<double> cpTimes, importTimes, ratios, writeTimes;
        for (int run = 0; run < runs; ++run) {
            const double cpSeconds = timeCp(entry.files, cpFolder, true);
            const ImportTimes import = timeImport(device, entry.files);
            if (cpSeconds < 0 || import.seconds < 0) {
                std::fprintf(stderr, "a copy failed\n");
                return 1;
            }
            cpTimes << cpSeconds;
            importTimes << import.seconds;
            ratios << cpSeconds / import.seconds;
            writeTimes << import.writeSeconds;
        }
        std::printf("%-26s %7.1f MiB/s %7.1f MiB/s %8.2f %14.3f s\n", qPrintable(entry.name), mib / median(cpTimes),
                    mib / median(importTimes), median(ratios), median(writeTimes));
        QDir(cpFolder).removeRecursively();
    }
    std::printf("ratio: cp+sync time over import time, run by run; flush+db write: after the last song was copied\n");
    Uninitialize_IPodBase();
    return 0;
}
