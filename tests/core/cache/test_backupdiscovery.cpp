/*
 * Checks how the device tree finds phone backups on disk and lists them under an SMS and a
 * Contacts group. A test builds a folder tree, points currentPreferences.backupDirectory at it,
 * and then appends a BackupDevice to a DeviceItemModel, which starts a discovery in the
 * background. Its end is told by backupDiscoveryDone, and the rows are read after that. The
 * preference and ProductType are globals that outlive a test, so both have to be set before the
 * device is appended.
 */
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "core/devices/backupdevice.h"
#include "core/devices/deviceitem.h"
#include "core/devices/deviceitemmodel.h"
#include "core/devices/findbackupfilesthread.h"
#include "core/library/backupplaylist.h"
#include "core/settings/preferencevalues.h"
#include "core/settings/productswitches.h"
#include "phonebackupfixture.h"

namespace {

// Lays out root/group/name with one database file inside; an empty database name leaves the folder
// bare. A failed QVERIFY here marks the test as failed but returns from this helper alone, so the
// caller runs on.
void makeBackup(const QString& root, const QString& group, const QString& name, const QString& database)
{
    const QString folder = root + QLatin1Char('/') + group + QLatin1Char('/') + name;
    QVERIFY(QDir().mkpath(folder));
    if (database.isEmpty())
        return;
    // The content follows the file name and not the group, which lets a test put a contacts
    // database into the SMS group.
    const QString kind = database == QLatin1String("sms.db") ? QStringLiteral("sms") : QStringLiteral("contacts");
    QVERIFY(writePhoneBackupFile(folder + QLatin1Char('/') + database, kind));
}

// "kind:text" for every row below the group rows, groups in tree order.
QStringList describe(DeviceItem* backupRow)
{
    // Flattening the two levels into strings lets one comparison check group order, row order,
    // types and names: a group with one backup gives "group 29", "24:A:1".
    QStringList rows;
    for (int g = 0; g < backupRow->rowCount(); ++g) {
        QStandardItem* group = backupRow->child(g);
        rows << QStringLiteral("group %1").arg(deviceItemKind(group));
        for (int i = 0; i < group->rowCount(); ++i) {
            auto* row = static_cast<DeviceItem*>(group->child(i));
            rows << QStringLiteral("%1:%2").arg(row->playlist()->type()).arg(row->playlist()->displayName());
        }
    }
    return rows;
}

}  // namespace

class TestBackupDiscovery : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Numbers the roots, since the tests share m_dir and a backup left by one must not show up in
    // the next.
    int m_roots = 0;

    QString newRoot()
    {
        const QString root = m_dir.filePath(QStringLiteral("backup%1").arg(++m_roots));
        QDir().mkpath(root);
        return root;
    }

    // Rebuilds the device's row and waits for the discovery to end, false after 10 s. Callers have
    // just appended the device, so this rebuild replaces a discovery that may still be running.
    static bool discover(DeviceItemModel& model, BackupDevice& device)
    {
        QSignalSpy done(&model, &DeviceItemModel::backupDiscoveryDone);
        model.rebuildDevice(model.deviceRow(&device));
        // The count is looked at first because wait() reports new signals alone and would time out
        // on one emitted during the rebuild itself.
        return done.count() > 0 || done.wait(10000);
    }

