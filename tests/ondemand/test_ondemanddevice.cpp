/*
 * Checks that the device libraries are mapped only once a device arrives, and that a missing or
 * unusable module makes the device fail cleanly. The first test reads this process's own memory
 * map before and after a device appears in the watched path, then races several threads for the
 * module's table. The second builds a private tree with a broken module and starts the copied
 * program there with --probe. That child prints its results on one line, which the parent compares
 * with the expected text, along with what was written to standard error.
 */
#include <QtTest>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "device/devicemodule.h"
#include "moduletree.h"
#include "phonedevicefixture.h"
#include "transfer.h"

#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

// The libraries of the device side, and the module that holds all code calling them.
const char* const deviceLibraries[] = {"libgpod", "libgdk_pixbuf", "libgobject", "libplist", "libtransferdevice"};

// The kernel lists each mapped file here with its path, so a library loaded at run time shows up
// too. An unreadable file gives an empty array, which reads as nothing mapped.
QByteArray maps()
{
    QFile file(QStringLiteral("/proc/self/maps"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The device libraries mapped into this process, by name.
QStringList mappedDeviceLibraries()
{
    const QByteArray mapped = maps();
    QStringList names;
    for (const char* name : deviceLibraries) {
        if (mapped.contains(name))
            names << QString::fromLatin1(name);
    }
    return names;
}

// A classic with the tool's demo content (15 tracks), written by a process of its own, which maps libgpod there.
bool makeDevice(const QString& folder, QString* output)
{
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(QDir(qEnvironmentVariable("HARBORLINE_BIN_DIR")).filePath(QStringLiteral("harborline-mkdevice")),
               {QStringLiteral("--model"), QStringLiteral("classic"), QStringLiteral("--name"),
                QStringLiteral("Late Pod"), folder, QStringLiteral("--demo")});
    // The exit code counts only after the tool has finished; a timeout of 60 seconds is a failure
    // too. The output is handed back either way, so the caller can show it.
    const bool made = tool.waitForFinished(60000) && tool.exitCode() == 0;
    *output = QString::fromUtf8(tool.readAll());
    return made;
}

// Counts what the layer says of arriving devices.
class Arrivals : public IPodListener
{
public:
    void notify(int event, void*) override
    {
        if (event == DeviceReady)
            ++ready;
        if (event == DeviceArrivalFailed)
            ++failed;
    }
    // Atomic, so the counts can be read in the waiting loop whichever thread notify() is called
    // on.
    std::atomic<int> ready {0};
    std::atomic<int> failed {0};
};

// Run in a copy of the build tree's bin/ and lib/ folders that lacks a usable module: the device in folder
// must report itself unavailable, and so must what else the module does.
int probe(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Set before the layer is initialized, so that it starts with this folder as its device path.
    qputenv("TRANSFER_DEVICE_PATHS", argv[2]);
    Arrivals arrivals;
    Initialize_IPodBase(nullptr);
    GetIPodMedium()->addListener(&arrivals);
    // Handles events while waiting and ends at the first arrival or failure. A timeout adds a line
    // to the output, which then no longer matches what the parent expects.
    if (!QTest::qWaitFor([&arrivals] { return arrivals.ready + arrivals.failed > 0; }, 20000))
        std::printf("the device neither came nor failed\n");
    // The sevens are markers: if they are printed unchanged, the failed evaluation did not write
    // to the array.
    int permissions[2] = {7, 7};
    const char list[] = "<plist version=\"1.0\"><dict/></plist>";
    const bool evaluated = evaluateSupportList(list, int(sizeof list), "CLASSIC_1", "", permissions);
    std::printf("ready=%d failed=%d support=%d %d %d\n", arrivals.ready.load(), arrivals.failed.load(), evaluated,
                permissions[0], permissions[1]);
    // Shut down while arrivals still exists, as it is not removed as a listener here.
    Uninitialize_IPodBase();
    return 0;
}

}  // namespace

class TestOnDemandDevice : public QObject
{
    Q_OBJECT

private slots:
    void loadsWithTheFirstDevice();
    void withoutTheModuleNoDeviceOpens_data();
    void withoutTheModuleNoDeviceOpens();
};

void TestOnDemandDevice::loadsWithTheFirstDevice()
{
    // Holds only if nothing earlier in this process has used the device module.
    QCOMPARE(mappedDeviceLibraries(), QStringList());

    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("pod"));
    const QString watched = dir.filePath(QStringLiteral("none"));
    qputenv("TRANSFER_DEVICE_PATHS", watched.toUtf8());

    // Watching with no device present loads nothing.
    ReadyDevices devices;
    Initialize_IPodBase(nullptr);
    GetIPodMedium()->addListener(&devices);
    QTest::qWait(300);
    QCOMPARE(mappedDeviceLibraries(), QStringList());

    QString output;
    QVERIFY2(makeDevice(folder, &output), qPrintable(output));
    // The device is built under an unwatched name and then renamed, so it appears at the watched
    // path complete, not half written.
    QVERIFY(QFile::rename(folder, watched));
    QTRY_VERIFY_WITH_TIMEOUT(devices.current(), 10000);
    int tracks = 0;
    for (objlist_st* item = devices.current()->mediaItems(); item; item = item->next)
        ++tracks;
    QCOMPARE(tracks, 15);
    QVERIFY2(mappedDeviceLibraries().contains(QStringLiteral("libgpod"))
                 && mappedDeviceLibraries().contains(QStringLiteral("libtransferdevice")),
             qPrintable(mappedDeviceLibraries().join(QLatin1Char(' '))));

    // Racing first uses share the one table the first device loaded.
    std::vector<const TransferDeviceOps*> seen(8, nullptr);
    // The threads spin on this flag until all eight exist, so that their calls overlap as closely
    // as possible.
    std::atomic<bool> go {false};
    std::vector<std::thread> threads;
    for (const TransferDeviceOps*& ops : seen) {
        // Capturing ops by reference binds the vector's element, not the loop variable, so it
        // stays valid after the iteration. Each thread writes its own element, and the vector is
        // not resized meanwhile.
        threads.emplace_back([&go, &ops] {
            while (!go.load())
                std::this_thread::yield();
            ops = DeviceModule::ops();
        });
    }
    go = true;
    for (std::thread& thread : threads)
        thread.join();
    for (const TransferDeviceOps* ops : seen) {
        QVERIFY(ops);
        QCOMPARE(ops, seen.front());
    }
    Uninitialize_IPodBase();
}

void TestOnDemandDevice::withoutTheModuleNoDeviceOpens_data()
{
    moduletree::addBrokenModuleRows(QStringLiteral(STRANGER_LIBRARY), QStringLiteral(STALE_DEVICE_MODULE),
                                    QStringLiteral("harborline_transfer_device_ops"), QStringLiteral("libtransfer"));
}

void TestOnDemandDevice::withoutTheModuleNoDeviceOpens()
{
    QFETCH(QString, module);
    QFETCH(QString, reason);

    QTemporaryDir top;
    const QString program = moduletree::makeTreeWith(top, QStringLiteral(TRANSFER_DEVICE_MODULE), module);
    QVERIFY(!program.isEmpty());
    const QString folder = top.filePath(QStringLiteral("pod"));
    QString output;
    QVERIFY2(makeDevice(folder, &output), qPrintable(output));

    QProcess run;
    run.start(program, {QStringLiteral("--probe"), folder});
    QVERIFY(run.waitForFinished(60000));
    const QString out = QString::fromUtf8(run.readAllStandardOutput());
    const QString err = QString::fromUtf8(run.readAllStandardError());
    QCOMPARE(run.exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.exitCode(), 0);
    // One failure and no arrival, with support refused and both markers left at 7.
    QCOMPARE(out, QStringLiteral("ready=0 failed=1 support=0 7 7\n"));
    // Both the arriving device and the support list need the module, yet the warning must appear
    // just once.
    QCOMPARE(err.count(QStringLiteral("Devices cannot be opened")), 1);
    QVERIFY2(err.contains(reason), qPrintable(err));
}

int main(int argc, char** argv)
{
    // Handled before the application object below is made, because probe() makes its own and a
    // process may hold only one.
    if (argc == 3 && qstrcmp(argv[1], "--probe") == 0)
        return probe(argc, argv);
    QCoreApplication app(argc, argv);
    TestOnDemandDevice test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_ondemanddevice.moc"
