// Skeletons are read back with libgpod: each must parse, be identified as the
// intended generation and (where a device can be signed) accept a write.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

#include <gpod/itdb.h>

#include "virtualdevice.h"

// Makes the enum usable as a column type in the data tables and readable through QFETCH.
Q_DECLARE_METATYPE(vdevice::Model)

namespace {

// Holds one database parsed from a folder for the length of a scope and frees it at the end. db is
// null when the parse failed, with libgpod's reason in error. The methods use db without a check,
// so a test verifies it first. An instance must not be copied, because each destructor frees its
// db.
struct Parsed
{
    Itdb_iTunesDB* db = nullptr;
    QString error;
    explicit Parsed(const QString& folder)
    {
        GError* gerror = nullptr;
        // The encoded path is a temporary that lives until the call returns, which is as long as
        // libgpod reads it.
        db = itdb_parse(QFile::encodeName(folder).constData(), &gerror);
        if (gerror)
            error = QString::fromUtf8(gerror->message);
        // Does nothing for a null error, so the successful path needs no branch of its own.
        g_clear_error(&gerror);
    }
    ~Parsed()
    {
        if (db)
            itdb_free(db);
    }
    Itdb_IpodGeneration generation() const
    {
        // The info belongs to libgpod's own table and is not freed here.
        const Itdb_IpodInfo* info = itdb_device_get_ipod_info(db->device);
        return info ? info->ipod_generation : ITDB_IPOD_GENERATION_UNKNOWN;
    }
    QString sysInfo(const char* key) const
    {
        // libgpod returns an allocated string, or null for a key it does not have. fromUtf8()
        // turns null into an empty string and g_free() accepts null, so a missing key reads as
        // empty text.
        gchar* value = itdb_device_get_sysinfo(db->device, key);
        const QString text = QString::fromUtf8(value);
        g_free(value);
        return text;
    }
    // Writes the database back to the folder it was parsed from. message is set only when libgpod
    // reports an error, so callers pass in an empty string.
    bool write(QString* message) const
    {
        GError* gerror = nullptr;
        const bool ok = itdb_write(db, &gerror);
        if (gerror)
            *message = QString::fromUtf8(gerror->message);
        g_clear_error(&gerror);
        return ok;
    }
};

}  // namespace

class TestVirtualDevice : public QObject
{
    Q_OBJECT

private slots:
    void models_data();
    void models();
    void checksumModelWithoutGuid_data();
    void checksumModelWithoutGuid();
    void refusesBadOptions_data();
    void refusesBadOptions();
    void refusesNonEmptyFolder();
    void failureLeavesFolderEmpty();
    void modelNames();
};

void TestVirtualDevice::models_data()
{
    // The generation travels as int so that libgpod's C enum needs no meta type. guidLength leaves
    // out the two leading characters that models() subtracts: 16 stands for a value of 18
    // characters, and 0 for no value at all.
    QTest::addColumn<vdevice::Model>("model");
    QTest::addColumn<int>("generation");
    QTest::addColumn<int>("guidLength");
    QTest::addColumn<bool>("cameraFolders");
    QTest::newRow("video") << vdevice::Model::IPodVideo << int(ITDB_IPOD_GENERATION_VIDEO_2) << 16 << false;
    QTest::newRow("nano 2G") << vdevice::Model::IPodNano2G << int(ITDB_IPOD_GENERATION_NANO_2) << 16 << false;
    QTest::newRow("classic") << vdevice::Model::IPodClassic << int(ITDB_IPOD_GENERATION_CLASSIC_1) << 16 << false;
    // The one row with a 40-digit id and with the camera folders.
    QTest::newRow("touch") << vdevice::Model::IPodTouch << int(ITDB_IPOD_GENERATION_TOUCH_2) << 40 << true;
    QTest::newRow("shuffle 1G") << vdevice::Model::IPodShuffle1G << int(ITDB_IPOD_GENERATION_SHUFFLE_1) << 16 << false;
    QTest::newRow("shuffle 2G") << vdevice::Model::IPodShuffle2G << int(ITDB_IPOD_GENERATION_SHUFFLE_2) << 16 << false;
    QTest::newRow("unknown") << vdevice::Model::IPodUnknown << int(ITDB_IPOD_GENERATION_UNKNOWN) << 0 << false;
}

void TestVirtualDevice::models()
{
    QFETCH(vdevice::Model, model);
    QFETCH(int, generation);
    QFETCH(int, guidLength);
    QFETCH(bool, cameraFolders);
    QTemporaryDir dir;
    // The subfolder does not exist yet, so createSkeleton() has to make it.
    const QString folder = dir.filePath("dev");
    vdevice::Options options;
    options.model = model;
    options.name = QStringLiteral("Kai's Pod");
    options.serial = QStringLiteral("HL123456789");
    QString error;
    QVERIFY2(vdevice::createSkeleton(folder, options, &error), qPrintable(error));

    const Parsed parsed(folder);
    QVERIFY2(parsed.db, qPrintable(parsed.error));
    QCOMPARE(int(parsed.generation()), generation);
    QCOMPARE(g_list_length(parsed.db->tracks), 0u);
    // The master playlist carries the device's name, which is why the name is looked up here.
    Itdb_Playlist* master = itdb_playlist_mpl(parsed.db);
    QVERIFY(master);
    QCOMPARE(QString::fromUtf8(master->name), QStringLiteral("Kai's Pod"));
    QCOMPARE(parsed.sysInfo("pszSerialNumber"), QStringLiteral("HL123456789"));
    const QString guid = parsed.sysInfo("FirewireGuid");
    // An absent value is mapped to 0 first; subtracting the prefix from an empty string would give
    // -2.
    QCOMPARE(guid.isEmpty() ? 0 : guid.size() - 2, guidLength);

    const QDir root(folder);
    QVERIFY(root.exists("iPod_Control/Music/F00"));
    QVERIFY(root.exists("iPod_Control/Artwork"));
    QVERIFY(root.exists("Photos"));
    QCOMPARE(root.exists("DCIM/100APPLE"), cameraFolders);
    QCOMPARE(root.exists("Recordings"), cameraFolders);

    // A known model is signed again by libgpod; the folder stays a device after the write.
    QString message;
    QVERIFY2(parsed.write(&message), qPrintable(message));
    // Parsed anew from disk, since the first object still holds the state it had in memory before
    // the write.
    const Parsed again(folder);
    QVERIFY2(again.db, qPrintable(again.error));
    QCOMPARE(int(again.generation()), generation);
}

