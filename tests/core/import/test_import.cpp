/*
 * Runs whole imports against virtual iPods and reads the outcome back with libgpod from the
 * device's folder, so the application's own view is not its only witness. A test generates media,
 * installs a responder for the dialogs and calls the import, which returns only when its dialogs
 * are done. The responder therefore runs inside that call: it waits for scans and tasks, presses
 * buttons and copies what the form shows into variables that are checked afterwards. It must be in
 * place before the import starts. The device model, the dialog seam and the converter factory are
 * shared by the whole process and are reset after each test, while generated files stay in one
 * temporary folder for the whole run.
 */
#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStandardItem>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>

#include <functional>
#include <memory>

#include <gpod/itdb.h>

#include "core/controller/devicemodel.h"
#include "core/devices/appledevice.h"
#include "core/devices/deviceitem.h"
#include "core/devices/deviceitemmodel.h"
#include "core/library/abstractplaylist.h"
#include "core/library/abstracttrackmodel.h"
#include "core/library/importconverter.h"
#include "core/library/importtasklistbuilder.h"
#include "core/services/sharedhelpers.h"
#include "core/settings/preferencevalues.h"
#include "core/settings/productswitches.h"
#include "dialogprompts.h"
#include "enginehold.h"
#include "ffvideoconverter.h"
#include "iipod.h"
#include "mediagen.h"
#include "qffpreviewwrapper.h"
#include "shell/pmessagedlg.h"
#include "tasklist.h"
#include "tasks/addfileprocessingdlg.h"
#include "tasks/addvideofilelistdlg.h"
#include "tasks/transferprogressform.h"
#include "virtualdevice.h"
#include "zutestseam.h"
#include "zuvideoviewer.h"