private slots:
    // Runs before every data row, so the 8 set by one row of the listing test does not change the
    // group order in later tests.
    void init() { ProductType = 0; }

    void displayName_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("shown");
        QTest::newRow("time") << "Home 01-02-2013 10_00_00"
                              << "Home 01-02-2013 10:00:00";
        QTest::newRow("one underscore") << "a_b"
                                        << "a:b";
        // At most the last two underscores turn into colons, those of the time at the end; earlier
        // ones belong to the name. With three, "x_y_z_w" keeps the first and gives "x_y:z:w".
        QTest::newRow("three underscores") << "x_y_z_w"
                                           << "x_y:z:w";
        QTest::newRow("none") << "plain"
                              << "plain";
    }

    void displayName()
    {
        QFETCH(QString, folder);
        QFETCH(QString, shown);
        QCOMPARE(FindBackupFilesThread::backupDisplayName(folder), shown);
    }

    // Both rows expect the same two backups; the product type changes just which group comes
    // first.
    void listsBackupsWithTheirDatabaseOnly_data()
    {
        QTest::addColumn<int>("productType");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("SMS first") << 0
                                   << QStringList(
                                          {QStringLiteral("group 29"), QStringLiteral("24:Home 01-02-2013 10:00:00"),
                                           QStringLiteral("group 30"), QStringLiteral("25:Work 03-04-2014 11:12:13")});
        QTest::newRow("product 8: Contacts first")
            << 8
            << QStringList({QStringLiteral("group 30"), QStringLiteral("25:Work 03-04-2014 11:12:13"),
                            QStringLiteral("group 29"), QStringLiteral("24:Home 01-02-2013 10:00:00")});
    }

    void listsBackupsWithTheirDatabaseOnly()
    {
        QFETCH(int, productType);
        QFETCH(QStringList, rows);
        ProductType = productType;
        // Of the five entries made under SMS one has a proper sms.db file, so one row is expected
        // there, and one under Contacts.
        const QString root = newRoot();
        makeBackup(root, QStringLiteral("SMS"), QStringLiteral("Home 01-02-2013 10_00_00"), QStringLiteral("sms.db"));
        makeBackup(root, QStringLiteral("SMS"), QStringLiteral("No Database 01-01-2013 00_00_00"), QString());
        // The wrong database for the group, a plain file and a database that is a folder: junk, skipped.
        makeBackup(root, QStringLiteral("SMS"), QStringLiteral("Wrong 01-01-2013 00_00_00"),
                   QStringLiteral("addressbook.db"));
        QFile junk(root + QStringLiteral("/SMS/junk.txt"));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.close();
        QVERIFY(QDir().mkpath(root + QStringLiteral("/SMS/Folder 01-01-2013 00_00_00/sms.db")));
        makeBackup(root, QStringLiteral("Contacts"), QStringLiteral("Work 03-04-2014 11_12_13"),
                   QStringLiteral("addressbook.db"));
        currentPreferences.backupDirectory = root;

        BackupDevice device;
        DeviceItemModel model;
        // The spy exists before appendDevice, which starts the discovery without any explicit
        // rebuild.
        QSignalSpy done(&model, &DeviceItemModel::backupDiscoveryDone);
        model.appendDevice(&device);
        QVERIFY(done.wait(10000));
        QCOMPARE(describe(model.deviceRow(&device)), rows);
        // Backups found this way are reached through the tree rows; the device's own playlist list
        // stays empty.
        QVERIFY(device.playlists().isEmpty());
    }

    void missingRootGivesEmptyGroups()
    {
        // This path is not created. The discovery must still report its end, and both group rows
        // must be there without children.
        currentPreferences.backupDirectory = m_dir.filePath(QStringLiteral("absent"));
        BackupDevice device;
        DeviceItemModel model;
        model.appendDevice(&device);
        QVERIFY(discover(model, device));
        QCOMPARE(describe(model.deviceRow(&device)),
                 QStringList({QStringLiteral("group 29"), QStringLiteral("group 30")}));
    }

    // Only the last of several quick rebuilds fills the tree, once.
    void supersededDiscoveryIsDropped()
    {
        const QString root = newRoot();
        makeBackup(root, QStringLiteral("SMS"), QStringLiteral("A_1"), QStringLiteral("sms.db"));
        currentPreferences.backupDirectory = root;
        BackupDevice device;
        DeviceItemModel model;
        QSignalSpy done(&model, &DeviceItemModel::backupDiscoveryDone);
        model.appendDevice(&device);
        // Together with the one from appendDevice this makes three discoveries started before the
        // event loop runs again.
        model.rebuildDevice(model.deviceRow(&device));
        model.rebuildDevice(model.deviceRow(&device));
        QVERIFY(done.wait(10000));
        // Gives a superseded discovery time to report late, which would raise the count to 2.
        QTest::qWait(50);
        QCOMPARE(done.count(), 1);
        QCOMPARE(describe(model.deviceRow(&device)),
                 QStringList({QStringLiteral("group 29"), QStringLiteral("24:A:1"), QStringLiteral("group 30")}));
    }

    void deletingABackupKeepsTheOtherIds()
    {
        const QString root = newRoot();
        for (const QString& name :
             {QStringLiteral("One 01-01-2013 01_00_00"), QStringLiteral("Two 01-01-2013 02_00_00"),
              QStringLiteral("Three 01-01-2013 03_00_00")})
            makeBackup(root, QStringLiteral("SMS"), name, QStringLiteral("sms.db"));
        currentPreferences.backupDirectory = root;
        BackupDevice device;
        DeviceItemModel model;
        model.appendDevice(&device);
        QVERIFY(discover(model, device));
        QStandardItem* group = model.deviceRow(&device)->child(0);
        QCOMPARE(group->rowCount(), 3);
        // Ids are kept by path, because the rediscovery may bring other playlist objects and
        // shifts the rows.
        QMap<QString, qint64> ids;
        BackupPlaylist* doomed = nullptr;
        for (int i = 0; i < group->rowCount(); ++i) {
            auto* list = qobject_cast<BackupPlaylist*>(static_cast<DeviceItem*>(group->child(i))->playlist());
            QVERIFY(list);
            ids.insert(list->path(), list->id());
            if (list->displayName().startsWith(QLatin1String("Two")))
                doomed = list;
        }
        QCOMPARE(QSet<qint64>(ids.begin(), ids.end()).size(), 3);
        // Copied while the playlist is known to be alive, since it is not to be touched after its
        // removal.
        const QString doomedPath = doomed->path();

        QVERIFY(!device.removePlaylist(nullptr, 0));
        QVERIFY(device.removePlaylist(doomed, 0));
        QVERIFY(!QFileInfo::exists(doomedPath));
        QVERIFY(discover(model, device));
        group = model.deviceRow(&device)->child(0);
        QCOMPARE(group->rowCount(), 2);
        for (int i = 0; i < group->rowCount(); ++i) {
            auto* list = qobject_cast<BackupPlaylist*>(static_cast<DeviceItem*>(group->child(i))->playlist());
            // Ids must not depend on the position: if they were row numbers, removing the second
            // of three backups would turn the third one's 3 into 2.
            QCOMPARE(list->id(), ids.value(list->path()));
        }
    }
};

QTEST_MAIN(TestBackupDiscovery)
#include "test_backupdiscovery.moc"
