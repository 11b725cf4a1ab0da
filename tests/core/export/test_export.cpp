/*
 * Checks how tracks leave a device: the choice of target names, the answers to name conflicts,
 * whole exports to a folder or the music library, and the deletion of checked tracks. The naming
 * tests call the helpers directly, while the others build a virtual iPod from generated tones and
 * call the controller's commands as the user interface would. Those commands return after their
 * dialogs are done, so responders and output settings must be in place before the call. Results
 * are read from the files on disk and from the label texts of the task dialog. Preferences and the
 * output folder are globals, which cleanup resets between tests.
 */
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

#include "core/controller/devicemodel.h"
#include "core/controller/trackfilenameconflictresolver.h"
#include "core/devices/appledevice.h"
#include "core/devices/deviceitem.h"
#include "core/devices/deviceitemkind.h"
#include "core/devices/deviceitemmodel.h"
#include "core/library/abstractplaylist.h"
#include "core/library/abstracttrack.h"
#include "core/library/abstracttrackmodel.h"
#include "core/library/exporttargets.h"
#include "core/services/sharedhelpers.h"
#include "core/services/userprompter.h"
#include "core/settings/preferencevalues.h"
#include "core/settings/productswitches.h"
#include "core/settings/producttype.h"
#include "dialogprompts.h"
#include "iipod.h"
#include "mediagen.h"
#include "tasklist.h"
#include "tasks/iphonetransferresultdlg.h"
#include "tasks/replacedlg.h"
#include "tasks/transferprogressform.h"
#include "virtualdevice.h"
#include "zutestseam.h"

namespace {

// An export node as the tracks build them, with just a target.
tasklist_st* exportNode(const QString& target, tasklist_st* next = nullptr)
{
    // Allocated with the C functions, with the unset fields zeroed, because the list is released
    // through freeTaskList. The node is put in front of next, and the caller owns the whole list.
    auto* node = static_cast<tasklist_st*>(calloc(1, sizeof(tasklist_st)));
    node->type = TaskTrackToPC;
    node->item = static_cast<taskitem_st*>(calloc(1, sizeof(taskitem_st)));
    node->item->target = strdup(target.toUtf8().constData());
    node->next = next;
    return node;
}

void touch(const QString& path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("x");
}

// Files below a folder, as paths relative to it with a leading "/".
QStringList filesUnder(const QString& folder)
{
    // Hidden files are included so that leftovers of a failed copy would be counted too. Cutting
    // off the folder's length keeps the slash: "/tmp/out/Music/a.m4a" below "/tmp/out" becomes
    // "/Music/a.m4a". The sort is needed because QDirIterator promises no order.
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next().mid(folder.size());
    files.sort();
    return files;
}

// Every label text of a widget tree, joined.
QString labelTexts(QWidget* root)
{
    // Searches the whole widget tree, so callers can look for a phrase without knowing which label
    // carries it.
    QStringList texts;
    for (QLabel* label : root->findChildren<QLabel*>())
        texts << label->text();
    return texts.join(QLatin1Char('\n'));
}

// The folder picker is the desktop's own dialog, out of the test seam's
// reach: this one answers with the given folder and, in the same answer, does
// what the user's session may do meanwhile.
class FolderPrompter : public DialogPrompter
{
public:
    QString folder;
    // Runs before the folder is returned, so the command that asked resumes with whatever this has
    // changed. It may be left empty.
    std::function<void()> meanwhile;
    QString chooseFolder(QWidget*, const QString&, const QString&) override
    {
        if (meanwhile)
            meanwhile();
        return folder;
    }
};

}  // namespace

class ExportTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_tone;
    // Numbers folders, devices and source songs alike, which keeps names within the one temporary
    // folder from clashing.
    int m_count = 0;

    QString newFolder(const QString& stem)
    {
        const QString path = m_dir.filePath(stem + QString::number(++m_count));
        QDir().mkpath(path);
        return path;
    }

    // A classic iPod holding `songs` tones titled "Song 1", "Song 2", …, shown
    // by the controller with its Music list current.
    DeviceModel* startWithSongs(int songs, AppleDevice** deviceOut)
    {
        // Titles count from 1, so the tests can pick out a song by name, such as "Song 2".
        QList<mediagen::Tags> songTags;
        for (int i = 1; i <= songs; ++i) {
            mediagen::Tags tags;
            tags.title = QStringLiteral("Song %1").arg(i);
            tags.artist = QStringLiteral("Harbor");
            songTags << tags;
        }
        return startWithTracks(songTags, deviceOut);
    }

    // A classic iPod holding one tone for each tag set, shown by the
    // controller with its Music list current.
    DeviceModel* startWithTracks(const QList<mediagen::Tags>& songTags, AppleDevice** deviceOut)
    {
        // The steps build on one another: the skeleton must exist before its path is announced,
        // and the device must have arrived before songs can be imported into it. Each failing step
        // prints a message or just gives up, and returns null. deviceOut is written on success
        // only, so callers check the returned model first.
        const QString folder = m_dir.filePath(QStringLiteral("dev%1").arg(++m_count));
        vdevice::Options options;
        options.model = vdevice::Model::IPodClassic;
        QString error;
        if (!vdevice::createSkeleton(folder, options, &error)) {
            qWarning() << "skeleton" << error;
            return nullptr;
        }
        // Names the device folder for the controller and has to be set before init is called.
        qputenv("TRANSFER_DEVICE_PATHS", folder.toUtf8());
        DeviceModel* model = DeviceModel::instance();
        // The device may arrive after init has returned, so the event loop runs for up to 10
        // seconds until it is counted.
        if (!model->init() || !QTest::qWaitFor([model] { return model->deviceCount() == 1; }, 10000)) {
            qWarning() << "device did not arrive";
            return nullptr;
        }
        AppleDevice* device = model->appleDevices().value(0);
        for (int i = 1; i <= songTags.size(); ++i) {
            const QString file = m_dir.filePath(QStringLiteral("song%1-%2.m4a").arg(m_count).arg(i));
            // The tone value changes with the song, 340 for the first, 380 for the second and 420
            // for the third, so that swapped files can show up when contents are compared.
            if (!mediagen::writeTone(file, 400, 300 + 40 * i, songTags.at(i - 1), &error)
                || device->iPod()->importFile(file.toUtf8().constData(), 1, nullptr, nullptr) != 0) {
                qWarning() << "song" << i << error;
                return nullptr;
            }
        }
        // One commit covers the songs imported in the loop.
        if (device->iPod()->commitChanges() != 0)
            return nullptr;
        // The songs were added through the iPod object directly, behind the controller's back, so
        // its view of the device is refreshed before the Music row is looked up.
        model->treeModel()->refreshDevice(device);
        QStandardItem* music = model->treeModel()->findKindItem(model->treeModel()->deviceRow(device), 4);
        if (!music) {
            qWarning() << "no Music row";
            return nullptr;
        }
        // Selecting the row is what makes the Music list current, and the tests read their tracks
        // from currentPlaylist.
        model->onDeviceItemSelected(music->index());
        *deviceOut = device;
        return model;
    }

    // Answers the task dialog once its task has ended, remembering its labels.
    void answerTaskDialog(QString* texts)
    {
        // The responder runs while the dialog is up and waits there for the task to start and then
        // stop. Testing for both matters, because a task that has not started is not running
        // either. Dialogs with other content are answered with 0. The string behind texts must
        // stay alive until the command returns, and is overwritten by each task dialog.
        ZuTestSeam::setDialogResponder([texts](QDialog*, QWidget* content) {
            auto* form = qobject_cast<TransferProgressForm*>(content);
            if (!form)
                return 0;
            if (!QTest::qWaitFor([form] { return form->isTaskStarted() && !form->isTaskRunning(); }, 30000))
                qWarning("the task did not end in time");
            // Leaves a moment for the last progress updates to reach the labels before they are
            // read.
            QTest::qWait(50);
            *texts = labelTexts(form);
            return 1;
        });
    }