namespace {

// Holds copies of the values, so that a track outlives the database it was read from. The length
// is in milliseconds and the media type is a bit mask.
struct DbTrack
{
    QString title, artist, album, file;
    int lengthMs = 0;
    int mediaType = 0;
};

// What libgpod itself reads back from the device's database.
QList<DbTrack> parseTracks(const QString& folder)
{
    QList<DbTrack> tracks;
    GError* error = nullptr;
    Itdb_iTunesDB* db = itdb_parse(folder.toUtf8().constData(), &error);
    if (error)
        g_error_free(error);
    // A database that cannot be parsed gives an empty list, the same as one without tracks; tests
    // that expect tracks notice through the count.
    if (!db)
        return tracks;
    for (GList* node = db->tracks; node; node = node->next) {
        auto* track = static_cast<Itdb_Track*>(node->data);
        DbTrack entry;
        // A missing tag is a null pointer, which fromUtf8() turns into an empty string.
        entry.title = QString::fromUtf8(track->title);
        entry.artist = QString::fromUtf8(track->artist);
        entry.album = QString::fromUtf8(track->album);
        entry.lengthMs = track->tracklen;
        entry.mediaType = int(track->mediatype);
        // Gives the full path on the mounted device, or null if the file is missing. The string
        // belongs to the caller; a null one leaves the entry's path empty, which then fails an
        // existence check.
        gchar* file = itdb_filename_on_ipod(track);
        entry.file = QString::fromUtf8(file);
        g_free(file);
        tracks.append(entry);
    }
    // Frees the tracks with it, so everything needed must have been copied by now.
    itdb_free(db);
    return tracks;
}

// Pictures live in a database apart from the songs. One that does not parse counts as 0, like one
// without pictures.
int parsePhotoCount(const QString& folder)
{
    GError* error = nullptr;
    Itdb_PhotoDB* db = itdb_photodb_parse(folder.toUtf8().constData(), &error);
    if (error)
        g_error_free(error);
    if (!db)
        return 0;
    const int count = int(g_list_length(db->photos));
    itdb_photodb_free(db);
    return count;
}

// Members of the device's playlist or photo album of that name, by libgpod.
int playlistMembers(const QString& folder, const QString& name)
{
    GError* error = nullptr;
    Itdb_iTunesDB* db = itdb_parse(folder.toUtf8().constData(), &error);
    if (error)
        g_error_free(error);
    // Stays -1 if no playlist has the name, or the database did not parse, which tells a missing
    // playlist from an empty one with 0 members.
    int count = -1;
    for (GList* node = db ? db->playlists : nullptr; node; node = node->next) {
        auto* list = static_cast<Itdb_Playlist*>(node->data);
        if (QString::fromUtf8(list->name) == name)
            count = int(g_list_length(list->members));
    }
    if (db)
        itdb_free(db);
    return count;
}

// The same count for a photo album, taken from the photo database; again -1 means that no album of
// that name was found.
int albumMembers(const QString& folder, const QString& name)
{
    GError* error = nullptr;
    Itdb_PhotoDB* db = itdb_photodb_parse(folder.toUtf8().constData(), &error);
    if (error)
        g_error_free(error);
    int count = -1;
    for (GList* node = db ? db->photoalbums : nullptr; node; node = node->next) {
        auto* album = static_cast<Itdb_PhotoAlbum*>(node->data);
        if (QString::fromUtf8(album->name) == name)
            count = int(g_list_length(album->members));
    }
    if (db)
        itdb_photodb_free(db);
    return count;
}

// Lists what really lies on the disk, whether or not the database names it. The list is sorted, so
// it can be compared with a sorted list of database paths.
QStringList musicFilesOnDevice(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder + QStringLiteral("/iPod_Control/Music"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

// The folder picker is the desktop's own dialog, out of the test seam's
// reach: this one picks the given folder; everything else asks as the
// application does.
class FolderPrompter : public DialogPrompter
{
public:
    QString folder;
    // Ignores the parent, title and start folder it is given and answers at once, so no dialog
    // opens.
    QString chooseFolder(QWidget*, const QString&, const QString&) override { return folder; }
};

// Filled while the transfer form is up, because its widgets cannot be relied on once the import
// has returned.
struct FormOutcome
{
    QString details;
    QStringList notConverted;
    // The device's Music row as the tree shows it while the result is up.
    QString musicRow;
    // Tells whether the transfer form appeared; an import that is refused or has nothing to do
    // leaves it false.
    bool ran = false;
};

// Tells of every widget shown, as it is shown.
class ShowWatch : public QObject
{
public:
    explicit ShowWatch(std::function<void(QWidget*)> shown)
        : m_shown(std::move(shown))
    {
        // A filter on the application object sees the events of all widgets in this thread,
        // including dialogs that do not exist yet when the watch is made.
        qApp->installEventFilter(this);
    }
    ~ShowWatch() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The filter runs before the widget handles the event itself. The check for a widget makes
        // the cast below valid.
        if (event->type() == QEvent::Show && watched->isWidgetType())
            m_shown(static_cast<QWidget*>(watched));
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(QWidget*)> m_shown;
};

}  // namespace

// Each test gets a new device through startDevice and normally ends in cleanup(), so the tests do
// not depend on each other's devices.
class ImportTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Counts the devices started so far. It keeps device folders apart, and one test uses it to
    // keep its file names apart between data rows.
    int m_count = 0;
    // The folder of the newest device; it outlives the device object, so it can still be read
    // after the device has left the model.
    QString m_deviceFolder;

    QString path(const QString& name) const { return m_dir.filePath(name); }

    // An iPod video shown by the controller, its support check ended and its
    // Music list current.
    AppleDevice* startDevice()
    {
        // A new folder for each call, so that no tracks from an earlier test can be found in it.
        m_deviceFolder = m_dir.filePath(QStringLiteral("dev%1").arg(++m_count));
        vdevice::Options options;
        options.model = vdevice::Model::IPodVideo;
        QString error;
        if (!vdevice::createSkeleton(m_deviceFolder, options, &error)) {
            qWarning() << "skeleton" << error;
            return nullptr;
        }
        // Has to be set before init(), which looks for the devices.
        qputenv("TRANSFER_DEVICE_PATHS", m_deviceFolder.toUtf8());
        DeviceModel* model = DeviceModel::instance();
        QSignalSpy checked(model, &DeviceModel::deviceCheckEnded);
        // The device arrives through events, so the wait must keep the event loop running;
        // qWaitFor does that for up to 30 seconds.
        if (!model->init() || !QTest::qWaitFor([model] { return model->deviceCount() == 1; }, 30000)) {
            qWarning() << "device did not arrive";
            return nullptr;
        }
        AppleDevice* device = model->appleDevices().value(0);
        // The permission is 0 until the support check has ended. An import started before that
        // would test the refusal and not the import.
        if (!QTest::qWaitFor([device] { return device->importPermission() != 0; }, 30000)) {
            qWarning() << "support check did not grant imports";
            return nullptr;
        }
        QStandardItem* music = model->treeModel()->findKindItem(model->treeModel()->deviceRow(device), 4);
        if (!music)
            return nullptr;
        // Selecting the row makes the Music list current. Kind 4 is that row, and tests read the
        // current list's track count after the import.
        model->onDeviceItemSelected(music->index());
        return device;
    }

    // Scans end on their own; the task dialog is answered once its task has
    // ended, after `duringTask` acted on it.
    void answerDialogs(FormOutcome* outcome, std::function<void(TransferProgressForm*)> duringTask = {})
    {
        // The outcome is captured by pointer and the callback by copy, because the responder
        // outlives this call. The outcome must therefore live until the import has returned.
        ZuTestSeam::setDialogResponder([outcome, duringTask](QDialog* frame, QWidget* content) {
            if (qobject_cast<AddFileProcessingDlg*>(content)) {
                // Waiting on the spy runs the event loop, in which the scan can finish and close
                // its own dialog. If it does not within 20 seconds, -1 is returned.
                QSignalSpy ended(frame, &QDialog::finished);
                return ended.wait(20000) ? int(QDialog::Accepted) : -1;
            }
            auto* form = qobject_cast<TransferProgressForm*>(content);
            // A dialog that is neither a scan nor a transfer is answered with 0, and the outcome
            // is left alone.
            if (!form)
                return 0;
            outcome->ran = true;
            // Runs while the form is open and may itself wait for events, so conversion and
            // transfer go on underneath it.
            if (duringTask)
                duringTask(form);
            (void)QTest::qWaitFor([form] { return form->isTaskStarted() && !form->isTaskRunning(); }, 30000);
            // Gives events still queued at the end of the task time to reach the form before its
            // text is read.
            QTest::qWait(50);
            outcome->details = form->findChild<QTextBrowser*>()->toPlainText();
            outcome->notConverted = form->notConvertedFiles();
            DeviceItemModel* tree = DeviceModel::instance()->treeModel();
            // Asked for again instead of being captured: the device may have left during the task,
            // and value(0) then gives null.
            AppleDevice* device = DeviceModel::instance()->appleDevices().value(0);
            if (QStandardItem* music = device ? tree->findKindItem(tree->deviceRow(device), 4) : nullptr)
                outcome->musicRow = music->text();
            return 1;
        });
    }

    // Writes a short tone whose title, and not its file name, carries the index: song("x.m4a",
    // 500, 7) has the title "Song 7". The database is later searched by these titles.
    QString song(const QString& name, int ms, int index)
    {
        mediagen::Tags tags;
        tags.title = QStringLiteral("Song %1").arg(index);
        tags.artist = QStringLiteral("Harbor");
        tags.album = QStringLiteral("Pier");
        QString error;
        const QString file = path(name);
        // The pitch depends on the index, 320 Hz for 1 and 340 Hz for 2, so that the files differ
        // in content. A failure is only logged; the test then fails on its own counts.
        if (!mediagen::writeTone(file, ms, 300 + 20 * index, tags, &error))
            qWarning() << error;
        return file;
    }

private slots:
    void initTestCase()
    {
        dialogprompts::install();
        QVERIFY(m_dir.isValid());
        // These switches are globals of the application. They are set once here, not per test, so
        // a test that changed one would have to restore it.
        ProductType = 0;
        isContainCategories = isContainAllmedia = isContainMusic = isContainPhotos = isContainMovies = true;
        isContainPlaylist = isContainCustomPlaylist = isContainPictures = true;
        // Converted files are written here. The folder is made at once, because some tests put
        // files into it before an import runs.
        currentPreferences.cacheDirectory = path(QStringLiteral("cache"));
        QDir().mkpath(currentPreferences.cacheDirectory);
    }

    // Called after each test, also after a failed one, where the rest of the test body is skipped.
    // Shared state that must not leak is therefore reset here.
    void cleanup()
    {
        DeviceModel::release();
        ZuTestSeam::reset();
        // An empty factory brings the application's own converter back. Without this, the test
        // whose factory returns null would keep later tests from converting.
        ImportConverter::setFactory({});
    }

    // The expected class depends on the ending alone, in any case. Node type 5 is used for songs,
    // films and books, and 6 for pictures, which have no media mask.
    void suffixClasses_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("mask");
        QTest::newRow("upper-case mp3") << "a/SONG.MP3" << 5 << 1 << 1;
        QTest::newRow("aiff") << "a.aiff" << 5 << 1 << 1;
        QTest::newRow("mov") << "a.Mov" << 5 << 2 << 2;
        // The ending counts without its dot, so a name that merely ends in these letters is taken
        // for a film.
        QTest::newRow("m4v without a dot") << "clipm4v" << 5 << 2 << 2;
        QTest::newRow("ringtone") << "a.m4r" << 5 << 7 << 0x4000;
        QTest::newRow("epub") << "a.epub" << 5 << 5 << 0x400000;
        QTest::newRow("pdf") << "a.PDF" << 5 << 5 << 0x800000;
        QTest::newRow("jpeg") << "a.jpeg" << 6 << 9 << 0;
        QTest::newRow("artwork") << "a.artwork" << 6 << 9 << 0;
        // An unknown ending keeps node type 5 but has kind 0 and an empty mask, which is how a
        // file that cannot be imported directly is recognised.
        QTest::newRow("other") << "a.avi" << 5 << 0 << 0;
    }

    void suffixClasses()
    {
        QFETCH(QString, name);
        const ImportTaskListBuilder::FileClass fileClass = ImportTaskListBuilder::classify(name);
        // QTEST compares the value with the named column of the current row.
        QTEST(fileClass.nodeType, "type");
        QTEST(fileClass.kind, "kind");
        QTEST(fileClass.mediaMask, "mask");
    }

