#include <QtTest>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtEndian>

#include <unistd.h>

#include <cstdio>

#include <gpod/itdb.h>

#include "device/unflushedfiles.h"
#include "device/writehooks.h"
#include "taskfixture.h"
#include "tasklist.h"
#include "tasks/pcfilewriter.h"
#include "transfer.h"
#include "transfertask.h"
#include "virtualdevice.h"

namespace {

using taskfixture::addImports;
using taskfixture::List;
using taskfixture::Listener;

int noReports(callback_st*)
{
    return 0;
}

quint32 readBe24(const QByteArray& bytes, int at)
{
    return (quint32(quint8(bytes.at(at))) << 16) | (quint32(quint8(bytes.at(at + 1))) << 8)
        | quint32(quint8(bytes.at(at + 2)));
}

// The files an iTunesSD names, in its order, read from its fixed layout: a header whose first
// three bytes count the entries and whose bytes 6..8 give its size, then entries of 558 bytes,
// each with its entry size first and the file's device path at byte 33 (UTF-16LE, 261 units).
QStringList shuffleFiles(const QString& path)
{
    QStringList files;
    const QByteArray bytes = taskfixture::readAll(path);
    if (bytes.size() < 18)
        return files;
    const int count = int(readBe24(bytes, 0));
    const int headerSize = int(readBe24(bytes, 6));
    for (int i = 0; i < count; ++i) {
        const int entry = headerSize + i * 558;
        if (entry + 558 > bytes.size() || readBe24(bytes, entry) != 558)
            return QStringList {QStringLiteral("damaged entry %1").arg(i)};
        // The path sits at an odd offset: its units are read byte by byte.
        const char* name = bytes.constData() + entry + 33;
        QString file;
        for (int c = 0; c < 261; ++c) {
            const quint16 unit = qFromLittleEndian<quint16>(name + 2 * c);
            if (!unit)
                break;
            file += QChar(unit);
        }
        files.append(file);
    }
    return files;
}

// Device paths ("/iPod_Control/Music/F00/ABCD.m4a") of the tracks a fresh parse of the database names.
QStringList databaseFiles(const QString& folder)
{
    QStringList files;
    GError* error = nullptr;
    Itdb_iTunesDB* db = itdb_parse(QFile::encodeName(folder).constData(), &error);
    if (!db) {
        g_clear_error(&error);
        return files;
    }
    for (GList* l = db->tracks; l; l = l->next)
        files.append(QString::fromUtf8(static_cast<Itdb_Track*>(l->data)->ipod_path)
                         .replace(QLatin1Char(':'), QLatin1Char('/')));
    itdb_free(db);
    return files;
}

// Every file under the device's music folders, hidden ones too, as device paths.
QStringList musicFiles(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder + QStringLiteral("/iPod_Control/Music"), QDir::Files | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next().mid(folder.size()));
    files.sort();
    return files;
}

// A name libgpod gives a database file it writes beside its place.
bool isTemporary(const QString& path)
{
    static const QRegularExpression temporary(QStringLiteral("DB\\.[A-Za-z0-9]{6}$"));
    return temporary.match(path).hasMatch();
}

// The files in the device's iTunes and Artwork folders, as device paths, with their bytes: the layer's
// backups aside, and those written beside their place aside unless temporaries is set.
QMap<QString, QByteArray> databaseFolders(const QString& folder, bool temporaries = false)
{
    QMap<QString, QByteArray> files;
    for (const char* name : {"/iPod_Control/iTunes", "/iPod_Control/Artwork"}) {
        QDirIterator it(folder + QLatin1String(name), QDir::Files | QDir::Hidden);
        while (it.hasNext()) {
            const QString path = it.next();
            if (!path.endsWith(QLatin1String(".harborline-backup")) && isTemporary(path) == temporaries)
                files.insert(path.mid(folder.size()), taskfixture::readAll(path));
        }
    }
    return files;
}

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// What the process writes on its standard output and error while it lives.
class TerminalCapture
{
public:
    TerminalCapture()
    {
        std::fflush(stdout);
        std::fflush(stderr);
        m_file.open();
        m_out = dup(STDOUT_FILENO);
        m_err = dup(STDERR_FILENO);
        dup2(m_file.handle(), STDOUT_FILENO);
        dup2(m_file.handle(), STDERR_FILENO);
    }
    ~TerminalCapture() { take(); }

