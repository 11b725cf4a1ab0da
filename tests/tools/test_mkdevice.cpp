// The tool is run as a user runs it; its output is read back with libgpod,
// independently of the layer that filled it.

#include <QDateTime>
#include <QDir>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <gpod/itdb.h>

#include "mediagen.h"

namespace {

// Outcome of one child process. An exitCode of -1 stands for a program that did not start, crashed
// or ran out of time, so a test that only asks for a non-zero code cannot tell these from an
// orderly refusal.
struct Run
{
    int exitCode = -1;
    QString output;
};

Run runTool(const QStringList& arguments)
{
    QProcess process;
    // Error messages join the normal output, so a failed check can print them and refusals() can
    // search them.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QDir(qEnvironmentVariable("HARBORLINE_BIN_DIR")).filePath("harborline-mkdevice"), arguments);
    Run run;
    // waitForFinished() also returns false when the program never started, so this branch covers
    // that case as well as the limit of two minutes.
    if (!process.waitForFinished(120000)) {
        process.kill();
        // Waits for the killed process to be gone before its QProcess is destroyed.
        process.waitForFinished();
        run.output = QStringLiteral("timed out");
        return run;
    }
    // exitCode() means something only after a normal exit, so a crash is mapped to -1.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = QString::fromUtf8(process.readAll());
    return run;
}

// stdout only: the script prints the folder there and everything else on stderr
Run runDemoScript(const QString& dataHome)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Points the script at the caller's temporary directory; the demo then lands in
    // Harborline/demo-device below it and not in the data folder of whoever runs the tests.
    env.insert("XDG_DATA_HOME", dataHome);
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QDir(qEnvironmentVariable("HARBORLINE_SOURCE_DIR")).filePath("scripts/make-demo-device"),
                  {qEnvironmentVariable("HARBORLINE_BIN_DIR")});
    Run run;
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = QString::fromUtf8(process.readAllStandardOutput());
    return run;
}

// Owns what libgpod parsed from a device folder and frees it at the end of the scope. Either
// pointer is null when its part could not be parsed, so tests check db before using playlist() or
// count(), which both dereference it. An instance must not be copied, as both copies would free
// the same data.
struct Database
{
    Itdb_iTunesDB* db = nullptr;
    Itdb_PhotoDB* photos = nullptr;
    explicit Database(const QString& folder)
    {
        const QByteArray mountpoint = QFile::encodeName(folder);
        db = itdb_parse(mountpoint.constData(), nullptr);
        photos = itdb_photodb_parse(mountpoint.constData(), nullptr);
    }
    ~Database()
    {
        if (photos)
            itdb_photodb_free(photos);
        if (db)
            itdb_free(db);
    }
    // libgpod takes the name as a non-const string, hence the cast. The result is null when no
    // playlist has that name.
    Itdb_Playlist* playlist(const char* name) const { return itdb_playlist_by_name(db, const_cast<gchar*>(name)); }
    // Compares the whole media type instead of testing a bit, so a track that combines several
    // types is counted under none of the single ones.
    int count(guint32 mediaType) const
    {
        int n = 0;
        for (GList* node = db->tracks; node; node = node->next)
            n += static_cast<Itdb_Track*>(node->data)->mediatype == mediaType;
        return n;
    }
};

QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files);
}

}  // namespace

class TestMkdevice : public QObject
{
    Q_OBJECT

private slots:
    void demo_data();
    void demo();
    void demoScriptKeepsForeignFolder();
    void iphoneDemoHoldsPhoneData();
    void files();
    void nameFollowsTheFolder_data();
    void nameFollowsTheFolder();
    void refusals_data();
    void refusals();
};

void TestMkdevice::demo_data()
{
    QTest::addColumn<bool>("viaScript");
    QTest::addColumn<QString>("model");
    // Added to the 15 tracks that both demos hold, so the touch row expects 16 in total.
    QTest::addColumn<int>("ringtones");
    // the demo scripts/run starts with: scripts/make-demo-device with the built tool
    QTest::newRow("classic by make-demo-device") << true << "classic" << 0;  // a classic takes no ringtones
    QTest::newRow("touch") << false << "touch" << 1;
}