    // Files × targets, the first target's files first; pictures get the album
    // and no playlist; "apple" locations pass unchanged.
    void taskListOfFilesAndTargets()
    {
        const QString mp3 = path(QStringLiteral("list.MP3"));
        QFile file(mp3);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A known size, so that the file size in the node can be checked.
        file.write(QByteArray(1234, 'x'));
        file.close();
        // This picture is never written, and the builder still makes a node for it: a missing file
        // does not drop out at this stage.
        const QString picture = path(QStringLiteral("list.jpg"));
        const QString located = QStringLiteral("apple://device/track");
        // Nothing lives at these addresses. The builder may store the targets but must not look
        // into them, or the test crashes.
        auto* first = reinterpret_cast<IIPod*>(quintptr(0x10));
        auto* second = reinterpret_cast<IIPod*>(quintptr(0x20));
        // Three files and three targets, one of them null. The null target is skipped, which
        // leaves 3 × 2 = 6 nodes.
        tasklist_st* list = ImportTaskListBuilder::build({mp3, picture, located}, {first, nullptr, second}, 77,
                                                         QStringLiteral("Ferien ä"), true);
        QList<tasklist_st*> nodes;
        for (tasklist_st* node = list; node; node = node->next)
            nodes << node;
        QCOMPARE(nodes.size(), 6);
        QCOMPARE(nodes[0]->item->device, first);
        QCOMPARE(nodes[2]->item->device, first);
        // Nodes 0 to 2 belong to the first target and 3 to 5 to the second, so the whole file list
        // repeats for each target.
        QCOMPARE(nodes[3]->item->device, second);
        QCOMPARE(nodes[0]->type, 5);
        QCOMPARE(nodes[0]->item->file_size, qint64(1234));
        QCOMPARE(nodes[0]->item->playlist_id, qint64(77));
        QCOMPARE(nodes[0]->item->to_cache, 1);
        QCOMPARE(QString::fromUtf8(nodes[0]->item->source), mp3);
        // The same path is kept twice, as UTF-8 in the source and as a wide string in the name;
        // each is a string of its own that freeTaskList releases.
        QCOMPARE(QString::fromWCharArray(nodes[0]->item->name), mp3);
        QCOMPARE(nodes[1]->type, 6);
        QCOMPARE(nodes[1]->item->kind, 9);
        QCOMPARE(QString::fromUtf8(nodes[1]->item->album), QStringLiteral("Ferien ä"));
        // The playlist id given to build() is 77, but a picture goes into an album and must not
        // carry it.
        QCOMPARE(nodes[1]->item->playlist_id, qint64(0));
        QCOMPARE(QString::fromUtf8(nodes[2]->item->source), located);
        // Frees the nodes that the pointers collected above refer to, so those must not be used
        // from here on.
        freeTaskList(list);
        // With no usable target there is no list at all, so callers must expect null.
        QVERIFY(!ImportTaskListBuilder::build({mp3}, {nullptr}, 0, QString(), false));
    }

    // The main road: songs, pictures and a playable clip arrive with
    // their tags, the database is written once and reads back; an AVI is
    // reported as not imported.
    void importIntoVirtualIPodVideo()
    {
        AppleDevice* device = startDevice();
        QVERIFY(device);
        // Not every FFmpeg build can write MP3. Without the encoder the songs are written as M4A,
        // so the number of files and the counts below stay the same.
        const bool mp3 = mediagen::hasMp3Encoder();
        QStringList files;
        files << song(mp3 ? QStringLiteral("one.mp3") : QStringLiteral("one.m4a"), 700, 1)
              << song(mp3 ? QStringLiteral("two.MP3") : QStringLiteral("two.m4a"), 700, 2)
              << song(QStringLiteral("three.m4a"), 700, 3) << song(QStringLiteral("four.M4A"), 700, 4)
              << song(QStringLiteral("five.wav"), 700, 5);
        QString error;
        QVERIFY2(mediagen::writePicture(path(QStringLiteral("p1.jpg")), QSize(120, 90), Qt::red, QString(), &error),
                 qPrintable(error));
        QVERIFY2(mediagen::writePicture(path(QStringLiteral("p2.png")), QSize(90, 120), Qt::blue, QString(), &error),
                 qPrintable(error));
        QVERIFY2(
            mediagen::writeVideo(path(QStringLiteral("clip.m4v")), 600, QSize(320, 240), 15, mediagen::Tags(), &error),
            qPrintable(error));
        // The same content under another ending: the clip would play, but by its name it counts as
        // a file that needs conversion.
        QVERIFY(QFile::copy(path(QStringLiteral("clip.m4v")), path(QStringLiteral("clip.avi"))));
        files << path(QStringLiteral("p1.jpg")) << path(QStringLiteral("p2.png")) << path(QStringLiteral("clip.m4v"))
              << path(QStringLiteral("clip.avi"));

        // Nothing here converts: the AVI stays behind.
        ImportConverter::setFactory([](const QStringList&, IIPod*, QObject*) -> ImportConverter* { return nullptr; });
        FormOutcome outcome;
        answerDialogs(&outcome);
        DeviceModel* model = DeviceModel::instance();
        // Must listen before the import starts. The signal stands for a write of the database, so
        // one signal for ten files means that they were written together.
        QSignalSpy capacity(model, &DeviceModel::deviceCapacityChange);
        // Kept only for the failure message, which then shows the row before and after.
        const QString musicBefore = model->treeModel()->findKindItem(model->treeModel()->deviceRow(device), 4)->text();
        model->importFilesToCurrentDevice(files, -418);
        QVERIFY(outcome.ran);
        QCOMPARE(capacity.count(), 1);
        // The tree counted the new songs before the result was dismissed.
        QVERIFY2(outcome.musicRow.contains(QLatin1String("(5)")), qPrintable(musicBefore + " / " + outcome.musicRow));
        QCOMPARE(outcome.notConverted, QStringList {path(QStringLiteral("clip.avi"))});
        QVERIFY2(outcome.details.contains(QStringLiteral("Not imported, needs conversion:clip.avi")),
                 qPrintable(outcome.details));

        const QList<DbTrack> tracks = parseTracks(m_deviceFolder);
        // Five songs and the clip make 6. The two pictures are counted in the photo database, and
        // the AVI was left out.
        QCOMPARE(tracks.size(), 6);
        QStringList titles;
        for (const DbTrack& track : tracks) {
            QVERIFY2(QFileInfo::exists(track.file), qPrintable(track.file));
            // The songs last 700 ms and the clip 600 ms; the limit leaves room for what encoders
            // add or cut, and still catches a length of 0.
            QVERIFY(track.lengthMs > 400);
            titles << track.title;
            // Song 5 is the WAV, whose tags are not checked here, and the clip was written without
            // tags.
            if (track.title.startsWith(QLatin1String("Song")) && track.title != QLatin1String("Song 5")) {
                QCOMPARE(track.artist, QStringLiteral("Harbor"));
                QCOMPARE(track.album, QStringLiteral("Pier"));
            }
        }
        for (int i = 1; i <= 4; ++i)
            QVERIFY2(titles.contains(QStringLiteral("Song %1").arg(i)), qPrintable(titles.join(',')));
        // As many files on the disk as tracks in the database, so the copy has left no stray file
        // behind.
        QCOMPARE(musicFilesOnDevice(m_deviceFolder).size(), 6);
        QCOMPARE(parsePhotoCount(m_deviceFolder), 2);
        // The Music list shows the songs (the clip is a movie).
        QCOMPARE(model->currentPlaylist()->trackModel()->rowCount(), 5);
    }

