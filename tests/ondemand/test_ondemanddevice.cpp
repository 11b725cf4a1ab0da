#include <QtTest>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "phonedevicefixture.h"
#include "transfer.h"

namespace {

// True when any of the device libraries is mapped into this process.
bool deviceLibrariesMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return true;
    const QByteArray mapped = maps.readAll();
    for (const char* name : {"libgpod", "libimobiledevice", "libgdk_pixbuf", "libgobject", "libplist", "libsqlite3"}) {
        if (mapped.contains(name))
            return true;
    }
    return false;
}

}  // namespace

class TestOnDemandDevice : public QObject
{
    Q_OBJECT

private slots:
    void loadsWithTheFirstDevice();
};

void TestOnDemandDevice::loadsWithTheFirstDevice()
{
    QVERIFY(!deviceLibrariesMapped());

    // The device is written by a process of its own, which maps libgpod there.
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("pod"));
    const QString watched = dir.filePath(QStringLiteral("none"));
    qputenv("TRANSFER_DEVICE_PATHS", watched.toUtf8());

    // Watching with no device present loads nothing.
    ReadyDevices devices;
    Initialize_IPodBase(nullptr);
    GetIPodMedium()->addListener(&devices);
    QTest::qWait(300);
    QVERIFY(!deviceLibrariesMapped());

    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(QDir(qEnvironmentVariable("HARBORLINE_BIN_DIR")).filePath(QStringLiteral("harborline-mkdevice")),
               {QStringLiteral("--model"), QStringLiteral("classic"), QStringLiteral("--name"),
                QStringLiteral("Late Pod"), folder, QStringLiteral("--demo")});
    QVERIFY(tool.waitForFinished(60000));
    QVERIFY2(tool.exitCode() == 0, tool.readAll().constData());
    QVERIFY(QFile::rename(folder, watched));

    QTRY_VERIFY_WITH_TIMEOUT(devices.current(), 10000);
    int tracks = 0;
    for (objlist_st* item = devices.current()->mediaItems(); item; item = item->next)
        ++tracks;
    QCOMPARE(tracks, 15);
    QVERIFY(deviceLibrariesMapped());
    Uninitialize_IPodBase();
}

QTEST_GUILESS_MAIN(TestOnDemandDevice)
#include "test_ondemanddevice.moc"
