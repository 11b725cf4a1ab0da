/*
 * Runs the file helpers and the stored picker settings against real files, links and folders.
 * QTest calls init before every test function, so each starts in an empty temporary folder whose
 * resolved path is kept in m_root. The tests build a small tree with touch and QFile::link, call
 * one helper, then compare full paths as strings or look at what is left on disk. The two settings
 * tests first point ZuSettings at a file in that folder, and only then read or write through
 * OptionDialog.
 */
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include "zusettings.h"

#include "core/services/sharedhelpers.h"
#include "core/settings/productswitches.h"
#include "tasks/model/importpickers.h"
#include "videopages/optiondialog.h"

// The helpers that work on real files and folders, and the remembered places
// of the pickers.
class TestHelperFiles : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void uniquePathSkipsTakenNames();
    void scanMissingFolderLeavesTheList();
    void scanOrdersFilesBeforeSubFolders();
    void scanSurvivesLinkLoops();
    void folderImportKeepsWhatTheNodeTakes();

    void removesATreeWithHiddenEntries();
    void removalNeverFollowsLinks();
    void removalKeepsEmptyParents();
    void removalOfFileAndOfNothing();

    void pickerPlacesAreStoredSettings();
    void convertThreadsFollowTheAffinityMask();

private:
    QString path(const QString& relative) const { return m_root + QLatin1Char('/') + relative; }
    void touch(const QString& relative);

    // Replacing the pointer in init destroys the previous QTemporaryDir, which deletes that test's
    // folder with everything in it.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_root;
};

void TestHelperFiles::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The system's temporary folder can itself sit behind a link. Resolving it here keeps expected
    // paths equal, as strings, to those of a helper that returns resolved paths.
    m_root = QDir(m_dir->path()).canonicalPath();
}

// Creates the parent folders as needed, so a test can name a deep path directly. When the open
// fails, QVERIFY records the failure but returns only from touch; the calling test goes on.
void TestHelperFiles::touch(const QString& relative)
{
    const QString file = path(relative);
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x");
}

void TestHelperFiles::uniquePathSkipsTakenNames()
{
    touch(QStringLiteral("song.mp3"));
    touch(QStringLiteral("song_0.mp3"));
    // Numbering starts at 0, so with song.mp3 and song_0.mp3 both present the first free name is
    // song_1.mp3. A name that is free comes back unchanged.
    QCOMPARE(makeUniqueFilePath(path(QStringLiteral("song.mp3"))), path(QStringLiteral("song_1.mp3")));
    QCOMPARE(makeUniqueFilePath(path(QStringLiteral("free.mp3"))), path(QStringLiteral("free.mp3")));

    touch(QStringLiteral("notes"));
    // A name without a suffix still gets the dot that would precede one, hence the trailing dot in
    // notes_0.
    QCOMPARE(makeUniqueFilePath(path(QStringLiteral("notes"))), path(QStringLiteral("notes_0.")));

    touch(QStringLiteral("archive.tar.gz"));
    // The number goes before the last dot only: archive.tar is the base and gz the suffix.
    QCOMPARE(makeUniqueFilePath(path(QStringLiteral("archive.tar.gz"))), path(QStringLiteral("archive.tar_0.gz")));

    // A dangling link is taken: writing through it would create its target.
    touch(QStringLiteral("card.vcf"));
    // QFile::exists follows links and reports false for this one, so card_0.vcf is seen as taken
    // only if the link itself is looked at.
    QVERIFY(QFile::link(path(QStringLiteral("nowhere/target.vcf")), path(QStringLiteral("card_0.vcf"))));
    QCOMPARE(makeUniqueFilePath(path(QStringLiteral("card.vcf"))), path(QStringLiteral("card_1.vcf")));
}

void TestHelperFiles::scanMissingFolderLeavesTheList()
{
    // The list already holds an entry, to show that a scan returning false neither clears nor
    // extends it. A missing folder, an empty path and a plain file all count as failures.
    QStringList files {QStringLiteral("kept")};
    QVERIFY(!scanFolderFiles(path(QStringLiteral("missing")), files));
    QVERIFY(!scanFolderFiles(QString(), files));
    touch(QStringLiteral("plain.mp3"));
    QVERIFY(!scanFolderFiles(path(QStringLiteral("plain.mp3")), files));
    QCOMPARE(files, QStringList {QStringLiteral("kept")});
}