    // Every file of a picked folder ends as imported or left out with its
    // reason: a damaged song is unreadable (not one to convert), a text file
    // is of a kind the device does not take, and the result says 2 of 4.
    void folderImportAccountsForEveryFile()
    {
        AppleDevice* device = startDevice();
        QVERIFY(device);
        const QString folder = path(QStringLiteral("picked"));
        QVERIFY(QDir().mkpath(folder));
        const bool mp3 = mediagen::hasMp3Encoder();
        const QString first = mp3 ? QStringLiteral("picked/one.mp3") : QStringLiteral("picked/one.m4a");
        song(first, 600, 1);
        song(QStringLiteral("picked/two.m4a"), 600, 2);
        // Both files get the same bytes, so only the ending separates them: the one is a song that
        // cannot be read, the other no song at all. Each must end with its own reason.
        for (const char* name : {"picked/broken.mp3", "picked/notes.txt"}) {
            QFile file(path(QString::fromLatin1(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray("ID3\x03 not a song at all ").repeated(40));
        }

        // A local object whose address is handed to the application, so another prompter has to be
        // installed before this function ends.
        FolderPrompter prompter;
        prompter.folder = folder;
        UserPrompter::install(&prompter);
        // The preference is a global that outlives the test, so the old value is kept and written
        // back after the import.
        const char askedBefore = currentPreferences.promptInfo[1];
        currentPreferences.promptInfo[1] = 1;
        // Would turn true if a file were offered for conversion; the damaged song must not be.
        bool conversionListShown = false;
        QMap<QString, QString> shown;
        QString details;
        // Not answerDialogs this time, since the labels of the form are wanted too. They are read
        // while the form is still open.
        ZuTestSeam::setDialogResponder([&](QDialog* frame, QWidget* content) {
            if (qobject_cast<AddFileProcessingDlg*>(content)) {
                QSignalSpy ended(frame, &QDialog::finished);
                return ended.wait(20000) ? int(QDialog::Accepted) : -1;
            }
            if (qobject_cast<AddVideoFileListDlg*>(content)) {
                conversionListShown = true;
                return int(QDialog::Accepted);
            }
            auto* form = qobject_cast<TransferProgressForm*>(content);
            if (!form)
                return 0;
            (void)QTest::qWaitFor([form] { return form->isTaskStarted() && !form->isTaskRunning(); }, 30000);
            QTest::qWait(50);
            for (const char* name : {"totalFileLabel", "sucessFileLabel", "failedFileLabel", "lblScanInfo"})
                shown[QString::fromLatin1(name)] = form->findChild<QLabel*>(QString::fromLatin1(name))->text();
            // The picture is set through the style sheet, so the name of its file can be read from
            // there.
            shown[QStringLiteral("picture")] = form->findChild<QLabel*>(QStringLiteral("lbl4GIF"))->styleSheet();
            details = form->findChild<QTextBrowser*>()->toPlainText();
            return 1;
        });
        // Asks the installed prompter for the folder and then imports what is in it.
        DeviceModel::instance()->onImportFiles2DevByFloder();
        // No check stands between the changes above and these two lines. A failing one would
        // return early and leave a dead prompter and a changed preference behind.
        currentPreferences.promptInfo[1] = askedBefore;
        dialogprompts::install();

        QVERIFY(!conversionListShown);
        // The four files split into 2 imported and 2 left out, one of them unreadable and one of
        // the wrong kind. Files left out count as failed, so the two numbers add up to the total.
        QCOMPARE(shown.value(QStringLiteral("totalFileLabel")), QStringLiteral("Total Files: 4"));
        QCOMPARE(shown.value(QStringLiteral("sucessFileLabel")), QStringLiteral("Succeeded: 2"));
        QCOMPARE(shown.value(QStringLiteral("failedFileLabel")), QStringLiteral("Failed: 2"));
        QCOMPARE(shown.value(QStringLiteral("lblScanInfo")), QStringLiteral("2 of 4 file(s) imported."));
        QVERIFY2(shown.value(QStringLiteral("picture")).contains(QLatin1String("warning.png")),
                 qPrintable(shown.value(QStringLiteral("picture"))));
        QVERIFY2(details.contains(QStringLiteral("Not imported, unreadable:broken.mp3")), qPrintable(details));
        QVERIFY2(details.contains(QStringLiteral("Not imported, unsupported kind:notes.txt")), qPrintable(details));
        QVERIFY2(details.contains(QStringLiteral("Succeeded: 2\nFailed: 2")), qPrintable(details));
        QCOMPARE(parseTracks(m_deviceFolder).size(), 2);
    }

    // The desktop's sounds are .oga files, Opus comes as .opus, Theora films as .ogv: FFmpeg reads them
    // by their content whatever their name. A folder of them converts and lands on the device, with
    // nothing left out as of a kind the device does not take.
    void oggFilesUnderTheirOwnNamesConvert()
    {
        AppleDevice* device = startDevice();
        QVERIFY(device);
        const QString folder = path(QStringLiteral("ogg"));
        QVERIFY(QDir().mkpath(folder));
        QString error;
        mediagen::Tags tags;
        tags.title = QStringLiteral("Bell");
        // The lengths 1200, 1500 and 1600 ms differ on purpose: the tracks are told apart by them
        // below.
        QVERIFY2(mediagen::writeTone(folder + QStringLiteral("/bell.oga"), 1200, 880, tags, &error), qPrintable(error));
        tags.title = QStringLiteral("Voice");
        QVERIFY2(mediagen::writeTone(folder + QStringLiteral("/voice.opus"), 1500, 440, tags, &error),
                 qPrintable(error));
        tags.title = QStringLiteral("Harbour clip");
        QVERIFY2(mediagen::writeVideo(folder + QStringLiteral("/clip.ogv"), 1600, QSize(320, 240), 15, tags, &error),
                 qPrintable(error));

        FolderPrompter prompter;
        prompter.folder = folder;
        UserPrompter::install(&prompter);
        FormOutcome outcome;
        answerDialogs(&outcome);
        DeviceModel::instance()->onImportFiles2DevByFloder();
        dialogprompts::install();

        QVERIFY(outcome.ran);
        QVERIFY2(!outcome.details.contains(QStringLiteral("Not imported")), qPrintable(outcome.details));
        // The blank before the line break is part of the form's text, so the comparison needs it.
        QVERIFY2(outcome.details.contains(QStringLiteral("Transfer Completed \nSucceeded: 3\nFailed: 0")),
                 qPrintable(outcome.details));
        // Keyed by tenths of a second, so 1500 ms gives 15. The map sorts by key, which puts the
        // tracks in the same order as the expected lengths below.
        QMap<int, DbTrack> byLength;
        for (const DbTrack& track : parseTracks(m_deviceFolder))
            byLength.insert(track.lengthMs / 100, track);
        // Also fails if two tracks fall into the same tenth, as the later one would replace the
        // earlier.
        QCOMPARE(byLength.size(), 3);
        const QList<DbTrack> tracks = byLength.values();
        const QList<int> lengths {1200, 1500, 1600};
        for (int i = 0; i < 3; ++i) {
            const DbTrack& track = tracks.at(i);
            // Encoding in frames shifts the length a little, so 150 ms either way are allowed.
            QVERIFY2(qAbs(track.lengthMs - lengths.at(i)) < 150, qPrintable(QString::number(track.lengthMs)));
            AVFileMediaInfo converted;
            // Looks into the file on the device itself, because the database alone cannot show
            // that it was converted.
            QVERIFY2(QFFPreviewWrapper::GetFileInfo(track.file, &converted), qPrintable(track.file));
            QCOMPARE(QByteArray(converted.audio[0].codecName), QByteArray("aac"));
            // The film is a film on the device, the sounds are songs.
            QCOMPARE(converted.videoCount, i == 2 ? 1 : 0);
            // Bit 0x2 marks a film, the same value that the class of a .mov file has as its mask.
            // Only the longest entry, the clip, may carry it.
            QCOMPARE(track.mediaType & 0x2, i == 2 ? 0x2 : 0);
        }
    }

    // With a custom playlist current the songs land in it; with a photo album
    // current the picture lands in the album, and a clip that would need
    // conversion is dropped, never converted.
    void importIntoChosenPlaylistAndAlbum()
    {
        AppleDevice* device = startDevice();
        QVERIFY(device);
        DeviceModel* model = DeviceModel::instance();
        // Kind 12 is a custom playlist and kind 15 a photo album; the same numbers find their rows
        // and are passed to the import.
        AbstractPlaylist* playlist = device->createPlaylist(12);
        AbstractPlaylist* album = device->createPlaylist(15);
        QVERIFY(playlist && album);
        // The names are kept because the databases are searched by name after the import.
        const QString playlistName = playlist->name();
        const QString albumName = album->name();
        // Rebuilds the device's rows, so that the lists just created can be found and selected.
        model->treeModel()->refreshDevice(device);
        QStandardItem* row = model->treeModel()->deviceRow(device);

        FormOutcome outcome;
        answerDialogs(&outcome);
        QStandardItem* playlistRow = model->treeModel()->findKindItem(row, 12);
        QVERIFY(playlistRow);
        // The import goes to whatever is current, so the row has to be selected first; the check
        // after it makes sure that the selection took effect.
        model->onDeviceItemSelected(playlistRow->index());
        QCOMPARE(model->currentKind(), 12);
        model->importFilesToCurrentDevice(
            {song(QStringLiteral("pl1.m4a"), 500, 1), song(QStringLiteral("pl2.m4a"), 500, 2)}, 12);
        QVERIFY(outcome.ran);
        QCOMPARE(playlistMembers(m_deviceFolder, playlistName), 2);

        QString error;
        QVERIFY2(mediagen::writePicture(path(QStringLiteral("al.jpg")), QSize(80, 60), Qt::yellow, QString(), &error),
                 qPrintable(error));
        QVERIFY2(
            mediagen::writeVideo(path(QStringLiteral("al.m4v")), 400, QSize(320, 240), 15, mediagen::Tags(), &error),
            qPrintable(error));
        QVERIFY(QFile::copy(path(QStringLiteral("al.m4v")), path(QStringLiteral("al.avi"))));
        // Only the contents are replaced. The responder installed above keeps pointing at the same
        // object, so it need not be set again.
        outcome = FormOutcome();
        // The rows are looked up again and not reused, so the test does not rely on them having
        // survived the first import.
        QStandardItem* albumRow = model->treeModel()->findKindItem(model->treeModel()->deviceRow(device), 15);
        QVERIFY(albumRow);
        model->onDeviceItemSelected(albumRow->index());
        QCOMPARE(model->currentKind(), 15);
        model->importFilesToCurrentDevice({path(QStringLiteral("al.jpg")), path(QStringLiteral("al.avi"))}, 15);
        QVERIFY(outcome.ran);
        // With an album current the AVI must not appear as waiting for conversion; it is reported
        // as of an unsupported kind instead.
        QVERIFY(outcome.notConverted.isEmpty());
        QCOMPARE(albumMembers(m_deviceFolder, albumName), 1);
        QVERIFY2(outcome.details.contains(QStringLiteral("Not imported, unsupported kind:al.avi")),
                 qPrintable(outcome.details));
    }

    // The device leaves while its files are scanned: nothing is imported and
    // nothing reaches the device object that went.
    void deviceLeavingDuringTheScan()
    {
        AppleDevice* device = startDevice();
        QVERIFY(device);
        DeviceModel* model = DeviceModel::instance();
        QStringList files;
        for (int i = 1; i <= 3; ++i)
            files << song(QStringLiteral("leaving%1.m4a").arg(i), 400, i);
        bool taskShown = false;
        ZuTestSeam::setDialogResponder([&](QDialog* frame, QWidget* content) {
            if (qobject_cast<AddFileProcessingDlg*>(content)) {
                // Removes the device while the import is still inside its scan dialog. The wait
                // that follows lets the scan end, and the import goes on after the device is gone.
                model->onRemoveCurDevice();
                QSignalSpy ended(frame, &QDialog::finished);
                return ended.wait(20000) ? int(QDialog::Accepted) : -1;
            }
            // Remembers a transfer form even if other dialogs follow. One that appears would mean
            // that the import went on without its device.
            taskShown = taskShown || qobject_cast<TransferProgressForm*>(content);
            return 0;
        });
        model->importFilesToCurrentDevice(files, 4);
        QCOMPARE(model->deviceCount(), 0);
        QVERIFY(!taskShown);
        // Reads the folder, which is still there although the device object is not.
        QVERIFY(parseTracks(m_deviceFolder).isEmpty());
    }

    // Two files that fit one by one but not together: refused before any copy.
    void batchLargerThanFreeSpaceIsRefused()
    {
        AppleDevice* device = startDevice();
        QVERIFY(device);
        // The free space is given in kilobytes, hence the factor 1024 when the file size is worked
        // out below.
        const double freeKB = device->freeSpace();
        QVERIFY(freeKB > 0);
        const QStringList files {path(QStringLiteral("big1.jpg")), path(QStringLiteral("big2.jpg"))};
        // Sparse tails after the picture's end: each file is 60% of the free
        // space, and nothing of that is written to the disk.
        for (const QString& file : files) {
            QString error;
            QVERIFY2(mediagen::writePicture(file, QSize(64, 48), Qt::green, QString(), &error), qPrintable(error));
            QFile picture(file);
            QVERIFY(picture.open(QIODevice::ReadWrite));
            // Two files of 60% need 120% of the free space, though either would fit alone. With
            // 1000 KB free, each is 614400 bytes long.
            QVERIFY(picture.resize(qint64(freeKB * 1024 * 0.6)));
        }
        // Answers the refusal box, which would otherwise keep the import waiting; what it said is
        // read from the seam afterwards.
        ZuTestSeam::setMessageResponder([](const ZuMessageRequest&) { return QDialogButtonBox::Ok; });
        FormOutcome outcome;
        answerDialogs(&outcome);
        DeviceModel::instance()->importFilesToCurrentDevice(files, 4);
        // The transfer form never appeared, so the refusal came before a copy could start.
        QVERIFY(!outcome.ran);
        const QList<ZuMessageRequest> messages = ZuTestSeam::messages();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().text, QStringLiteral("The device have not enough free space"));
        QCOMPARE(parsePhotoCount(m_deviceFolder), 0);
        // The temporary folder is shared with the tests that follow, so files of this apparent
        // size are removed.
        for (const QString& file : files)
            QFile::remove(file);
    }

    // Stopped in the middle, by the Cancel button or by the dialog's loop
    // ending from outside (the program quitting on a signal): what the
    // database names is exactly what is on the device. The engine is held
    // after its first copy until the stop is ordered, so the stop always
    // comes in the middle, however loaded the machine is.
    void stopInTheMiddle_data()
    {
        QTest::addColumn<bool>("byCancel");
        QTest::newRow("Cancel") << true;
        QTest::newRow("the dialog's loop ended from outside") << false;
    }

    void stopInTheMiddle()
    {
        QFETCH(bool, byCancel);
        AppleDevice* device = startDevice();
        QVERIFY(device);
        QStringList files;
        for (int i = 1; i <= 6; ++i)
            files << song(QStringLiteral("long%1.wav").arg(i), 8000, i);
        // Says yes to the question that Cancel asks; the row without Cancel does not rely on it.
        ZuTestSeam::setMessageResponder([](const ZuMessageRequest&) { return QDialogButtonBox::Yes; });
        // The dialog is shown before its task starts: the hold is in place in time.
        std::unique_ptr<EngineHold> hold;
        // The watch is declared after the hold it refers to, and so is destroyed before it. The
        // check for an existing hold keeps a second show event from replacing it.
        ShowWatch watch([&hold](QWidget* shown) {
            if (auto* form = qobject_cast<TransferProgressForm*>(shown); form && !hold)
                hold = std::make_unique<EngineHold>(form, [](const percent_st* p) { return p->succeeded >= 1; });
        });
        bool held = false;
        ZuTestSeam::setDialogResponder([&](QDialog* frame, QWidget* content) {
            if (qobject_cast<AddFileProcessingDlg*>(content)) {
                QSignalSpy ended(frame, &QDialog::finished);
                return ended.wait(20000) ? int(QDialog::Accepted) : -1;
            }
            auto* form = qobject_cast<TransferProgressForm*>(content);
            // Without a hold the stop could come at any time, so the test gives up here; "held"
            // then stays false and fails below.
            if (!form || !hold)
                return 0;
            // Returns once the engine stands still after its first finished copy, or reports that
            // it never did.
            held = hold->waitUntilHeld();
            // Let go once the stop is ordered: the stop's wait handles events.
            QMetaObject::invokeMethod(
                this, [&hold] { hold->release(); }, Qt::QueuedConnection);
            // Ends the dialog with the task still running, which is how a loop ended from outside
            // looks to the import. The release is already queued and runs when the stop handles
            // events.
            if (!byCancel)
                return 1;
            // Orders the stop while the engine is held. The wait after it runs the queued release,
            // and the engine can then notice the stop and finish.
            form->onBtnCancelClicked();
            (void)QTest::qWaitFor([form] { return !form->isTaskRunning(); }, 30000);
            return 1;
        });
        DeviceModel::instance()->importFilesToCurrentDevice(files, 4);
        QVERIFY(held);
        const QList<DbTrack> tracks = parseTracks(m_deviceFolder);
        // At least one song arrived, but not all six; otherwise the stop did not come in the
        // middle.
        QVERIFY2(!tracks.isEmpty() && tracks.size() < files.size(), qPrintable(QString::number(tracks.size())));
        QStringList named;
        for (const DbTrack& track : tracks)
            named << track.file;
        named.sort();
        // Equality works both ways: a file without an entry would be left from a broken copy, and
        // an entry without a file would not play.
        QCOMPARE(musicFilesOnDevice(m_deviceFolder), named);
    }

    // The conversion steps, run through a converter that writes real files:
    // a failed job's own output is deleted, a file that was there before is
    // never touched, and what converted is imported with the direct files.
    void conversionJobsAndTheirOutputs()
    {
        AppleDevice* device = startDevice();
        QVERIFY(device);
        const QString existing = path(QStringLiteral("cache/existing.m4a"));
        // A file that is already in the cache under the name of one job's output. It has the title
        // "Song 9", by which it would show if it were imported by mistake.
        QVERIFY(QFile::copy(song(QStringLiteral("pre.m4a"), 500, 9), existing));
        // The index is the job number: 0 succeeds, 1 fails after writing and 2 fails on the file
        // that was there before.
        const QStringList outputs {path(QStringLiteral("cache/ok.m4a")), path(QStringLiteral("cache/bad.m4a")),
                                   existing};

        // A local class cannot have Q_OBJECT, and this one needs none, as it only emits signals
        // inherited from the base class.
        class ToneConverter : public ImportConverter
        {
        public:
            ToneConverter(const QStringList& outputs, QObject* parent)
                : ImportConverter(parent)
                , m_outputs(outputs)
            {
            }
            int jobCount() const override { return int(m_outputs.size()); }
            QString outputPath(int job) const override { return m_outputs.at(job); }
            QString sourceName(int job) const override { return QStringLiteral("source%1").arg(job); }
            // Must return before the job ends. The result is reported by a signal, as a real
            // conversion running in the background would do.
            void startJob(int job) override
            {
                emit convertStarted();
                QString error;
                mediagen::Tags tags;
                tags.title = QStringLiteral("Converted %1").arg(job);
                // Job 0 succeeds; job 1 writes its output and then fails;
                // job 2 fails on a file it did not make.
                if (job < 2)
                    mediagen::writeTone(m_outputs.at(job), 500, 440, tags, &error);
                emit progressChanged(100);
                // Queued, so that the end of a job is handled after startJob has returned and the
                // next job does not start inside this one. The first argument means failed: false
                // for job 0 and true for jobs 1 and 2.
                QMetaObject::invokeMethod(
                    this, [this, job] { emit convertStopped(job != 0, false); }, Qt::QueuedConnection);
            }
            // Every job ends on its own before anything could stop it.
            void stopJob() override { QFAIL("no job is stopped here"); }

        private:
            QStringList m_outputs;
        };
        // Takes the outputs by copy, as the factory outlives this statement. The files asked for
        // are ignored; the converter works through its own list.
        ImportConverter::setFactory(
            [outputs](const QStringList&, IIPod*, QObject* parent) { return new ToneConverter(outputs, parent); });

        const QString direct = song(QStringLiteral("direct.m4a"), 500, 7);
        FormOutcome outcome;
        QStringList converted;
        QStringList failed;
        // Waits until the conversions are over and the transfer has begun; by then both lists are
        // complete.
        answerDialogs(&outcome, [&converted, &failed](TransferProgressForm* form) {
            (void)QTest::qWaitFor([form] { return !form->isConverting() && form->isTaskStarted(); }, 30000);
            converted = form->convertedFiles();
            failed = form->failedConversions();
        });
        DeviceModel* model = DeviceModel::instance();
        // The request is handed over directly, so no scan sorts the files. The AVI named in it
        // does not exist, which does no harm because this converter never reads its source.
        DeviceModel::ImportRequest request;
        request.convertFiles = QStringList {path(QStringLiteral("clip-to-convert.avi"))};
        request.transferFiles = QStringList {direct};
        request.mode = 1;
        model->runImport(&request, {device}, false, false, false);
        QVERIFY(outcome.ran);
        QCOMPARE(converted, QStringList {outputs.at(0)});
        // Failed jobs are listed by file name, while converted ones are listed by full path.
        QCOMPARE(failed, (QStringList {QStringLiteral("bad.m4a"), QStringLiteral("existing.m4a")}));
        QVERIFY(QFileInfo::exists(outputs.at(0)));
        // Job 1 wrote this file before it failed, so the output counts as its own and is removed.
        // The next check shows that job 2's file, which it did not make, is still there.
        QVERIFY(!QFileInfo::exists(outputs.at(1)));
        QVERIFY(QFileInfo::exists(existing));
        QStringList titles;
        for (const DbTrack& track : parseTracks(m_deviceFolder))
            titles << track.title;
        titles.sort();
        // The converted file and the direct one, and nothing from the failed jobs: neither
        // "Converted 1" nor "Song 9".
        QCOMPARE(titles, (QStringList {QStringLiteral("Converted 0"), QStringLiteral("Song 7")}));
        // The failed conversions are part of the import's result.
        QVERIFY2(outcome.details.contains(QStringLiteral("Transfer Completed \nSucceeded: 2\nFailed: 2")),
                 qPrintable(outcome.details));
    }

    // The application's converter: what the iPod video cannot play arrives
    // converted to what it plays, the rest as it was, in one database write.
    void importConvertsWhatTheDeviceCannotPlay()
    {
        AppleDevice* device = startDevice();
        QVERIFY(device);
        // There is no fallback here: the MP3 is the file that has to arrive unchanged.
        QVERIFY(mediagen::hasMp3Encoder());
        QString error;
        mediagen::Tags tags;
        tags.title = QStringLiteral("Harbour film");
        // Larger than the 320 × 240 expected on the device, so the film must be scaled and not
        // just repacked.
        QVERIFY2(mediagen::writeAviVideo(path(QStringLiteral("film.avi")), 2000, QSize(352, 288), 25, tags, &error),
                 qPrintable(error));
        const QString flac = song(QStringLiteral("lossless.flac"), 1500, 8);
        const QString mp3 = song(QStringLiteral("plain.mp3"), 700, 9);

        FormOutcome outcome;
        answerDialogs(&outcome);
        DeviceModel* model = DeviceModel::instance();
        QSignalSpy capacity(model, &DeviceModel::deviceCapacityChange);
        model->importFilesToCurrentDevice({path(QStringLiteral("film.avi")), flac, mp3}, -418);
        QVERIFY(outcome.ran);
        QVERIFY2(!outcome.details.contains(QStringLiteral("failed")), qPrintable(outcome.details));
        // Two converted files and one direct file, yet one signal: the transfer waits for the
        // conversions and then brings everything in together.
        QCOMPARE(capacity.count(), 1);

        QMap<QString, DbTrack> byTitle;
        for (const DbTrack& track : parseTracks(m_deviceFolder))
            byTitle.insert(track.title, track);
        // The keys of a map are sorted and unique, so this comparison also rules out extra tracks.
        QCOMPARE(byTitle.keys(),
                 (QStringList {QStringLiteral("Harbour film"), QStringLiteral("Song 8"), QStringLiteral("Song 9")}));
        AVFileMediaInfo film;
        QVERIFY(QFFPreviewWrapper::GetFileInfo(byTitle.value(QStringLiteral("Harbour film")).file, &film));
        QCOMPARE(QByteArray(film.video[0].codecName), QByteArray("h264"));
        QCOMPARE(QSize(film.video[0].width, film.video[0].height), QSize(320, 240));
        QCOMPARE(QByteArray(film.audio[0].codecName), QByteArray("aac"));
        // The duration is in seconds here, unlike the milliseconds of the database.
        QVERIFY2(qAbs(film.duration - 2.0) < 0.15, qPrintable(QString::number(film.duration)));
        AVFileMediaInfo lossless;
        QVERIFY(QFFPreviewWrapper::GetFileInfo(byTitle.value(QStringLiteral("Song 8")).file, &lossless));
        // A song must stay without a picture stream, or it would pass for a film.
        QCOMPARE(lossless.videoCount, 0);
        QCOMPARE(QByteArray(lossless.audio[0].codecName), QByteArray("aac"));
        QVERIFY(byTitle.value(QStringLiteral("Song 8")).lengthMs > 1300);
        QFile copied(byTitle.value(QStringLiteral("Song 9")).file);
        QFile original(mp3);
        QVERIFY(copied.open(QIODevice::ReadOnly) && original.open(QIODevice::ReadOnly));
        // Equal to the last byte: a playable file is copied as it is, neither converted nor given
        // new tags.
        QCOMPARE(copied.readAll(), original.readAll());
    }

    // A file to convert that the converter cannot open (its "Add File" result
    // names it) is part of the import's result, beside a film that converts
    // and as the only conversion.
    void unopenableConversionIsCounted_data()
    {
        QTest::addColumn<bool>("withFilm");
        QTest::newRow("beside a film that converts") << true;
        QTest::newRow("the only conversion") << false;
    }

    void unopenableConversionIsCounted()
    {
        QFETCH(bool, withFilm);
        AppleDevice* device = startDevice();
        QVERIFY(device);
        // Both data rows write into the same temporary folder; the device count in the name keeps
        // their files apart.
        const QString broken = path(QStringLiteral("broken%1.avi").arg(m_count));
        QFile file(broken);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("RIFF\x10\0\0\0AVI LIST not a film at all ").repeated(64));
        file.close();
        QStringList files {broken, song(QStringLiteral("plain%1.m4a").arg(m_count), 600, 1)};
        if (withFilm) {
            QString error;
            const QString film = path(QStringLiteral("film%1.avi").arg(m_count));
            QVERIFY2(mediagen::writeAviVideo(film, 1000, QSize(176, 144), 25, {}, &error), qPrintable(error));
            files << film;
        }
        bool addFileResultShown = false;
        QMap<QString, QString> shown;
        QString details;
        ZuTestSeam::setDialogResponder([&](QDialog* frame, QWidget* content) {
            if (qobject_cast<AddFileProcessingDlg*>(content)) {
                QSignalSpy ended(frame, &QDialog::finished);
                return ended.wait(20000) ? int(QDialog::Accepted) : -1;
            }
            auto* form = qobject_cast<TransferProgressForm*>(content);
            if (!form) {
                // The dialog's class is not known here, so it is recognised by the class name from
                // its meta object. Once seen, the flag stays true.
                addFileResultShown = addFileResultShown
                    || QLatin1String(content->metaObject()->className()) == QLatin1String("FfAddFileResultDlg");
                return int(QDialog::Accepted);
            }
            (void)QTest::qWaitFor([form] { return form->isTaskStarted() && !form->isTaskRunning(); }, 30000);
            QTest::qWait(50);
            for (const char* name : {"totalFileLabel", "sucessFileLabel", "failedFileLabel", "lblScanInfo"})
                shown[QString::fromLatin1(name)] = form->findChild<QLabel*>(QString::fromLatin1(name))->text();
            details = form->findChild<QTextBrowser*>()->toPlainText();
            return 1;
        });
        DeviceModel::instance()->importFilesToCurrentDevice(files, -418);

        // Three files with the film and two without. The broken one is the only failure, so with
        // the film the form must say 3 in total, 2 succeeded, 1 failed and "2 of 3 file(s)
        // imported."
        const int asked = int(files.size());
        QVERIFY(addFileResultShown);
        QCOMPARE(shown.value(QStringLiteral("totalFileLabel")), QStringLiteral("Total Files: %1").arg(asked));
        QCOMPARE(shown.value(QStringLiteral("sucessFileLabel")), QStringLiteral("Succeeded: %1").arg(asked - 1));
        QCOMPARE(shown.value(QStringLiteral("failedFileLabel")), QStringLiteral("Failed: 1"));
        QCOMPARE(shown.value(QStringLiteral("lblScanInfo")),
                 QStringLiteral("%1 of %2 file(s) imported.").arg(asked - 1).arg(asked));
        QVERIFY2(details.contains(QStringLiteral("Conversion failed:") + QFileInfo(broken).fileName()),
                 qPrintable(details));
        // The broken file must not cost the others their place: whatever else was asked for is on
        // the device.
        QCOMPARE(parseTracks(m_deviceFolder).size(), asked - 1);
    }