void TestVirtualDevice::checksumModelWithoutGuid_data()
{
    QTest::addColumn<vdevice::Model>("model");
    QTest::newRow("classic") << vdevice::Model::IPodClassic;
    QTest::newRow("touch") << vdevice::Model::IPodTouch;
}

void TestVirtualDevice::checksumModelWithoutGuid()
{
    // Readable, identified, but libgpod can no longer sign a database for it.
    QFETCH(vdevice::Model, model);
    QTemporaryDir dir;
    vdevice::Options options;
    options.model = model;
    // The only option that differs from a normal skeleton, so the failed write further down can be
    // traced to it.
    options.firewireGuid = false;
    QString error;
    QVERIFY2(vdevice::createSkeleton(dir.path(), options, &error), qPrintable(error));
    const Parsed parsed(dir.path());
    QVERIFY2(parsed.db, qPrintable(parsed.error));
    // Losing the guid must not cost the identification, only the ability to write.
    QVERIFY(parsed.generation() != ITDB_IPOD_GENERATION_UNKNOWN);
    QVERIFY(parsed.sysInfo("FirewireGuid").isEmpty());
    QString message;
    QVERIFY(!parsed.write(&message));
    QVERIFY(!message.isEmpty());
}

void TestVirtualDevice::refusesBadOptions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("serial");
    QTest::newRow("blank name") << "  " << QString();
    // Written out unchecked, the line break would end the serial after HL1 and add a second entry
    // that names another model.
    QTest::newRow("serial adding a SysInfo line") << "Pod"
                                                  << "HL1\nModelNumStr: xB029";
    QTest::newRow("serial with a colon") << "Pod"
                                         << "HL:1";
}

void TestVirtualDevice::refusesBadOptions()
{
    QFETCH(QString, name);
    QFETCH(QString, serial);
    QTemporaryDir dir;
    vdevice::Options options;
    options.model = vdevice::Model::IPodVideo;
    options.name = name;
    options.serial = serial;
    QString error;
    QVERIFY(!vdevice::createSkeleton(dir.filePath("dev"), options, &error));
    QVERIFY(!error.isEmpty());
    // A refusal must leave nothing behind, not even the folder itself.
    QVERIFY(!QFileInfo::exists(dir.filePath("dev")));
}

void TestVirtualDevice::refusesNonEmptyFolder()
{
    QTemporaryDir dir;
    QFile keep(dir.filePath("notes.txt"));
    QVERIFY(keep.open(QIODevice::WriteOnly));
    keep.write("mine");
    keep.close();
    QString error;
    // Default options, so the file already in the folder is the only ground for a refusal.
    QVERIFY(!vdevice::createSkeleton(dir.path(), {}, &error));
    QVERIFY(!error.isEmpty());
    // The listing must hold the user's file alone: nothing added and nothing removed.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList {"notes.txt"});
}

void TestVirtualDevice::failureLeavesFolderEmpty()
{
    QTemporaryDir dir;
    // A regular file in the place of a parent folder makes the path impossible to create, for root
    // as well.
    QFile blocker(dir.filePath("file"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QString error;
    QVERIFY(!vdevice::createSkeleton(dir.filePath("file/dev"), {}, &error));
    QVERIFY(!error.isEmpty());

    // An empty folder the device cannot be written into stays empty.
    if (geteuid() == 0)
        QSKIP("permissions do not bind root");
    const QString locked = dir.filePath("locked");
    QVERIFY(QDir().mkpath(locked));
    // Readable and searchable but not writable: the folder can be listed, yet nothing can be
    // created in it.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
    error.clear();
    QVERIFY(!vdevice::createSkeleton(locked, {}, &error));
    QVERIFY(!error.isEmpty());
    // Write permission comes back so that the temporary folder can be removed even if something
    // was left inside.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(QDir(locked).isEmpty());
}

void TestVirtualDevice::modelNames()
{
    // Starts with a value that no lookup below expects, so a call that succeeds without setting
    // model is noticed.
    vdevice::Model model = vdevice::Model::IPodUnknown;
    QVERIFY(vdevice::modelFromName("nano2g", &model));
    QCOMPARE(model, vdevice::Model::IPodNano2G);
    // The capital letter shows that names are matched without regard to case.
    QVERIFY(vdevice::modelFromName("Touch", &model));
    QCOMPARE(model, vdevice::Model::IPodTouch);
    // There are two shuffle generations, so the bare word picks neither and is refused.
    QVERIFY(!vdevice::modelFromName("shuffle", &model));
    QCOMPARE(vdevice::modelNumber(vdevice::Model::IPodVideo), QStringLiteral("xA450"));
    QVERIFY(vdevice::modelNumber(vdevice::Model::IPodUnknown).isEmpty());
}

// Needs no display: the test runs on a QCoreApplication.
QTEST_GUILESS_MAIN(TestVirtualDevice)
#include "test_virtualdevice.moc"