    QByteArray take()
    {
        if (m_out >= 0) {
            std::fflush(stdout);
            std::fflush(stderr);
            dup2(m_out, STDOUT_FILENO);
            dup2(m_err, STDERR_FILENO);
            ::close(m_out);
            ::close(m_err);
            m_out = m_err = -1;
        }
        return taskfixture::readAll(m_file.fileName());
    }

private:
    QTemporaryFile m_file;
    int m_out = -1;
    int m_err = -1;
};

}  // namespace

class DeviceWritesTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    Listener m_listener;
    int m_devices = 0;
    int m_stagings = 0;

    // A new folder for the songs of one import into the device in folder.
    QString stagingFor(const QString& folder)
    {
        const QString staging = folder + QStringLiteral("-staging-%1").arg(++m_stagings);
        QDir().mkpath(staging);
        return staging;
    }

    // Starts the layer on a new device of the model in *folder.
    IIPod* openDevice(vdevice::Model model, QString* folder)
    {
        *folder = m_dir.filePath(QStringLiteral("device-%1").arg(++m_devices));
        vdevice::Options options;
        options.model = model;
        QString error;
        if (!vdevice::createSkeleton(*folder, options, &error)) {
            qWarning() << error;
            return nullptr;
        }
        return startOn(*folder);
    }

    // Starts the layer on the device in folder.
    IIPod* startOn(const QString& folder)
    {
        {
            QMutexLocker locker(&m_listener.mutex);
            m_listener.device = nullptr;
        }
        qputenv("TRANSFER_DEVICE_PATHS", QFile::encodeName(folder));
        Initialize_IPodBase(nullptr);
        GetIPodMedium()->addListener(&m_listener);
        if (!QTest::qWaitFor([this] { return m_listener.current() != nullptr; }, 10000))
            return nullptr;
        return m_listener.current();
    }

    // Runs imports into the device in folder to their end: of three new songs, unless the list holds
    // some already. False when the engine refuses the list or does not end.
    bool runImports(TransferTask* task, List* imports, IIPod* device, const QString& folder)
    {
        if (imports->head() == nullptr)
            addImports(imports, device, stagingFor(folder));
        return task->StartTask(imports->head(), &noReports, nullptr) == 0
            && QTest::qWaitFor([task] { return !task->isRunning(); }, 30000);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("cache"))));
        qputenv("LOG_PATH_TRANSFER", QFile::encodeName(m_dir.filePath(QStringLiteral("log"))));
    }

    void cleanup()
    {
        PcFileWriter::setBlockHook({});
        WriteHooks::setFlush({});
        WriteHooks::setReadBack({});
        Uninitialize_IPodBase();
    }

    // A source that changes while it is copied onto the device fails its item, with the reason, and
    // leaves no file there; the others are imported whole.
    void importOfAChangingSourceFails_data()
    {
        QTest::addColumn<bool>("shrink");
        QTest::newRow("source cut to a third") << true;
        QTest::newRow("source rewritten in place") << false;
    }

    void importOfAChangingSourceFails()
    {
        QFETCH(bool, shrink);
        QString folder;
        IIPod* device = openDevice(vdevice::Model::IPodVideo, &folder);
        QVERIFY(device);
        List imports;
        addImports(&imports, device, stagingFor(folder));
        const QString changing = QString::fromUtf8(imports.at(1)->source);
        PcFileWriter::setBlockHook([changing, shrink](const QString& source, const QString&) {
            QFile file(source);
            if (source != changing || !file.open(QIODevice::ReadWrite))
                return;
            if (shrink)
                file.resize(file.size() / 3);
            else
                file.write("rewritten");
        });
        TransferTask task;
        QVERIFY(runImports(&task, &imports, device, folder));
        QCOMPARE(imports.statuses(), (QList<int> {TaskItemSucceeded, TaskItemFailed, TaskItemSucceeded}));
        QVERIFY2(task.failureReason(imports.at(1)).contains(QStringLiteral("changed while it was copied")),
                 qPrintable(task.failureReason(imports.at(1))));
        const QStringList named = databaseFiles(folder);
        QCOMPARE(named.size(), 2);
        QCOMPARE(musicFiles(folder), sorted(named));
    }

    // libgpod can report a failed write after it renamed the new database into place (here: an
    // OTGPlaylistInfo it cannot remove) or before (the database's name taken by a folder). What the
    // device holds decides: the songs the database in place names keep their files and succeed, others
    // fail and their copies go; no entry is left without its file.
    void failedWriteDecidedByTheDevice_data()
    {
        QTest::addColumn<bool>("afterRename");
        QTest::newRow("failure after the rename") << true;
        QTest::newRow("failure before the rename") << false;
    }

    void failedWriteDecidedByTheDevice()
    {
        QFETCH(bool, afterRename);
        QString folder;
        IIPod* device = openDevice(vdevice::Model::IPodVideo, &folder);
        QVERIFY(device);
        const QString iTunes = folder + QStringLiteral("/iPod_Control/iTunes/");
        const QByteArray before = taskfixture::readAll(iTunes + QStringLiteral("iTunesDB"));
        if (afterRename) {
            QVERIFY(QDir().mkpath(iTunes + QStringLiteral("OTGPlaylistInfo/kept")));
        } else {
            QVERIFY(QFile::remove(iTunes + QStringLiteral("iTunesDB")));
            QVERIFY(QDir().mkpath(iTunes + QStringLiteral("iTunesDB/kept")));
        }
        List imports;
        TransferTask task;
        QVERIFY(runImports(&task, &imports, device, folder));
        const int outcome = afterRename ? TaskItemSucceeded : TaskItemFailed;
        QCOMPARE(imports.statuses(), (QList<int> {outcome, outcome, outcome}));
        if (!afterRename) {
            QVERIFY(QDir(iTunes + QStringLiteral("iTunesDB")).removeRecursively());
            QFile db(iTunes + QStringLiteral("iTunesDB"));
            QVERIFY(db.open(QIODevice::WriteOnly) && db.write(before) == before.size());
        }
        const QStringList named = databaseFiles(folder);
        QCOMPARE(named.size(), afterRename ? 3 : 0);
        QCOMPARE(musicFiles(folder), sorted(named));
    }

    // A device that cannot be read back after libgpod reported a failed write (here: its folder gone just
    // after the database was renamed into place, as when it is pulled out) leaves the imports' outcome
    // unknown, with the reason, never failed, and their files where they are; its next open reads what the
    // database in place holds, which names all of them.
    void unreadableDeviceLeavesTheOutcomeUnknown()
    {
        QString folder;
        IIPod* device = openDevice(vdevice::Model::IPodVideo, &folder);
        QVERIFY(device);
        const QString iTunes = folder + QStringLiteral("/iPod_Control/iTunes/");
        QVERIFY(QDir().mkpath(iTunes + QStringLiteral("OTGPlaylistInfo/kept")));
        const QString away = folder + QStringLiteral("-away");
        WriteHooks::setReadBack([folder, away] { QDir().rename(folder, away); });
        List imports;
        TransferTask task;
        QVERIFY(runImports(&task, &imports, device, folder));
        QCOMPARE(imports.statuses(), (QList<int> {TaskItemUnknown, TaskItemUnknown, TaskItemUnknown}));
        for (int i = 0; i < 3; ++i)
            QVERIFY2(task.failureReason(imports.at(i)).contains(QStringLiteral("unknown")),
                     qPrintable(task.failureReason(imports.at(i))));

        Uninitialize_IPodBase();
        QVERIFY(QDir().rename(away, folder));
        {
            QMutexLocker locker(&m_listener.mutex);
            m_listener.device = nullptr;
        }
        Initialize_IPodBase(nullptr);
        GetIPodMedium()->addListener(&m_listener);
        QVERIFY(QTest::qWaitFor([this] { return m_listener.current() != nullptr; }, 10000));
        int tracks = 0;
        for (objlist_st* n = m_listener.current()->mediaItems(); n; n = n->next)
            ++tracks;
        QCOMPARE(tracks, 3);
        const QStringList named = databaseFiles(folder);
        QCOMPARE(named.size(), 3);
        QCOMPARE(musicFiles(folder), sorted(named));
    }

    // libgpod's own words on a write of an iPhone that is not plugged in (its post-write hook looks for the
    // phone by its serial) and GLib's on libgpod's misuse go to the layer's log, not the terminal; without
    // a log they stay on the terminal.
    void libraryMessagesGoToTheLog_data()
    {
        QTest::addColumn<bool>("logged");
        QTest::newRow("with a log") << true;
        QTest::newRow("without a log") << false;
    }

    void libraryMessagesGoToTheLog()
    {
        QFETCH(bool, logged);
        const QString log = m_dir.filePath(QStringLiteral("log/transfer.log"));
        const QByteArray logBefore = taskfixture::readAll(log);
        if (!logged)
            qunsetenv("LOG_PATH_TRANSFER");
        // The device is made before the terminal is watched: making it writes a database too.
        const QString folder = m_dir.filePath(QStringLiteral("device-%1").arg(++m_devices));
        vdevice::Options options;
        options.model = vdevice::Model::IPhone;
        QString error;
        QVERIFY2(vdevice::createSkeleton(folder, options, &error), qPrintable(error));
        QByteArray terminal;
        {
            TerminalCapture capture;
            IIPod* device = startOn(folder);
            QVERIFY(device);
            List imports;
            TransferTask task;
            QVERIFY(runImports(&task, &imports, device, folder));
            QCOMPARE(imports.statuses(), (QList<int> {TaskItemSucceeded, TaskItemSucceeded, TaskItemSucceeded}));
            itdb_playlist_add(nullptr, nullptr, -1);
            terminal = capture.take();
        }
        qputenv("LOG_PATH_TRANSFER", QFile::encodeName(m_dir.filePath(QStringLiteral("log"))));
        const QByteArray written = taskfixture::readAll(log).mid(logBefore.size());
        const QByteArray hook = "[run_post_process_commands] ERROR: Could not find device with uuid";
        const QByteArray misuse = "assertion 'itdb' failed";
        if (logged) {
            QVERIFY2(!terminal.contains(hook) && !terminal.contains(misuse), terminal.constData());
            QVERIFY2(written.contains("libgpod: " + hook), written.constData());
            QVERIFY2(written.contains("libgpod: critical: itdb_playlist_add"), written.constData());
            QVERIFY2(written.contains(misuse), written.constData());
        } else {
            QVERIFY2(terminal.contains(hook) && terminal.contains(misuse), terminal.constData());
            QVERIFY(!written.contains(hook));
        }
    }

    // The songs are flushed while the database is made beside its place; it is renamed into place only once
    // they are on the disk, so until then a crash leaves the old database, whole. A flush that fails leaves
    // the database folders as they were and fails the imports.
    void databaseWaitsForTheSongs_data()
    {
        QTest::addColumn<bool>("flushFails");
        QTest::newRow("songs flushed") << false;
        QTest::newRow("a song cannot be flushed") << true;
    }

    void databaseWaitsForTheSongs()
    {
#ifndef ITDB_HAS_WRITE_GATE
        QSKIP("this libgpod renames the database as it writes it; the songs are flushed first");
#endif
        QFETCH(bool, flushFails);
        QString folder;
        IIPod* device = openDevice(vdevice::Model::IPodVideo, &folder);
        QVERIFY(device);
        const QMap<QString, QByteArray> before = databaseFolders(folder);
        bool madeBeside = false;
        bool oldInPlace = false;
        WriteHooks::setFlush([&, folder] {
            QDeadlineTimer deadline(10000);
            while (!madeBeside && !deadline.hasExpired()) {
                const QStringList beside = databaseFolders(folder, true).keys();
                madeBeside = std::any_of(beside.begin(), beside.end(), [](const QString& file) {
                    return file.startsWith(QLatin1String("/iPod_Control/iTunes/iTunesDB."));
                });
                QThread::msleep(10);
            }
            // Time for a write that would not wait for the flush to put the database in place.
            QThread::msleep(300);
            oldInPlace = databaseFolders(folder) == before;
            if (flushFails) {
                // A song that cannot be opened cannot be flushed.
                const QString song = folder + musicFiles(folder).constFirst();
                QFile::remove(song);
                QFile::link(song, song);
            }
        });
        List imports;
        TransferTask task;
        QVERIFY(runImports(&task, &imports, device, folder));
        QVERIFY(madeBeside);
        QVERIFY(oldInPlace);
        const int outcome = flushFails ? TaskItemFailed : TaskItemSucceeded;
        QCOMPARE(imports.statuses(), (QList<int> {outcome, outcome, outcome}));
        const QStringList named = databaseFiles(folder);
        QCOMPARE(named.size(), flushFails ? 0 : 3);
        QCOMPARE(musicFiles(folder), sorted(named));
        if (flushFails)
            QVERIFY(databaseFolders(folder) == before);
        QCOMPARE(databaseFolders(folder, true).keys(), QStringList());
    }

    // The songs of an import are flushed several at once; whatever fails, the file named is the first of them
    // that could not be flushed, in the order they were written, before any folder, and every other one
    // is still flushed and forgotten. A file gone since has nothing left to flush.
    void flushNamesTheFirstFailure_data()
    {
        QTest::addColumn<QList<int>>("unflushable");  // of the files, in their order
        QTest::addColumn<bool>("folderFails");
        QTest::addColumn<int>("named");  // the file named, -1 for none, -2 for the folder
        QTest::newRow("all flushed") << QList<int> {} << false << -1;
        QTest::newRow("one late file") << QList<int> {37} << false << 37;
        QTest::newRow("the first of several") << QList<int> {31, 5, 12} << true << 5;
        QTest::newRow("a folder only") << QList<int> {} << true << -2;
    }

    void flushNamesTheFirstFailure()
    {
        QFETCH(QList<int>, unflushable);
        QFETCH(bool, folderFails);
        QFETCH(int, named);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        UnflushedFiles files;
        QStringList paths;
        for (int i = 0; i < 40; ++i) {
            const QString path = dir.filePath(QStringLiteral("F%1/song%2.mp3").arg(i % 4).arg(i));
            QVERIFY(QDir().mkpath(QFileInfo(path).path()));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(QByteArray(4096, 'x')) == 4096);
            file.close();
            files.written(path);
            paths << path;
        }
        QFile::remove(paths.at(20));
        // A file or folder that cannot be opened cannot be flushed.
        for (int i : unflushable) {
            QFile::remove(paths.at(i));
            QVERIFY(QFile::link(paths.at(i), paths.at(i)));
        }
        const QString loop = dir.filePath(QStringLiteral("loop"));
        if (folderFails) {
            QVERIFY(QFile::link(loop, loop));
            files.changedFolderOf(loop + QStringLiteral("/gone.mp3"));
        }
        QString failed;
        QCOMPARE(files.flush(&failed), named == -1);
        QCOMPARE(failed, named == -1 ? QString() : named == -2 ? loop : paths.at(named));
        QVERIFY(files.isEmpty());
    }

    // Early shuffles play from the iTunesSD: each import's write names the new songs there too.
    void shuffleDatabaseFollowsImports_data()
    {
        QTest::addColumn<int>("model");
        QTest::newRow("first generation") << int(vdevice::Model::IPodShuffle1G);
        QTest::newRow("second generation") << int(vdevice::Model::IPodShuffle2G);
    }

    void shuffleDatabaseFollowsImports()
    {
        QFETCH(int, model);
        QString folder;
        IIPod* device = openDevice(vdevice::Model(model), &folder);
        QVERIFY(device);
        const QString sd = folder + QStringLiteral("/iPod_Control/iTunes/iTunesSD");
        TransferTask task;
        for (int run = 1; run <= 2; ++run) {
            List imports;
            QVERIFY(runImports(&task, &imports, device, folder));
            QCOMPARE(imports.statuses(), (QList<int> {3, 3, 3}));
            const QStringList named = databaseFiles(folder);
            QCOMPARE(named.size(), 3 * run);
            QCOMPARE(shuffleFiles(sd), named);
            for (const QString& file : named)
                QVERIFY2(QFileInfo::exists(folder + file), qPrintable(file));
        }
    }
};

QTEST_MAIN(DeviceWritesTest)
#include "test_devicewrites.moc"