void TestHelperFiles::scanOrdersFilesBeforeSubFolders()
{
    // Created out of order on purpose. In every folder the sorted files come first, then the
    // sub-folders by name, so m/c.m4a precedes m/deep/x.jpg. Hidden files and the contents of
    // hidden folders are left out, and results are appended after the entry already in the list.
    for (const char* file :
         {"b.mp3", "a.mp3", "z/2.mp3", "z/1.mp3", "m/deep/x.jpg", "m/c.m4a", ".hidden.mp3", ".cache/skipped.mp3"})
        touch(QString::fromLatin1(file));

    QStringList files {QStringLiteral("kept")};
    QVERIFY(scanFolderFiles(m_root, files));
    const QStringList expected {
        QStringLiteral("kept"),          path(QStringLiteral("a.mp3")),        path(QStringLiteral("b.mp3")),
        path(QStringLiteral("m/c.m4a")), path(QStringLiteral("m/deep/x.jpg")), path(QStringLiteral("z/1.mp3")),
        path(QStringLiteral("z/2.mp3"))};
    QCOMPARE(files, expected);
}

void TestHelperFiles::scanSurvivesLinkLoops()
{
    touch(QStringLiteral("music/one.mp3"));
    touch(QStringLiteral("music/sub/two.mp3"));
    // One link leads back to the scanned folder, the other to the folder that holds it. Following
    // them without a check would descend forever or list files again; each file must appear once.
    QVERIFY(QFile::link(path(QStringLiteral("music")), path(QStringLiteral("music/sub/back"))));
    QVERIFY(QFile::link(path(QStringLiteral("music/sub")), path(QStringLiteral("music/sub/self"))));

    QStringList files;
    QVERIFY(scanFolderFiles(path(QStringLiteral("music")), files));
    QCOMPARE(files, (QStringList {path(QStringLiteral("music/one.mp3")), path(QStringLiteral("music/sub/two.mp3"))}));
}

void TestHelperFiles::folderImportKeepsWhatTheNodeTakes()
{
    // One tree serves all the calls below. The upper-case suffixes show that case is ignored, and
    // f.txt is taken by none of the nodes.
    for (const char* file : {"a.MP3", "b.mp4", "c.jpg", "d.csv", "e.vcf", "f.txt", "sub/g.flac", "sub/h.VCF"})
        touch(QString::fromLatin1(file));
    // ProductType is a global that init does not reset, so its value is put back at the end for
    // the tests that follow.
    const int previous = ProductType;
    ProductType = 0;

    // Contacts take only card files, whatever the device.
    QCOMPARE(importFilesOfFolder(m_root, 38, 26),
             (QStringList {path(QStringLiteral("d.csv")), path(QStringLiteral("e.vcf")),
                           path(QStringLiteral("sub/h.VCF"))}));
    // A shuffle (model 9) takes audio only.
    QCOMPARE(importFilesOfFolder(m_root, 4, 9),
             (QStringList {path(QStringLiteral("a.MP3")), path(QStringLiteral("sub/g.flac"))}));
    // A custom playlist on a video-capable device.
    QCOMPARE(importFilesOfFolder(m_root, 12, 18),
             (QStringList {path(QStringLiteral("a.MP3")), path(QStringLiteral("b.mp4")), path(QStringLiteral("c.jpg")),
                           path(QStringLiteral("sub/g.flac"))}));
    QVERIFY(importFilesOfFolder(path(QStringLiteral("missing")), 4, 9).isEmpty());
    ProductType = previous;
}

void TestHelperFiles::removesATreeWithHiddenEntries()
{
    // QDir listings omit hidden entries unless asked for them. One left behind would keep its
    // folder from being removed, and backup would survive.
    for (const char* file : {"backup/a.plist", "backup/.hidden", "backup/.dir/x", "backup/sub/deeper/y"})
        touch(QString::fromLatin1(file));
    removeRecursively(QFileInfo(path(QStringLiteral("backup"))));
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("backup"))));
}

void TestHelperFiles::removalNeverFollowsLinks()
{
    touch(QStringLiteral("precious/keep.txt"));
    touch(QStringLiteral("backup/file"));
    // The targets lie outside backup, so descending through a link would delete keep.txt. All
    // three links, the dangling one included, must go themselves, or backup could not be removed.
    QVERIFY(QFile::link(path(QStringLiteral("precious")), path(QStringLiteral("backup/link-to-folder"))));
    QVERIFY(QFile::link(path(QStringLiteral("precious/keep.txt")), path(QStringLiteral("backup/link-to-file"))));
    QVERIFY(QFile::link(path(QStringLiteral("gone")), path(QStringLiteral("backup/dangling"))));
    removeRecursively(QFileInfo(path(QStringLiteral("backup"))));
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("backup"))));
    QVERIFY(QFile::exists(path(QStringLiteral("precious/keep.txt"))));

    // A link handed over itself goes; its target stays.
    QVERIFY(QFile::link(path(QStringLiteral("precious")), path(QStringLiteral("top-link"))));
    removeRecursively(QFileInfo(path(QStringLiteral("top-link"))));
    QVERIFY(!QFileInfo(path(QStringLiteral("top-link"))).isSymLink());
    QVERIFY(QFile::exists(path(QStringLiteral("precious/keep.txt"))));
}