    // The panel shows the picture being written while the switch is on, and
    // none once it is off; the film still arrives whole.
    void previewFollowsTheSwitch()
    {
        AppleDevice* device = startDevice();
        QVERIFY(device);
        QString error;
        mediagen::Tags tags;
        tags.title = QStringLiteral("Preview film");
        const QString film = path(QStringLiteral("preview.avi"));
        // Twenty seconds of film keep the converter busy long enough for the switch to be turned
        // off in the middle of the job.
        QVERIFY2(mediagen::writeAviVideo(film, 20000, QSize(640, 480), 25, tags, &error), qPrintable(error));

        // The starting values are the ones that fail the checks below. If the callback returns
        // early, the test therefore fails and does not pass by accident.
        bool pictureWhileOn = false;
        bool pictureWhileOff = true;
        bool blackPageWhileOff = false;
        bool switchedMidJob = false;
        FormOutcome outcome;
        answerDialogs(&outcome, [&](TransferProgressForm* form) {
            auto* check = form->findChild<QCheckBox*>(QStringLiteral("chkPreview"));
            auto* viewer = form->videoConverter()->findChild<ZuVideoViewer*>(QStringLiteral("wdgPreview"));
            auto* pages = form->videoConverter()->findChild<QStackedWidget*>(QStringLiteral("stackedWidget"));
            // Needs the preview switched on at the start, since the test is about turning it off.
            if (!check || !viewer || !pages || !check->isChecked())
                return;
            pictureWhileOn = QTest::qWaitFor([viewer] { return !viewer->currentVideo().isNull(); }, 20000);
            QSignalSpy progress(form, &TransferProgressForm::progressChanged);
            check->setChecked(false);
            // Drops the last picture by hand, so one that is found later must have been drawn
            // after the switch was off.
            viewer->ClearVideo();
            // Proves that the job was still running at the switch; otherwise an empty viewer would
            // say nothing.
            switchedMidJob = form->isConverting();
            blackPageWhileOff = pages->currentIndex() == 1;
            (void)QTest::qWaitFor([&] { return progress.count() >= 3 || !form->isConverting(); }, 20000);
            // Read after three more progress signals or the end of the job, so new pictures had
            // their chance to appear.
            pictureWhileOff = !viewer->currentVideo().isNull();
        });
        DeviceModel::instance()->importFilesToCurrentDevice({film}, -418);
        QVERIFY(outcome.ran);
        QVERIFY(pictureWhileOn);
        QVERIFY(switchedMidJob);
        QVERIFY(!pictureWhileOff);
        QVERIFY(blackPageWhileOff);
        const QList<DbTrack> tracks = parseTracks(m_deviceFolder);
        QCOMPARE(tracks.size(), 1);
        AVFileMediaInfo info;
        QVERIFY(QFFPreviewWrapper::GetFileInfo(tracks.first().file, &info));
        // The preview must not cost the film anything: its full 20 seconds arrive, within 0.2.
        QVERIFY2(qAbs(info.duration - 20.0) < 0.2, qPrintable(QString::number(info.duration)));
    }