void TestMkdevice::demo()
{
    // model reaches only the direct call of the tool. The script chooses its own, and the column
    // merely records it for that row.
    QFETCH(bool, viaScript);
    QFETCH(QString, model);
    QFETCH(int, ringtones);
    QTemporaryDir dir;
    // This is where the script puts the demo below its data folder; the direct run uses the same
    // path, so all checks after it serve both rows.
    const QString folder = dir.filePath("Harborline/demo-device");
    const Run run = viaScript ? runDemoScript(dir.path())
                              : runTool({"--model", model, "--name", "Harborline Demo", folder, "--demo"});
    QVERIFY2(run.exitCode == 0, qPrintable(run.output));
    if (viaScript)
        QCOMPARE(run.output.trimmed(), folder);

    const Database parsed(folder);
    QVERIFY(parsed.db);
    QCOMPARE(QString::fromUtf8(itdb_playlist_mpl(parsed.db)->name), QStringLiteral("Harborline Demo"));
    // The 15 are 10 music tracks, 1 film, 2 podcasts, 1 TV episode and 1 audiobook, each counted
    // below. A changed demo needs both the total and its part adjusted.
    QCOMPARE(int(g_list_length(parsed.db->tracks)), 15 + ringtones);
    QCOMPARE(parsed.count(ITDB_MEDIATYPE_AUDIO), 10);
    QCOMPARE(parsed.count(ITDB_MEDIATYPE_MOVIE), 1);
    QCOMPARE(parsed.count(ITDB_MEDIATYPE_PODCAST), 2);
    QCOMPARE(parsed.count(ITDB_MEDIATYPE_TVSHOW), 1);
    QCOMPARE(parsed.count(ITDB_MEDIATYPE_AUDIOBOOK), 1);
    QCOMPARE(parsed.count(ITDB_MEDIATYPE_RINGTONE), ringtones);
    QSet<QString> albums;
    for (GList* node = parsed.db->tracks; node; node = node->next) {
        auto* track = static_cast<Itdb_Track*>(node->data);
        // every track's file is on the device, inside its folder
        gchar* file = itdb_filename_on_ipod(track);
        QVERIFY2(file && QFileInfo(QString::fromUtf8(file)).size() > 0, track->title);
        // Both sides are resolved to canonical paths because the temporary directory may itself be
        // reached through a symbolic link, which would break a plain prefix comparison.
        QVERIFY(
            QFileInfo(QString::fromUtf8(file)).canonicalFilePath().startsWith(QFileInfo(folder).canonicalFilePath()));
        // itdb_filename_on_ipod() returns a newly allocated string that the caller has to free.
        g_free(file);
        if (track->mediatype == ITDB_MEDIATYPE_AUDIO) {
            albums.insert(QString::fromUtf8(track->album));
            QVERIFY(track->artist && *track->artist);
            QVERIFY(track->genre && *track->genre);
            // tracklen is in milliseconds, so each music track must last longer than 10 seconds.
            QVERIFY(track->tracklen > 10000);
            QVERIFY2(itdb_track_has_thumbnails(track), track->title);
        }
        if (track->mediatype == ITDB_MEDIATYPE_TVSHOW) {
            QCOMPARE(QString::fromUtf8(track->tvshow), QStringLiteral("Coastguard Stories"));
            QCOMPARE(track->season_nr, 1u);
            QCOMPARE(track->episode_nr, 1u);
        }
    }
    QCOMPARE(albums.size(), 3);

    Itdb_Playlist* evening = parsed.playlist("Evening Mix");
    Itdb_Playlist* roadTrip = parsed.playlist("Road Trip");
    Itdb_Playlist* jazz = parsed.playlist("Jazz Favourites");
    // Has to come before the next check, which dereferences all three pointers.
    QVERIFY(evening && roadTrip && jazz);
    QVERIFY(!evening->is_spl && !roadTrip->is_spl && jazz->is_spl);
    QCOMPARE(itdb_playlist_tracks_number(evening), 5u);
    QCOMPARE(itdb_playlist_tracks_number(roadTrip), 5u);
    // written with its members, and its one rule selects the same: the Jazz album
    QCOMPARE(itdb_playlist_tracks_number(jazz), 4u);
    QCOMPARE(g_list_length(jazz->splrules.rules), 1u);
    QVERIFY(jazz->splpref.liveupdate);
    // Refills the playlist from its rule. The count before this call tests the stored members, the
    // one after it tests the rule, and both must give 4.
    itdb_spl_update(jazz);
    QCOMPARE(itdb_playlist_tracks_number(jazz), 4u);

    QVERIFY(parsed.photos);
    Itdb_PhotoAlbum* walk = itdb_photodb_photoalbum_by_name(parsed.photos, "Harbour Walk");
    QVERIFY(walk);
    QCOMPARE(g_list_length(walk->members), 5u);
    // Camera pictures and recordings are looked for as plain files in their folders, apart from
    // the photo database checked above.
    QCOMPARE(filesIn(folder + "/DCIM/100APPLE").size(), 3);
    QCOMPARE(filesIn(folder + "/Recordings").size(), 1);

    if (!viaScript)
        return;
    // A second run finds the demo and leaves it alone.
    const QDateTime written = QFileInfo(folder + "/iPod_Control/iTunes/iTunesDB").lastModified();
    const Run again = runDemoScript(dir.path());
    QVERIFY2(again.exitCode == 0, qPrintable(again.output));
    QCOMPARE(again.output.trimmed(), folder);
    // An unchanged modification time shows that the database was not written again.
    QCOMPARE(QFileInfo(folder + "/iPod_Control/iTunes/iTunesDB").lastModified(), written);
    // Hidden entries are listed as well, so a working folder left beside the demo by either run
    // would be noticed.
    QCOMPARE(QDir(dir.filePath("Harborline")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList {"demo-device"});
}

void TestMkdevice::demoScriptKeepsForeignFolder()
{
    // Something that is not a device where the demo goes is not replaced.
    QTemporaryDir dir;
    // The folder holds something but has no iPod_Control, the directory whose absence is checked
    // again at the end.
    QVERIFY(QDir().mkpath(dir.filePath("Harborline/demo-device/mine")));
    const Run run = runDemoScript(dir.path());
    QVERIFY(run.exitCode != 0);
    QVERIFY(QDir(dir.filePath("Harborline/demo-device")).exists("mine"));
    QVERIFY(!QFileInfo::exists(dir.filePath("Harborline/demo-device/iPod_Control")));
}

void TestMkdevice::files()
{
    QTemporaryDir dir;
    QString error;
    mediagen::Tags tags;
    tags.title = QStringLiteral("Given Song");
    tags.artist = QStringLiteral("Someone");
    const QString song = dir.filePath("given.m4a");
    const QString picture = dir.filePath("given.png");
    QVERIFY2(mediagen::writeTone(song, 400, 440, tags, &error), qPrintable(error));
    QVERIFY2(mediagen::writePicture(picture, QSize(120, 90), Qt::blue, {}, &error), qPrintable(error));
    const QString folder = dir.filePath("dev");
    // The folder comes before --files, and the paths after that option are the input: the song
    // must become a track and the picture a photo.
    const Run run = runTool({"--model", "nano2g", "--name", "Given Pod", folder, "--files", song, picture});
    QVERIFY2(run.exitCode == 0, qPrintable(run.output));
    const Database parsed(folder);
    QVERIFY(parsed.db);
    QCOMPARE(QString::fromUtf8(itdb_playlist_mpl(parsed.db)->name), QStringLiteral("Given Pod"));
    QCOMPARE(g_list_length(parsed.db->tracks), 1u);
    // The title must come from the tags, not from the file name, which is just "given". The length
    // check before it guarantees that the list has a first node.
    QCOMPARE(QString::fromUtf8(static_cast<Itdb_Track*>(parsed.db->tracks->data)->title), tags.title);
    QVERIFY(parsed.photos);
    QCOMPARE(g_list_length(parsed.photos->photos), 1u);
}

// Without --name the last part of the path becomes the device name, so .../pod-one gives
// "pod-one". Two such rows with different folders rule out a fixed default name.
void TestMkdevice::nameFollowsTheFolder_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("folderName");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no name: the folder's") << QStringList {} << "pod-one"
                                           << "pod-one";
    QTest::newRow("a second folder differs") << QStringList {} << "pod-two"
                                             << "pod-two";
    QTest::newRow("spaces kept") << QStringList {"--model", "touch"} << "Kitchen iPod"
                                 << "Kitchen iPod";
    QTest::newRow("given name wins") << QStringList {"--name", "Given Pod"} << "pod-three"
                                     << "Given Pod";
}