void TestHelperFiles::removalKeepsEmptyParents()
{
    touch(QStringLiteral("Backups/outer/device-1/Manifest.plist"));
    // With a trailing slash QFileInfo::fileName is empty, yet the folder must still go. Its
    // parents are left empty and must stay, unlike with QDir::rmpath, which would remove them too.
    removeRecursively(QFileInfo(path(QStringLiteral("Backups/outer/device-1/"))));
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("Backups/outer/device-1"))));
    QVERIFY(QFileInfo(path(QStringLiteral("Backups/outer"))).isDir());
    QVERIFY(QFileInfo(path(QStringLiteral("Backups"))).isDir());
}

void TestHelperFiles::removalOfFileAndOfNothing()
{
    touch(QStringLiteral("one.txt"));
    removeRecursively(QFileInfo(path(QStringLiteral("one.txt"))));
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("one.txt"))));
    // A path that does not exist is a quiet no-op. The root is empty by now, as one.txt was its
    // only entry, and still has to remain.
    removeRecursively(QFileInfo(path(QStringLiteral("never-was"))));
    QVERIFY(QFileInfo(m_root).isDir());
}

void TestHelperFiles::pickerPlacesAreStoredSettings()
{
    const QString settingsFile = path(QStringLiteral("settings.ini"));
    // The redirect comes before the first read. The file does not exist yet, so both places start
    // out empty.
    ZuSettings::setSettingsFileForTesting(settingsFile);
    QCOMPARE(OptionDialog::lastVideoFilePath(), QString());
    QCOMPARE(OptionDialog::lastVideoFolder(), QString());

    OptionDialog::setLastVideoFilePath(QStringLiteral("/media/clips/a.mp4"));
    OptionDialog::setLastVideoFolder(QStringLiteral("/media/music"));
    QCOMPARE(OptionDialog::lastVideoFilePath(), QStringLiteral("/media/clips/a.mp4"));
    QCOMPARE(OptionDialog::lastVideoFolder(), QStringLiteral("/media/music"));

    // Reads the file by its literal keys. If a key were renamed, getter and setter would still
    // agree with each other, but places already stored would be lost; this catches it.
    const QSettings stored(settingsFile, QSettings::IniFormat);
    QCOMPARE(stored.value(QStringLiteral("Edit/LastVideoFilePath")).toString(), QStringLiteral("/media/clips/a.mp4"));
    QCOMPARE(stored.value(QStringLiteral("Edit/LastVideoFolder")).toString(), QStringLiteral("/media/music"));
}

// Bits at or above the processor count do not count; the result stays in 1..8.
void TestHelperFiles::convertThreadsFollowTheAffinityMask()
{
    ZuSettings::setSettingsFileForTesting(path(QStringLiteral("threads.ini")));
    const int processors = OptionDialog::processorCount();
    QVERIFY(processors > 0);
    // With no mask stored, the count is the number of processors, capped at 8.
    QCOMPARE(OptionDialog::convertThreadCount(), std::min(processors, 8));
    struct Case
    {
        QVariant mask;
        int threads;
    };
    // The lowest bit past the last processor. With 4 processors it is 16, so the mask below is 17,
    // of which only bit 0 counts, giving one thread. From 62 processors on it is 0, which keeps
    // the shift within a signed 64-bit value.
    const qint64 beyond = processors < 62 ? qint64(1) << processors : 0;
    // Zero and unreadable text fall back to the minimum of 1. Mask 3 sets two bits and gives 2, or
    // 1 on a single processor; -1 sets every bit and meets the cap of 8.
    const Case cases[] = {
        {0, 1},
        {QStringLiteral("not a number"), 1},
        {1, 1},
        {qint64(beyond | 1), 1},
        {3, std::min(processors, 2)},
        {-1, std::min(processors, 8)},
    };
    // The mask is changed between calls in the same process, so convertThreadCount has to read the
    // setting anew each time.
    for (const Case& c : cases) {
        ZuSettings::instance()->setApplicationParam(QStringLiteral("Conversion/CPUAffinity"), c.mask);
        QCOMPARE(OptionDialog::convertThreadCount(), c.threads);
    }
}

QTEST_GUILESS_MAIN(TestHelperFiles)
#include "test_helperfiles.moc"
