/*
 * Checks the path, folder and optical drive helpers of ZuFileUtils on Linux. The folder tests use
 * temporary folders and the mount parser gets a fixed table, so their results do not depend on the
 * machine. The drive test instead reads /dev and adjusts its expectations to the drives it finds.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

#include "zufileutils.h"

class TestFileUtils : public QObject
{
    Q_OBJECT

private slots:
    void osLikePath_data();
    void osLikePath();
    void writableFolder();
    void notWritable_data();
    void notWritable();
    void readOnlyFolder();
    void mountTableParsing();
    void drivesOfThisMachine();
};

// Each row expects its input back unchanged. A backslash is a legal file name character on Linux,
// so turning it into a slash would name a different file.
void TestFileUtils::osLikePath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "/home/user/Music"
                           << "/home/user/Music";
    QTest::newRow("backslashes stay text") << "a\\b"
                                           << "a\\b";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("relative") << "Harborline/Backup"
                              << "Harborline/Backup";
}

void TestFileUtils::osLikePath()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(ZuFileUtils::makeOSLikePath(path), expected);
}

// The listing asks for hidden entries too, so a left-over dot file would also fail the test.
void TestFileUtils::writableFolder()
{
    QTemporaryDir dir;
    QVERIFY(ZuFileUtils::isFolderPathWritable(dir.path()));
    // The probe leaves nothing behind.
    QVERIFY(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

void TestFileUtils::notWritable_data()
{
    // Static because the rows carry nothing but path strings: the folder must still exist when
    // notWritable() runs after this function has returned.
    static QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("plain.txt"));
    QFile out(file);
    out.open(QIODevice::WriteOnly);
    out.write("x");
    QTest::addColumn<QString>("folder");
    QTest::newRow("empty path") << QString();
    QTest::newRow("missing folder") << dir.filePath(QStringLiteral("absent/deeper"));
    QTest::newRow("a file") << file;
    // A path that continues through a regular file can never be a folder.
    QTest::newRow("under a file") << file + QStringLiteral("/sub");
}

void TestFileUtils::notWritable()
{
    QFETCH(QString, folder);
    QVERIFY(!ZuFileUtils::isFolderPathWritable(folder));
}

void TestFileUtils::readOnlyFolder()
{
    if (::geteuid() == 0)
        QSKIP("root writes into read-only folders; the other cases cover false answers");
    QTemporaryDir dir;
    // Read and execute remain, so the folder can be listed and entered; creating an entry is what
    // must fail.
    QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    QVERIFY(!ZuFileUtils::isFolderPathWritable(dir.path()));
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// Two of the six lines count, and they come back in table order: sr1 before sr0. The loop0 line is
// dropped although it is iso9660, so the device name decides and not the file system. Mount tables
// write a space as the octal escape \040, which must be decoded to give "Holiday Trip".
void TestFileUtils::mountTableParsing()
{
    const QString table = QStringLiteral("sysfs /sys sysfs rw 0 0\n"
                                         "/dev/sda1 / ext4 rw,relatime 0 0\n"
                                         "/dev/sr1 /media/user/Holiday\\040Trip udf ro,nosuid 0 0\n"
                                         "/dev/loop0 /mnt/image iso9660 ro 0 0\n"
                                         "/dev/sr0 /media/user/DATA iso9660 ro 0 0\n"
                                         "broken line\n");
    const auto mounts = ZuFileUtils::parseOpticalMounts(table);
    QCOMPARE(mounts.size(), 2);
    QCOMPARE(mounts.at(0).first, QStringLiteral("/dev/sr1"));
    QCOMPARE(mounts.at(0).second, QStringLiteral("/media/user/Holiday Trip"));
    QCOMPARE(mounts.at(1).first, QStringLiteral("/dev/sr0"));
    QVERIFY(ZuFileUtils::isOpticalDriveNode(QStringLiteral("/dev/sr12")));
    QVERIFY(!ZuFileUtils::isOpticalDriveNode(QStringLiteral("/dev/sda")));
    // At least one digit has to follow sr.
    QVERIFY(!ZuFileUtils::isOpticalDriveNode(QStringLiteral("/dev/sr")));
}

void TestFileUtils::drivesOfThisMachine()
{
    // Whatever this machine has, the answers agree with /dev.
    QStringList expected = QDir(QStringLiteral("/dev")).entryList({QStringLiteral("sr[0-9]*")}, QDir::System);
    // Sorts by number, since as text sr10 would come before sr2. mid(2) cuts off "sr", so this
    // must happen before the /dev/ prefix is added.
    std::sort(expected.begin(), expected.end(),
              [](const QString& a, const QString& b) { return a.mid(2).toInt() < b.mid(2).toInt(); });
    for (QString& node : expected)
        node.prepend(QStringLiteral("/dev/"));
    QCOMPARE(ZuFileUtils::getCDDrivers(), expected);

    // An ordinary folder stands for a path that is no drive: the answers must be false, 0 or
    // empty.
    const QString home = QDir::tempPath();
    QVERIFY(!ZuFileUtils::isCDDriver(home));
    QCOMPARE(ZuFileUtils::getDeviceIDFromChar(home), 0u);
    QVERIFY(ZuFileUtils::getCDVolumeName(home).isEmpty());
    QVERIFY(!ZuFileUtils::isDVDDiscInDriver(home));
    QVERIFY(!ZuFileUtils::isBDDiscInDriver(home));
    if (expected.isEmpty()) {
        // No drive: a drive name answers no disc and the id of nothing.
        QVERIFY(!ZuFileUtils::isDVDDiscInDriver(QStringLiteral("/dev/sr0")));
        QVERIFY(!ZuFileUtils::isBDDiscInDriver(QStringLiteral("/dev/sr0")));
        QCOMPARE(ZuFileUtils::getDeviceIDFromChar(QStringLiteral("/dev/sr0")), 0u);
        QVERIFY(ZuFileUtils::getCDVolumeName(QStringLiteral("/dev/sr0")).isEmpty());
    } else {
        // With a drive present, the disc checks are left out because their answers depend on
        // whether a disc is inserted.
        QVERIFY(ZuFileUtils::isCDDriver(expected.first()));
        QVERIFY(ZuFileUtils::getDeviceIDFromChar(expected.first()) != 0u);
    }
}

QTEST_GUILESS_MAIN(TestFileUtils)
#include "test_fileutils.moc"