void TestMkdevice::nameFollowsTheFolder()
{
    QFETCH(QStringList, options);
    QFETCH(QString, folderName);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString folder = dir.filePath(folderName);
    // Run with neither --demo nor --files, so the tool has to write a readable database for an
    // empty device too. QProcess passes each list entry as one argument, which keeps the space in
    // "Kitchen iPod" intact without quoting.
    const Run run = runTool(options + QStringList {folder});
    QVERIFY2(run.exitCode == 0, qPrintable(run.output));
    const Database parsed(folder);
    QVERIFY(parsed.db);
    QCOMPARE(QString::fromUtf8(itdb_playlist_mpl(parsed.db)->name), expected);
}

// Arguments starting with @ are placeholders, since the temporary directory does not exist yet
// when the rows are built; refusals() turns them into real paths. folderRemains tells whether the
// target folder must still exist after the failed run, which holds only for the one that was there
// before.
void TestMkdevice::refusals_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("folderRemains");
    QTest::newRow("unknown model name") << QStringList {"--model", "shuffle", "@dev"} << false;
    QTest::newRow("files without --files") << QStringList {"@dev", "@song"} << false;
    QTest::newRow("unsupported file") << QStringList {"--model", "video", "@dev", "--files", "@text"} << false;
    // libgpod cannot identify the model, so the layer refuses to write
    QTest::newRow("write to unknown model") << QStringList {"--model", "unknown", "@dev", "--files", "@song"} << false;
    QTest::newRow("folder not empty") << QStringList {"@busy", "--demo"} << true;
    QTest::newRow("capacity in words") << QStringList {"--capacity", "eight gigabytes", "@dev"} << false;
    QTest::newRow("capacity too small for a database") << QStringList {"--capacity", "512K", "@dev"} << false;
}