private slots:
    void initTestCase()
    {
        // Gives the run its default prompter. A test that installs another one has to put this one
        // back, as cleanup does not.
        dialogprompts::install();
        QVERIFY(m_dir.isValid());
        // Set once for the run and left alone by cleanup, so a test that changes the product
        // restores it itself.
        ProductType = 0;
        isContainCategories = isContainAllmedia = isContainMusic = true;
    }

    void cleanup()
    {
        // The controller is a singleton, so it is released here to let the next test start with a
        // fresh one and its own device.
        DeviceModel::release();
        ZuTestSeam::reset();
        currentPreferences.copyRule = 0;
        currentPreferences.outputRule = 0;
        // Clears the whole array, so that sub-folders switched on by one test do not shape the
        // paths of the next.
        for (char& rule : currentPreferences.subFolderRule)
            rule = 0;
        toolbarOutputFolder.clear();
    }

    void uniqueTargets()
    {
        const QString folder = newFolder(QStringLiteral("names"));
        const QString taken = folder + QStringLiteral("/Song.mp3");
        touch(taken);
        // This name is in the list but not on disk, so "_0" can be refused on account of the list
        // alone.
        tasklist_st* list = exportNode(folder + QStringLiteral("/song_0.MP3"));
        // On disk and the "_0" candidate in the list (other case): "_1".
        QCOMPARE(uniqueExportTargetPath(taken, list, false), folder + QStringLiteral("/Song_1.mp3"));
        // Ignoring the disk, with no list entry for it: unchanged.
        QCOMPARE(uniqueExportTargetPath(taken, list, true), taken);
        // A null list is allowed and means that no other targets are planned.
        QCOMPARE(uniqueExportTargetPath(taken, nullptr, true), taken);
        // A name without a suffix still gets the dot.
        touch(folder + QStringLiteral("/Notes"));
        QCOMPARE(uniqueExportTargetPath(folder + QStringLiteral("/Notes"), nullptr, false),
                 folder + QStringLiteral("/Notes_0."));
        freeTaskList(list);
    }

    // With rules 1 to 3 the outcome is fixed and the answer column is unused; rule 0 asks, and the
    // answer decides. A result of 0 means the file is to be written, 1 that it is skipped, and 2
    // that the question was closed without a choice.
    void conflictRules_data()
    {
        QTest::addColumn<int>("rule");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("name");
        QTest::newRow("replace") << 1 << 0 << 0 << "Song.mp3";
        QTest::newRow("rename") << 2 << 0 << 0 << "Song_0.mp3";
        QTest::newRow("skip") << 3 << 0 << 1 << "Song.mp3";
        QTest::newRow("ask: replace") << 0 << 1 << 0 << "Song.mp3";
        QTest::newRow("ask: rename") << 0 << 2 << 0 << "Song_0.mp3";
        QTest::newRow("ask: skip") << 0 << 3 << 1 << "Song.mp3";
        QTest::newRow("ask: closed") << 0 << 7 << 2 << "Song.mp3";
    }

    void conflictRules()
    {
        QFETCH(int, rule);
        QFETCH(int, answer);
        QFETCH(int, result);
        QFETCH(QString, name);
        const QString folder = newFolder(QStringLiteral("rules"));
        touch(folder + QStringLiteral("/Song.mp3"));
        currentPreferences.copyRule = rule;
        QStringList asked;
        // Replies to whatever dialog appears but notes just the conflict question, so the size of
        // asked tells whether the user was really asked.
        ZuTestSeam::setDialogResponder([&asked, answer](QDialog* frame, QWidget* content) {
            if (qobject_cast<RePlaceDlg*>(content))
                asked << frame->windowTitle();
            return answer;
        });
        TrackFileNameConflictResolver resolver(nullptr, QStringLiteral("Transfer"),
                                               QStringLiteral("\"%1\" already exists."));
        QString path = folder + QStringLiteral("/Song.mp3");
        // The path is passed by reference and changed in place. Renaming turns "Song.mp3" into
        // "Song_0.mp3", while replacing, skipping and closing leave it as it was.
        QCOMPARE(resolver.resolve(path, QString(), nullptr), result);
        QCOMPARE(QFileInfo(path).fileName(), name);
        QCOMPARE(asked.size(), rule == 0 ? 1 : 0);
        // A free name is never asked about.
        QString free = folder + QStringLiteral("/Other.mp3");
        QCOMPARE(resolver.resolve(free, QString(), nullptr), 0);
        QCOMPARE(asked.size(), rule == 0 ? 1 : 0);
    }

    // The standing answer is kept by the resolver, so one resolver object has to serve the whole
    // export.
    void answerForAllLastsTheExport()
    {
        const QString folder = newFolder(QStringLiteral("all"));
        touch(folder + QStringLiteral("/A.mp3"));
        touch(folder + QStringLiteral("/B.mp3"));
        int asked = 0;
        ZuTestSeam::setDialogResponder([&asked](QDialog*, QWidget*) {
            ++asked;
            return int(UserPrompter::ConflictAnswer::SkipAll);
        });
        TrackFileNameConflictResolver resolver(nullptr, QStringLiteral("Transfer"), QStringLiteral("%1"));
        QString a = folder + QStringLiteral("/A.mp3");
        QString b = folder + QStringLiteral("/B.mp3");
        QString c = folder + QStringLiteral("/C.mp3");
        // The first clash asks and gets the answer for all. The second is skipped without a
        // question, and the third name is free, so it goes through with 0 despite the standing
        // answer. That leaves one question for three files.
        QCOMPARE(resolver.resolve(a, QString(), nullptr), 1);
        QCOMPARE(resolver.resolve(b, QString(), nullptr), 1);
        QCOMPARE(resolver.resolve(c, QString(), nullptr), 0);
        QCOMPARE(asked, 1);
    }

    // An answer for all still writes only clean names, also where nothing is asked.
    void answerForAllKeepsNamesClean_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("result");
        QTest::newRow("replace all") << int(UserPrompter::ConflictAnswer::ReplaceAll) << 0;
        QTest::newRow("skip all") << int(UserPrompter::ConflictAnswer::SkipAll) << 1;
    }

    void answerForAllKeepsNamesClean()
    {
        QFETCH(int, answer);
        QFETCH(int, result);
        const QString folder = newFolder(QStringLiteral("clean all"));
        touch(folder + QStringLiteral("/A.mp3"));
        touch(folder + QStringLiteral("/Bell.mp3"));
        ZuTestSeam::setDialogResponder([answer](QDialog*, QWidget*) { return answer; });
        TrackFileNameConflictResolver resolver(nullptr, QStringLiteral("Transfer"), QStringLiteral("%1"));
        QString a = folder + QStringLiteral("/A.mp3");
        // This first clash only serves to put the answer for all in force; the names after it are
        // resolved without a question.
        QCOMPARE(resolver.resolve(a, QString(), nullptr), result);
        // The bell goes: the name that stays is the one on disk, replaced or skipped like A.
        QString bell = folder + QStringLiteral("/Bell\x07.mp3");
        // Cleaning must come before the look at the disk: with its control character, the name
        // matches no file, and without it "Bell.mp3" is already taken. The caller's path is
        // rewritten even when the result is to skip.
        QCOMPARE(resolver.resolve(bell, QString(), nullptr), result);
        QCOMPARE(bell, folder + QStringLiteral("/Bell.mp3"));
        // U+202E reverses the text direction and is removed like the bell. The cleaned name is
        // free, so the result is 0 under both answers.
        QString fresh = folder + QStringLiteral("/\u202eNew.mp3");
        QCOMPARE(resolver.resolve(fresh, QString(), nullptr), 0);
        QCOMPARE(fresh, folder + QStringLiteral("/New.mp3"));
    }

    void exportCheckedSongsToAFolder()
    {
        AppleDevice* device = nullptr;
        DeviceModel* model = startWithSongs(3, &device);
        QVERIFY(model);
        const QString folder = newFolder(QStringLiteral("out"));
        toolbarOutputFolder = folder;
        QString texts;
        answerTaskDialog(&texts);
        // Accepts message boxes, so none can hold up the export.
        ZuTestSeam::setMessageResponder([](const ZuMessageRequest&) { return QDialogButtonBox::Ok; });

        QList<AbstractTrack*> tracks = model->currentPlaylist()->tracks(false);
        QCOMPARE(tracks.size(), 3);
        model->onExportChecked2PC();

        // An export name starts with a slash, so it can be appended to the folder directly and
        // compared with the output of filesUnder.
        QStringList expected;
        for (AbstractTrack* track : tracks)
            expected << track->exportName();
        expected.sort();
        QCOMPARE(filesUnder(folder), expected);
        // Compares the bytes with the file on the device, since a correct name alone would not
        // show a short or mixed-up copy.
        for (AbstractTrack* track : tracks) {
            QFile exported(folder + track->exportName());
            QFile source(track->sourcePath());
            QVERIFY(exported.open(QIODevice::ReadOnly) && source.open(QIODevice::ReadOnly));
            QVERIFY(exported.readAll() == source.readAll());
        }
        QVERIFY2(texts.contains(QStringLiteral("Total Files: 3")), qPrintable(texts));
        QVERIFY(texts.contains(QStringLiteral("Succeeded: 3")));
        QVERIFY(texts.contains(QStringLiteral("Failed: 0")));
        QVERIFY(texts.contains(QStringLiteral("Completed!")));

        // The same export again, under the rename rule: three more files.
        currentPreferences.copyRule = 2;
        model->onExportChecked2PC();
        // The three names are taken, so each song gets a new one beside the old: 3 + 3 = 6.
        QCOMPARE(filesUnder(folder).size(), 6);
        // Under the replace rule the existing files are written over.
        currentPreferences.copyRule = 1;
        // Emptied first, so that the labels of the previous export cannot satisfy the check below.
        texts.clear();
        model->onExportChecked2PC();
        // Writing over the files adds none, so the count stays at 6.
        QCOMPARE(filesUnder(folder).size(), 6);
        QVERIFY2(texts.contains(QStringLiteral("Succeeded: 3")), qPrintable(texts));
    }

    // The music-library export names the folder it copied into and offers to open it.
    void exportToTheMusicLibrarySaysWhere()
    {
        // The device layer learns the music-library folder when the devices start.
        const QString library = newFolder(QStringLiteral("library"));
        // Cleanup does not cover this preference. The guard puts it back on every way out,
        // including the early return of a failed check.
        const auto restore =
            qScopeGuard([before = currentPreferences.iTunesDirectory] { currentPreferences.iTunesDirectory = before; });
        currentPreferences.iTunesDirectory = library;
        AppleDevice* device = nullptr;
        DeviceModel* model = startWithSongs(2, &device);
        QVERIFY(model);
        QString result;
        QString resultFolder;
        bool openFolderOffered = false;
        // Two dialogs pass through here: the progress form, which is held until the task is done,
        // and then the result dialog, whose contents are copied out because it may be gone once
        // the command returns.
        ZuTestSeam::setDialogResponder([&](QDialog*, QWidget* content) {
            if (auto* form = qobject_cast<TransferProgressForm*>(content)) {
                (void)QTest::qWaitFor([form] { return form->isTaskStarted() && !form->isTaskRunning(); }, 30000);
                return 1;
            }
            if (auto* shown = qobject_cast<IPhoneTransferResultDlg*>(content)) {
                result = shown->findChild<QLabel*>(QStringLiteral("labelResult"))->text();
                resultFolder = shown->folder();
                auto* open = shown->findChild<QPushButton*>(QStringLiteral("btnOpenFolder"));
                // isHidden tells whether the button itself was hidden, whereas isVisible would
                // also depend on its parents being on screen.
                openFolderOffered = !open->isHidden() && open->isEnabled();
            }
            return 1;
        });
        ZuTestSeam::setMessageResponder([](const ZuMessageRequest&) { return QDialogButtonBox::Ok; });

        model->onExportAllType2iTunes();
        QCOMPARE(filesUnder(library).size(), 2);
        // Compared in canonical form, as the temporary folder may be reached through a symbolic
        // link and so be spelled in two ways.
        QCOMPARE(QDir(resultFolder).canonicalPath(), QDir(library).canonicalPath());
        QVERIFY(openFolderOffered);
        QVERIFY2(result.contains(QStringLiteral("2 of 2")), qPrintable(result));
        QVERIFY2(result.contains(QDir::toNativeSeparators(resultFolder)), qPrintable(result));
    }

    // Titles and tags no file system name should carry, exported with artist
    // and album sub-folders: every file arrives under a clean name inside the
    // export folder.
    void hostileTitlesGetCleanNames()
    {
        // The title is 150 characters of two UTF-8 bytes plus 10 of one, 310 bytes, and has to fit
        // in a name of 255. With ".m4a", 125 characters make 250 + 4 = 254 bytes, and one more
        // would make 256. The second song with this title also needs "_0", so it keeps 124: 248 +
        // 2 + 4 = 254. The artist folder has no suffix, so 127 of its 140 characters stay, again
        // 254 bytes.
        const QString longTitle = QString(150, QChar(0xe9)) + QString(10, QLatin1Char('x'));
        struct Hostile
        {
            // The expected path is relative to the export folder and starts with a slash, as
            // filesUnder returns it.
            QString title, artist, album, expected;
        };
        // Control and direction characters are dropped, while inner spaces stay. A name made of
        // dots alone gets an underscore for each dot, so ".." becomes "__" and cannot lead to the
        // parent folder. Outer spaces do not count, which turns " . " into "_", and ". 4" loses
        // its leading dot and space and becomes "4".
        const QList<Hostile> hostile {
            {longTitle, QString(140, QChar(0xf1)), QStringLiteral("Tide"),
             QStringLiteral("/Music/") + QString(127, QChar(0xf1)) + QStringLiteral("/Tide/")
                 + QString(125, QChar(0xe9)) + QStringLiteral(".m4a")},
            {longTitle, QString(140, QChar(0xf1)), QStringLiteral("Tide"),
             QStringLiteral("/Music/") + QString(127, QChar(0xf1)) + QStringLiteral("/Tide/")
                 + QString(124, QChar(0xe9)) + QStringLiteral("_0.m4a")},
            {QStringLiteral("Line\nFeed\rTab\tEsc\x1b Bel\x07"), QStringLiteral("Ctrl\x1b"),
             QStringLiteral("\u202eevil"), QStringLiteral("/Music/Ctrl/evil/LineFeedTabEsc Bel.m4a")},
            {QStringLiteral("\u202egnp.exe\u2066"), QStringLiteral(".."), QStringLiteral(".."),
             QStringLiteral("/Music/__/__/gnp.exe.m4a")},
            {QStringLiteral("."), QStringLiteral("Harbor"), QStringLiteral("."),
             QStringLiteral("/Music/Harbor/_/_.m4a")},
            {QStringLiteral(".."), QStringLiteral("Harbor"), QStringLiteral("Tide"),
             QStringLiteral("/Music/Harbor/Tide/__.m4a")},
            {QStringLiteral(" . "), QStringLiteral("Harbor"), QStringLiteral("Tide"),
             QStringLiteral("/Music/Harbor/Tide/_.m4a")},
            {QStringLiteral(". 4"), QStringLiteral("Harbor"), QStringLiteral("Tide"),
             QStringLiteral("/Music/Harbor/Tide/4.m4a")},
            // Dots only once the bell is gone.
            {QStringLiteral("\x07."), QStringLiteral("Harbor"), QStringLiteral("Tide"),
             QStringLiteral("/Music/Harbor/Tide/Unknown.m4a")},
        };
        QList<mediagen::Tags> songTags;
        for (const Hostile& song : hostile) {
            mediagen::Tags tags;
            tags.title = song.title;
            tags.artist = song.artist;
            tags.album = song.album;
            songTags << tags;
        }
        AppleDevice* device = nullptr;
        DeviceModel* model = startWithTracks(songTags, &device);
        QVERIFY(model);
        // The export goes one level below the folder that is searched afterwards. With ".." as
        // artist and album, an uncleaned "/Music/../../" would lead from "out" up into this
        // parent.
        const QString parent = newFolder(QStringLiteral("hostile"));
        const QString folder = parent + QStringLiteral("/out");
        QVERIFY(QDir().mkpath(folder));
        toolbarOutputFolder = folder;
        // Together these settings produce the artist and album folders in the expected paths;
        // cleanup sets them back to 0.
        currentPreferences.outputRule = 1;
        currentPreferences.subFolderRule[0] = 1;
        currentPreferences.subFolderRule[1] = 1;
        QString texts;
        answerTaskDialog(&texts);
        QList<AbstractTrack*> tracks = model->currentPlaylist()->tracks(false);
        QCOMPARE(tracks.size(), hostile.size());
        model->onExportChecked2PC();

        QStringList expected;
        for (const Hostile& song : hostile)
            expected << song.expected;
        expected.sort();
        QCOMPARE(filesUnder(folder), expected);
        // The parent holds exactly as many files as the export folder should, so none was written
        // beside "out".
        QCOMPARE(filesUnder(parent).size(), expected.size());
        for (const QString& file : expected) {
            // The usual limit of 255 bytes applies to a single name and not to the path, so each
            // part is measured separately, in UTF-8 bytes rather than characters.
            for (const QString& name : file.split(QLatin1Char('/'), Qt::SkipEmptyParts))
                QVERIFY2(name.toUtf8().size() <= 255, qPrintable(name));
        }
        QVERIFY2(texts.contains(QStringLiteral("Failed: 0")), qPrintable(texts));
    }

    void unreadableSourceFailsOneItem()
    {
        AppleDevice* device = nullptr;
        DeviceModel* model = startWithSongs(3, &device);
        QVERIFY(model);
        const QString folder = newFolder(QStringLiteral("partial"));
        toolbarOutputFolder = folder;
        QList<AbstractTrack*> tracks = model->currentPlaylist()->tracks(false);
        // Taken away from under the database: the file can no longer be read.
        const QString lost = tracks.value(1)->sourcePath();
        // Checked, because the test would prove nothing if the file were still in place.
        QVERIFY(QFile::rename(lost, lost + QStringLiteral(".away")));
        QString texts;
        answerTaskDialog(&texts);
        model->onExportChecked2PC();
        // Put back before the checks, since a failing check leaves the test at once.
        QFile::rename(lost + QStringLiteral(".away"), lost);
        // Two whole files and nothing left of the failed one.
        QCOMPARE(filesUnder(folder).size(), 2);
        QVERIFY2(texts.contains(QStringLiteral("Succeeded: 2")), qPrintable(texts));
        // The lost song is counted as failed and does not stop the two others, including the one
        // after it.
        QVERIFY(texts.contains(QStringLiteral("Failed: 1")));
    }

    void noOutputFolderEndsQuietly()
    {
        AppleDevice* device = nullptr;
        DeviceModel* model = startWithSongs(1, &device);
        QVERIFY(model);
        int dialogs = 0;
        // Counts the dialog, then answers 0; the value of the comma expression is its right-hand
        // side.
        ZuTestSeam::setDialogResponder([&dialogs](QDialog*, QWidget*) { return ++dialogs, 0; });
        int messages = 0;
        ZuTestSeam::setMessageResponder([&messages](const ZuMessageRequest&) {
            ++messages;
            return QDialogButtonBox::Ok;
        });
        // With no folder named, the export has to end before it shows a dialog or a message, which
        // both counters confirm.
        toolbarOutputFolder.clear();
        model->onExportChecked2PC();
        QCOMPARE(dialogs, 0);
        QCOMPARE(messages, 0);
        // A folder that does not exist yet is made.
        toolbarOutputFolder = m_dir.filePath(QStringLiteral("made/later"));
        QString texts;
        // Takes the place of the counting responder, so the dialog of this second export is waited
        // for and accepted.
        answerTaskDialog(&texts);
        model->onExportChecked2PC();
        QCOMPARE(filesUnder(toolbarOutputFolder).size(), 1);
    }

    // The export asks for its folder first; while the picker is open the
    // device's lists are made anew (a refresh, the list shown re-read). What
    // the user asked for is still exported, whole, from the objects of now;
    // a song deleted meanwhile is counted as not exported.
    void exportsOutliveTheFolderPicker_data()
    {
        // The command number selects the call made below: 0 exports one kind, 1 the checked rows
        // and 2 every kind. The device holds nothing but songs put in by the test, so the same
        // three files are expected from each.
        QTest::addColumn<int>("command");
        QTest::addColumn<bool>("oneDeleted");
        QTest::newRow("one kind of the shown list") << 0 << false;
        QTest::newRow("checked rows") << 1 << false;
        QTest::newRow("every kind") << 2 << false;
        QTest::newRow("checked rows, one deleted meanwhile") << 1 << true;
    }

    void exportsOutliveTheFolderPicker()
    {
        QFETCH(int, command);
        QFETCH(bool, oneDeleted);
        // The prompter installed below is a local object, so the shared one has to be back in
        // place after this test, along with the product number.
        const auto restore = qScopeGuard([before = ProductType] {
            ProductType = before;
            dialogprompts::install();
        });
        ProductType = ProductFull;
        AppleDevice* device = nullptr;
        DeviceModel* model = startWithSongs(3, &device);
        QVERIFY(model);
        // Holds names and paths as strings, because the refresh during the picker may replace the
        // track objects these came from.
        QMap<QString, QString> expected;
        AbstractTrack* doomed = nullptr;
        for (AbstractTrack* track : model->currentPlaylist()->tracks(false)) {
            if (oneDeleted && track->title() == QLatin1String("Song 2"))
                doomed = track;
            else
                expected.insert(track->exportName(), track->sourcePath());
        }
        QCOMPARE(expected.size(), oneDeleted ? 2 : 3);

        FolderPrompter prompter;
        prompter.folder = newFolder(QStringLiteral("picked"));
        int rebuilt = 0;
        // Runs inside the export command, at the point where it waits for a folder.
        prompter.meanwhile = [&] {
            // The deletion comes before the refresh because it still needs the old track object to
            // name the item. The node list made for the call is freed here, by its creator.
            if (doomed) {
                objlist_st* items = AbstractPlaylist::mediaItemNodes({doomed});
                QCOMPARE(device->iPod()->removeMediaItems(items), 0);
                freeObjectList(items);
                QCOMPARE(device->iPod()->commitChanges(), 0);
            }
            model->onDeviceRefreshed(device);
            ++rebuilt;
        };
        UserPrompter::install(&prompter);
        QString texts;
        answerTaskDialog(&texts);
        if (command == 0)
            model->onExportSelectType2PC(KindMusic);
        else if (command == 1)
            model->onExportChecked2PC();
        else
            model->onExportAllType2PC();

        // Exactly one visit to the picker: the rebuild did take place during the command, and the
        // folder was not asked for twice.
        QCOMPARE(rebuilt, 1);
        QStringList names = expected.keys();
        names.sort();
        QCOMPARE(filesUnder(prompter.folder), names);
        // The sources are opened by the paths noted before the picker, so a match shows that the
        // right songs were exported after the rebuild.
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            QFile exported(prompter.folder + it.key());
            QFile source(it.value());
            QVERIFY(exported.open(QIODevice::ReadOnly) && source.open(QIODevice::ReadOnly));
            QVERIFY(exported.readAll() == source.readAll());
        }
        // The total stays at what the user asked for. With one song deleted it is still 3, made up
        // of 2 succeeded and 1 failed, and the closing text gives the tally in place of
        // "Completed!".
        QVERIFY2(texts.contains(QStringLiteral("Total Files: 3")), qPrintable(texts));
        if (oneDeleted) {
            QVERIFY(texts.contains(QStringLiteral("Succeeded: 2")));
            QVERIFY(texts.contains(QStringLiteral("Failed: 1")));
            QVERIFY(texts.contains(QStringLiteral("2 of 3 file(s) transferred.")));
            QVERIFY(!texts.contains(QStringLiteral("Completed!")));
        } else {
            QVERIFY(texts.contains(QStringLiteral("Succeeded: 3")));
            QVERIFY(texts.contains(QStringLiteral("Completed!")));
        }
    }

    // While the user is asked, the device's lists may be made anew: the
    // answer still deletes the tracks the rows named, no others.
    void deleteCheckedTracks_data()
    {
        QTest::addColumn<bool>("rebuiltMeanwhile");
        QTest::newRow("as asked") << false;
        QTest::newRow("lists made anew during the question") << true;
    }

    void deleteCheckedTracks()
    {
        QFETCH(bool, rebuiltMeanwhile);
        AppleDevice* device = nullptr;
        DeviceModel* model = startWithSongs(3, &device);
        QVERIFY(model);
        AbstractPlaylist* music = model->currentPlaylist();
        // Leave one row unchecked.
        AbstractTrackModel* rows = music->trackModel();
        // The rows start out checked, so clearing the first of three leaves two to delete and one
        // that must survive.
        rows->itemModel()->setData(rows->itemModel()->index(0, 0), Qt::Unchecked, Qt::CheckStateRole);
        QList<AbstractTrack*> doomed;
        rows->tracksFromIndexes(rows->checkedIndexes(), doomed);
        QCOMPARE(doomed.size(), 2);
        // Paths and the surviving title are copied now, because the track objects may be gone
        // after the deletion or the refresh.
        QStringList goneFiles;
        QString kept;
        for (AbstractTrack* track : music->tracks(false)) {
            if (doomed.contains(track))
                goneFiles << track->sourcePath();
            else
                kept = track->title();
        }
        isSupportOperatePlaylist = true;
        device->setPermissions(1, 1);
        QStringList questions;
        // Answers yes to the question. In the second data row it first refreshes the device, so
        // the lists change after the tracks were chosen and before the answer is given.
        ZuTestSeam::setMessageResponder([&](const ZuMessageRequest& request) {
            questions << request.title;
            if (rebuiltMeanwhile)
                model->onDeviceRefreshed(device);
            return QDialogButtonBox::Yes;
        });
        QString texts;
        answerTaskDialog(&texts);
        model->onDeleteChecked();
        // value gives an empty string if nothing was asked, so a missing question fails the
        // comparison instead of reading past the end of the list.
        QCOMPARE(questions.value(0), QStringLiteral("Delete File(s)"));
        // The deletion has to reach the files on the device as well as the list.
        for (const QString& file : goneFiles)
            QVERIFY2(!QFileInfo::exists(file), qPrintable(file));
        // The Music list is looked up again, since the pointer taken at the start may belong to a
        // list that the refresh has replaced.
        QStringList titles;
        for (AbstractTrack* track : model->playlistOfKind(device, KindMusic)->tracks(true))
            titles << track->title();
        QCOMPARE(titles, QStringList {kept});
        isSupportOperatePlaylist = false;
    }
};

QTEST_MAIN(ExportTest)
#include "test_export.moc"