    // Cancel during a conversion asks first: No lets the job go on, Yes stops
    // it, removes its partial output and still imports the direct files.
    void cancellingAConversionAsksFirst()
    {
        AppleDevice* device = startDevice();
        QVERIFY(device);
        QString error;
        const QString film = path(QStringLiteral("long.avi"));
        // Long enough that the conversion is still going when the second click comes.
        QVERIFY2(mediagen::writeAviVideo(film, 30000, QSize(640, 480), 25, {}, &error), qPrintable(error));
        const QString direct = song(QStringLiteral("direct2.m4a"), 600, 11);

        // Handed out in order, one for each question: the first click gets No, the second Yes. A
        // further question would get no button, and the list of questions below would be too long.
        QList<QDialogButtonBox::StandardButton> answers {QDialogButtonBox::No, QDialogButtonBox::Yes};
        QStringList asked;
        ZuTestSeam::setMessageResponder([&](const ZuMessageRequest& request) {
            asked << request.title + QLatin1Char('/') + request.text;
            return answers.isEmpty() ? QDialogButtonBox::NoButton : answers.takeFirst();
        });
        bool wentOnAfterNo = false;
        QStringList converted;
        FormOutcome outcome;
        answerDialogs(&outcome, [&](TransferProgressForm* form) {
            QSignalSpy progress(form, &TransferProgressForm::progressChanged);
            auto* cancel = form->findChild<QPushButton*>(QStringLiteral("btnCancel"));
            // Waits for the first progress, so that Cancel is pressed during a running conversion
            // and not before it.
            if (!cancel || !progress.wait(20000))
                return;
            cancel->click();
            // Read after the question has been answered, so the progress counted from here on
            // comes after the No.
            const int seen = int(progress.count());
            wentOnAfterNo = form->isConverting() && QTest::qWaitFor([&] { return progress.count() > seen; }, 20000);
            cancel->click();
            (void)QTest::qWaitFor([form] { return !form->isConverting(); }, 20000);
            // The film was stopped, so it must not be listed as converted; otherwise its partial
            // output would be imported.
            converted = form->convertedFiles();
        });
        DeviceModel::instance()->importFilesToCurrentDevice({film, direct}, -418);
        QVERIFY(outcome.ran);
        // Exactly two questions, one for each click.
        QCOMPARE(asked, QStringList(2, QStringLiteral("Conversion/Are you sure to cancel conversion?")));
        QVERIFY(wentOnAfterNo);
        QVERIFY(converted.isEmpty());
        // Hidden files are listed too, so a partial output under a dotted name is also found.
        const QStringList left =
            QDir(currentPreferences.cacheDirectory)
                .entryList({QStringLiteral("long*"), QStringLiteral("*.part")}, QDir::Files | QDir::Hidden);
        QVERIFY2(left.isEmpty(), qPrintable(left.join(',')));
        const QList<DbTrack> tracks = parseTracks(m_deviceFolder);
        // Stopping the conversion does not end the import: the direct song still arrives, and it
        // is the only track.
        QCOMPARE(tracks.size(), 1);
        QCOMPARE(tracks.first().title, QStringLiteral("Song 11"));
    }