void TestMkdevice::refusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, folderRemains);
    QTemporaryDir dir;
    QString error;
    QVERIFY2(mediagen::writeTone(dir.filePath("song.m4a"), 300, 440, {}, &error), qPrintable(error));
    QFile text(dir.filePath("notes.txt"));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("not media");
    // Closing flushes the text to disk before the tool, a separate process, reads the file.
    text.close();
    // Makes "busy" a folder that is not empty. "dev" is never created here, so if it exists after
    // the run, the tool made it and left it behind.
    QVERIFY(QDir().mkpath(dir.filePath("busy/keep")));
    QString target;
    // Iterates by reference to replace the placeholders in place. "@busy" loses its first
    // character and becomes the path of "busy" in the temporary directory, which is also
    // remembered as the target.
    for (QString& argument : arguments) {
        if (argument == "@dev" || argument == "@busy")
            target = argument = dir.filePath(argument.mid(1));
        else if (argument == "@song")
            argument = dir.filePath("song.m4a");
        else if (argument == "@text")
            argument = dir.filePath("notes.txt");
    }
    const Run run = runTool(arguments);
    QVERIFY2(run.exitCode != 0, qPrintable(run.output));
    // A crash or a timeout also gives a non-zero code, so the tool's own prefix is required as a
    // sign that it reported the refusal itself.
    QVERIFY(run.output.contains("harborline-mkdevice:"));
    QCOMPARE(QFileInfo::exists(target), folderRemains);
    if (folderRemains)
        QCOMPARE(QDir(target).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList {"keep"});
}

void TestMkdevice::iphoneDemoHoldsPhoneData()
{
    QTemporaryDir dir;
    const QString phone = dir.filePath("phone");
    const QString touch = dir.filePath("touch");
    Run run = runTool({"--model", "iphone", phone, "--demo"});
    QVERIFY2(run.exitCode == 0, qPrintable(run.output));
    run = runTool({"--model", "touch", touch, "--demo"});
    QVERIFY2(run.exitCode == 0, qPrintable(run.output));
    // Counts rows with the sqlite3 command-line program, which must be installed. If it is
    // missing, or the database or table cannot be read, the empty output converts to 0, a value
    // that none of the checks below accepts.
    const auto count = [](const QString& database, const QString& table) {
        QProcess sqlite;
        sqlite.start("sqlite3", {database, "SELECT count(*) FROM " + table});
        sqlite.waitForFinished();
        return QString::fromUtf8(sqlite.readAllStandardOutput()).trimmed().toInt();
    };
    QCOMPARE(count(phone + "/Library/SMS/sms.db", "chat"), 8);
    QVERIFY(count(phone + "/Library/SMS/sms.db", "attachment") >= 2);
    QCOMPARE(count(phone + "/Library/AddressBook/AddressBook.sqlitedb", "ABPerson"), 24);
    QVERIFY(count(phone + "/Library/AddressBook/AddressBookImages.sqlitedb", "ABFullSizeImage") > 0);
    QCOMPARE(count(phone + "/Library/CallHistory/call_history.db", "call"), 12);
    QVERIFY(QDir(phone + "/Library/SMS/Attachments").exists());
    // The same demo on a touch must not get the phone's databases, so the whole Library folder has
    // to be absent.
    QVERIFY(!QFileInfo::exists(touch + "/Library"));
}

// No GUI application is needed, because the tool and the script run as processes of their own.
QTEST_GUILESS_MAIN(TestMkdevice)
#include "test_mkdevice.moc"