    // From the My Cache list: "Skip" with "Apply to All" drops that file and
    // every later one in use without asking again; Cancel ends the import.
    void filesInUseFromMyCache()
    {
        const QDir cache(currentPreferences.cacheDirectory);
        QStringList inUse;
        // Creates three empty files in the cache folder; they are closed again at the end of each
        // round.
        for (const QString& name : {QStringLiteral("u1.mp4"), QStringLiteral("u2.mp4"), QStringLiteral("u3.mp4")}) {
            QFile file(cache.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            inUse << file.fileName();
        }
        // Lies outside the cache folder and does not exist, so it must pass without a question and
        // stay in the list.
        const QString elsewhere = path(QStringLiteral("nowhere/free.mp4"));
        int prompts = 0;
        QString text;
        // Captured by reference, so that one responder serves the three parts of the test, each
        // with its own answer.
        int answer = PMessageDlg::SkipAll;
        ZuTestSeam::setDialogResponder([&](QDialog*, QWidget* content) {
            auto* dialog = qobject_cast<PMessageDlg*>(content);
            if (!dialog)
                return -1;
            ++prompts;
            text = dialog->text();
            return answer;
        });
        DeviceModel* model = DeviceModel::instance();
        // The free file comes first, so a file kept before the first question must survive the
        // answer that drops the rest.
        QStringList files {elsewhere, inUse[0], inUse[1], inUse[2]};
        // The list is edited in place: skipped files are taken out, and true means that the import
        // may go on with what is left.
        QVERIFY(model->confirmFilesNotInUse(files));
        // One question for u1.mp4; u2.mp4 and u3.mp4 follow the same answer without being asked
        // about.
        QCOMPARE(prompts, 1);
        QCOMPARE(text, QStringLiteral("The operation cannot be completed because the item \"u1.mp4\" is in use."));
        QCOMPARE(files, QStringList {elsewhere});

        answer = PMessageDlg::Skip;
        prompts = 0;
        files = inUse;
        QVERIFY(model->confirmFilesNotInUse(files));
        // A plain Skip is good for one file only, so all three are asked about.
        QCOMPARE(prompts, 3);
        // The result is still true with nothing left, so the caller has to cope with an empty
        // list.
        QVERIFY(files.isEmpty());

        answer = PMessageDlg::Cancel;
        files = inUse;
        // False is the answer to stop, whatever the list holds by then.
        QVERIFY(!model->confirmFilesNotInUse(files));
    }
};

// The tests show real dialogs, so this main creates a full QApplication and needs a platform that
// can show widgets, if only off screen.
QTEST_MAIN(ImportTest)
#include "test_import.moc"
