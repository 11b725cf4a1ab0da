/*
 * Adds files, folders and cue sheets to an FfVideoModel and checks the rows, names and failures
 * that come out. initTestCase generates the media once into a temporary folder, and init gives
 * each test a fresh model over one shared profile model. Tests install answerAddDialogs before
 * they start an add, because its responder takes the user's place: it can run a callback inside
 * the progress dialog, and it records in an AddSeen what the dialogs show. The add ends through
 * the event loop, so tests wait for filesAppended or poll with waitFor before they look at rows;
 * the synchronous loader alone is checked right after its call.
 */
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "codeclinerecords.h"
#include "ffaddfileprocessingdlg.h"
#include "ffaddfileresultdlg.h"
#include "ffcueitem.h"
#include "ffcuemediaitem.h"
#include "ffmediainputitem.h"
#include "ffmediaoutputitem.h"
#include "ffvideoitem.h"
#include "ffvideomodel.h"
#include "mediagen.h"
#include "presetryitem.h"
#include "presetrymodel.h"
#include "zutestseam.h"

namespace {

// The null ends the list, as no length is passed along. The order matters too: tests read output
// names from column 1.
const char* const kColumns[] = {FfVideoModelItem::ffvideo_column_name, FfVideoModelItem::ffvideo_column_output,
                                nullptr};

// What the add showed: the result dialog's text and its exported list.
struct AddSeen
{
    int resultShown = 0;
    QString resultText;
    // Set by the test before the add; while it is empty, no list is exported.
    QString exportPath;
    // Stays -1 if no progress dialog reached the responder; a test relies on that to show that
    // loading never began.
    int maximum = -1;
    int highestValue = 0;
    // Once set it stays set, so a single value above the maximum is enough to be noticed at the
    // end.
    bool overMaximum = false;
};

// Answers both add dialogs; `whileLoading` runs inside the progress dialog.
void answerAddDialogs(AddSeen* seen, std::function<void(FfAddFileProcessingDlg*)> whileLoading = {})
{
    // The callback is copied into the responder, but `seen` is a bare pointer: the AddSeen must
    // outlive the last dialog of the test.
    ZuTestSeam::setDialogResponder([seen, whileLoading](QDialog*, QWidget* content) {
        if (auto* progress = qobject_cast<FfAddFileProcessingDlg*>(content)) {
            auto* bar = progress->findChild<QProgressBar*>("loadProgress");
            seen->maximum = bar->maximum();
            // With `bar` as the context object, the connection ends with the bar. The value is
            // compared with the bar's maximum at that moment, not with the one recorded above.
            QObject::connect(bar, &QProgressBar::valueChanged, bar, [seen, bar](int value) {
                seen->highestValue = std::max(seen->highestValue, value);
                seen->overMaximum |= value > bar->maximum();
            });
            // Runs after the connection is made, so values that change while the callback pumps
            // events are recorded as well.
            if (whileLoading)
                whileLoading(progress);
            return 0;
        }
        if (auto* result = qobject_cast<FfAddFileResultDlg*>(content)) {
            ++seen->resultShown;
            seen->resultText = result->findChild<QLabel*>("lblInfo")->text();
            if (!seen->exportPath.isEmpty())
                result->exportFailedFiles(seen->exportPath);
            result->accept();
        }
        return 0;
    });
}

// Pumps events in slices of up to 20 ms until `done` holds or `ms` have passed. The condition is
// evaluated once more at the end, so one met by the last slice still counts.
bool waitFor(const std::function<bool()>& done, int ms = 20000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// An unreadable file gives the same empty list as an empty one, so callers compare the size or the
// whole list before they index into it. The line break at the end adds no entry.
QStringList lines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

}  // namespace

// The slots share one folder, and what a test writes there stays for the later ones. QFile::copy
// doesn't overwrite, so a test that needs copies makes them under a subfolder name of its own.
class TestAddFiles : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void mixedAddReportsEachFailure();
    void cancelStopsAfterTheCurrentFile();
    void cancelWhileCountingLoadsNothing();
    void requestDuringAnAddWaitsForIt();
    void eachProfileGivesItsOwnItem();
    void sameNamedFilesGetDistinctOutputs();
    void cueSheetGivesOneItemPerTrack();
    void synchronousLoaderAddsFileByFile();
    void cueTrackNamesStayInTheSheetFolder();

private:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    // Members are destroyed in reverse order: the video model goes before the profiles it was
    // given, and the folder goes last.
    QTemporaryDir m_dir;
    PresetryModel m_profiles;
    // A plain index, not a persistent one: it is taken after the profiles are loaded and holds
    // only while their model keeps its structure.
    QModelIndex m_profile;
    std::unique_ptr<FfVideoModel> m_model;
};

void TestAddFiles::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(m_profiles.loadProfileFromDB(QString(), 1, QString(), path("u.xml"), path("r.xml")));
    m_profile = m_profiles.defaultVideoIndex();
    QVERIFY(m_profiles.profileByModelIndex(m_profile));
    QString error;
    // 1500 ms clears the one-second minimum, which short.wav with its 500 ms is there to miss.
    QVERIFY2(mediagen::writeVideo(path("good.mp4"), 1500, QSize(160, 120), 25, {}, &error), qPrintable(error));
    QVERIFY2(mediagen::writeTone(path("short.wav"), 500, 440, {}, &error), qPrintable(error));
    QVERIFY(QDir(m_dir.path()).mkpath("three/sub"));
    for (const char* name : {"three/a.wav", "three/b.wav", "three/sub/c.wav"})
        QVERIFY2(mediagen::writeTone(path(name), 1200, 330, {}, &error), qPrintable(error));
    QVERIFY(QDir(m_dir.path()).mkdir("many"));
    // 200 files leave the cancel test plenty to skip. Padding to three digits, t000.wav to
    // t199.wav, makes the order by name the order by number.
    for (int i = 0; i < 200; ++i)
        QVERIFY(QFile::copy(path("three/a.wav"), path(QStringLiteral("many/t%1.wav").arg(i, 3, 10, QChar('0')))));
}

void TestAddFiles::init()
{
    m_model = std::make_unique<FfVideoModel>();
    m_model->setShownColumns(kColumns);
    m_model->setProfileModel(&m_profiles);
}

// Qt runs this after a failed test too, so neither the model nor a responder that points to a dead
// AddSeen reaches the next test.
void TestAddFiles::cleanup()
{
    m_model.reset();
    ZuTestSeam::reset();
}

void TestAddFiles::mixedAddReportsEachFailure()
{
    AddSeen seen;
    seen.exportPath = path("loadError.txt");
    answerAddDialogs(&seen);
    QSignalSpy appended(m_model.get(), &FfVideoModel::filesAppended);
    QSignalSpy failed(m_model.get(), &FfVideoModel::loadFileFailed);
    QSignalSpy inserted(m_model.get(), &QAbstractItemModel::rowsInserted);
    // True comes back although two of the files will fail, so the result says nothing about single
    // files.
    QVERIFY(m_model->appendFiles({path("good.mp4"), path("short.wav"), path("missing.mp4"), path("three")}, false,
                                 m_profile, nullptr));
    // QSignalSpy::wait counts only a signal that arrives during the wait, so this also shows that
    // appendFiles returned before the add was over.
    QVERIFY(appended.wait(20000));
    QCOMPARE(appended.size(), 1);
    QCOMPARE(failed.size(), 0);
    QCOMPARE(seen.resultShown, 1);
    QCOMPARE(seen.resultText, QStringLiteral("Succeeded: 4 , Failed: 2"));
    // The bar counts files, not arguments, and failed ones too: three named files and the three
    // found under `three` make 6, of which 4 succeed and 2 fail.
    QCOMPARE(seen.maximum, 6);
    const QStringList reasons = lines(path("loadError.txt"));
    QCOMPARE(reasons.size(), 2);
    QVERIFY(reasons[0].startsWith(path("short.wav")) && reasons[0].endsWith("File duration is less than 1 second."));
    QVERIFY(reasons[1].startsWith(path("missing.mp4")) && reasons[1].endsWith("File doesn't exist."));

    // All new rows arrive in one insertion, in the order they were given.
    QCOMPARE(inserted.size(), 1);
    QStringList names;
    for (int row = 0; row < m_model->rowCount(); ++row)
        names << m_model->index(row, 1).data().toString();
    QCOMPARE(names.size(), 4);
    QCOMPARE(names.first(), QStringLiteral("good") + m_profiles.profileByModelIndex(m_profile)->extension);
    QVERIFY(names.at(3).startsWith("c."));
    QVERIFY(!m_model->isAddingFiles());
}

// Cancel in the middle of loading keeps the files loaded so far. filesAppended is still emitted,
// but no result dialog follows.
void TestAddFiles::cancelStopsAfterTheCurrentFile()
{
    AddSeen seen;
    // Stays -1 if the callback never runs, so the later comparison with 0 also proves that it did.
    int rowsWhileLoading = -1;
    answerAddDialogs(&seen, [&](FfAddFileProcessingDlg* dialog) {
        auto* bar = dialog->findChild<QProgressBar*>("loadProgress");
        // Several files may finish within one slice of events, so the bar can already be past 5
        // when this returns.
        QVERIFY(waitFor([bar] { return bar->value() >= 5; }));
        rowsWhileLoading = m_model->rowCount();
        dialog->findChild<QPushButton*>("btnCancel")->click();
    });
    QSignalSpy appended(m_model.get(), &FfVideoModel::filesAppended);
    m_model->loadFolder(path("many"), false, m_profile, nullptr);
    QVERIFY(appended.wait(60000));
    QCOMPARE(rowsWhileLoading, 0);
    QCOMPARE(seen.maximum, 200);
    // If the bar got to 7, for example, 5 to 8 rows pass. A count of 200 would mean that Cancel
    // had no effect.
    const int rows = m_model->rowCount();
    // The worker reads the flag after each file: at most one more got through.
    QVERIFY2(rows >= 5 && rows <= seen.highestValue + 1 && rows < 200, qPrintable(QString::number(rows)));
    // The cancel takes effect between files, so each kept row must be a complete item, with its
    // output and a probed duration.
    for (int row = 0; row < rows; ++row) {
        auto* item = static_cast<FfVideoItem*>(m_model->itemByModelIndex(m_model->index(row, 0)));
        QCOMPARE(item->outputCount(false), 1);
        QVERIFY(item->input()->mediaInfo.duration >= 1.0);
    }
    QCOMPARE(seen.resultShown, 0);
}

// Presses Cancel as soon as the progress dialog appears, on its scanning page.
class CancelOnShow : public QObject
{
public:
    bool pressed = false;

protected:
    // Installed on the application, the filter is handed events of other objects as well; the cast
    // picks out the add dialog.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* dialog = qobject_cast<FfAddFileProcessingDlg*>(watched);
        if (dialog && event->type() == QEvent::Show && !pressed) {
            // Set before the click, since the click can deliver further events to this filter
            // before it returns.
            pressed = true;
            dialog->findChild<QPushButton*>("btnCancel")->click();
        }
        return false;
    }
};

// A cancel this early emits neither signal, so there is nothing to wait for but the end of
// isAddingFiles().
void TestAddFiles::cancelWhileCountingLoadsNothing()
{
    AddSeen seen;
    answerAddDialogs(&seen);
    CancelOnShow cancel;
    qApp->installEventFilter(&cancel);
    QSignalSpy appended(m_model.get(), &FfVideoModel::filesAppended);
    QSignalSpy failed(m_model.get(), &FfVideoModel::loadFileFailed);
    m_model->loadFolder(path("many"), false, m_profile, nullptr);
    QVERIFY(waitFor([&] { return cancel.pressed && !m_model->isAddingFiles(); }));
    qApp->removeEventFilter(&cancel);
    // Another 50 ms of events lets a late signal or row turn up before the zeros are checked.
    QTest::qWait(50);
    QCOMPARE(appended.size() + failed.size(), 0);
    QCOMPARE(m_model->rowCount(), 0);
    // The loading page was never reached.
    QCOMPARE(seen.maximum, -1);
}

void TestAddFiles::requestDuringAnAddWaitsForIt()
{
    AddSeen seen;
    int requestsDuringAdd = 0;
    // Called once for each progress dialog. The counter keeps the queued add from queuing another,
    // and its final value of 2 shows that the second request got a dialog of its own.
    answerAddDialogs(&seen, [&](FfAddFileProcessingDlg*) {
        // The second request arrives while the first add runs.
        if (requestsDuringAdd++ == 0)
            m_model->appendFile(path("good.mp4"), false, m_profile, nullptr);
    });
    QSignalSpy appended(m_model.get(), &FfVideoModel::filesAppended);
    m_model->loadFolder(path("three"), false, m_profile, nullptr);
    QVERIFY(waitFor([&] { return appended.size() == 2; }));
    QCOMPARE(requestsDuringAdd, 2);
    QCOMPARE(m_model->rowCount(), 4);
    // The folder's three files take rows 0 to 2, so the file requested in the meantime must be in
    // row 3.
    QCOMPARE(m_model->index(3, 1).data().toString().section('.', 0, 0), QStringLiteral("good"));
    QVERIFY(!seen.overMaximum);
}

void TestAddFiles::eachProfileGivesItsOwnItem()
{
    const QModelIndex audio = m_profiles.defaultAudioIndex();
    QVERIFY(m_profiles.profileByModelIndex(audio));
    AddSeen seen;
    answerAddDialogs(&seen);
    QSignalSpy appended(m_model.get(), &FfVideoModel::filesAppended);
    m_model->appendFilesWithProfiles({path("good.mp4")}, false, {m_profile, audio}, true, nullptr);
    QVERIFY(appended.wait(20000));
    QCOMPARE(m_model->rowCount(), 2);
    // Each row is checked against the profile it names itself, which leaves the order of the rows
    // open. The comparison after the loop makes sure that the two profiles differ.
    for (int row = 0; row < 2; ++row) {
        auto* item = static_cast<FfVideoItem*>(m_model->itemByModelIndex(m_model->index(row, 0)));
        const PresetryItem* profile = m_profiles.profileByModelIndex(item->profileIndex());
        QVERIFY(profile);
        // The profile's name is cleaned like any output name.
        QCOMPARE(item->firstOutput()->outputBaseName(), FfMediaOutputItem::cleanBaseName("good-" + profile->name()));
    }
    QVERIFY(m_model->itemByModelIndex(m_model->index(0, 0))->profileIndex()
            != m_model->itemByModelIndex(m_model->index(1, 0))->profileIndex());
}

// The inputs differ in folder only, so both would give an output "a" with the profile's extension;
// the second gets "-1" added.
void TestAddFiles::sameNamedFilesGetDistinctOutputs()
{
    QVERIFY(QDir(m_dir.path()).mkpath("twin"));
    QVERIFY(QFile::copy(path("three/a.wav"), path("twin/a.wav")));
    AddSeen seen;
    answerAddDialogs(&seen);
    QSignalSpy appended(m_model.get(), &FfVideoModel::filesAppended);
    m_model->appendFiles({path("three/a.wav"), path("twin/a.wav")}, false, m_profile, nullptr);
    QVERIFY(appended.wait(20000));
    QCOMPARE(m_model->rowCount(), 2);
    const QString extension = m_profiles.profileByModelIndex(m_profile)->extension;
    QCOMPARE(m_model->index(0, 1).data().toString(), "a" + extension);
    QCOMPARE(m_model->index(1, 1).data().toString(), "a-1" + extension);
}

void TestAddFiles::cueSheetGivesOneItemPerTrack()
{
    QString error;
    QVERIFY(QDir(m_dir.path()).mkdir("album"));
    QVERIFY2(mediagen::writeTone(path("album/album.wav"), 9000, 440, {}, &error), qPrintable(error));
    QFile sheet(path("album/album.cue"));
    QVERIFY(sheet.open(QIODevice::WriteOnly));
    // The sheet names the FLAC it was made from; the WAV beside it is used.
    sheet.write("PERFORMER \"Band\"\nTITLE \"Album\"\nFILE \"album.flac\" WAVE\n"
                "  TRACK 01 AUDIO\n    TITLE \"One\"\n    INDEX 01 00:00:00\n"
                "  TRACK 02 AUDIO\n    TITLE \"Two\"\n    PERFORMER \"Soloist\"\n    INDEX 01 00:03:00\n"
                "  TRACK 03 AUDIO\n    TITLE \"Three\"\n    INDEX 01 00:06:30\n");
    // Closing writes out the buffered text, which must be on disk before the loader reads the
    // sheet.
    sheet.close();
    AddSeen seen;
    answerAddDialogs(&seen);
    QSignalSpy appended(m_model.get(), &FfVideoModel::filesAppended);
    m_model->appendFile(path("album/album.cue"), false, m_profile, nullptr);
    QVERIFY(appended.wait(20000));
    QCOMPARE(m_model->rowCount(), 1);
    auto* tree = qobject_cast<FfCUEItem*>(m_model->itemByModelIndex(m_model->index(0, 0)));
    QVERIFY(tree);
    QCOMPARE(tree->name(), QStringLiteral("album.cue"));
    // The tree must belong to the model's thread whichever thread built it, as a QObject gets its
    // events in the thread it lives in.
    QCOMPARE(tree->thread(), m_model->thread());
    QCOMPARE(tree->itemCount(), 3);
    const QStringList titles = {"One", "Two", "Three"};
    // A cue index is minutes, seconds and frames, 75 frames to the second: 00:06:30 is 6 + 30 / 75
    // = 6.4 s. Each track ends where the next begins, the last with the 9-second file: 9 - 6.4 =
    // 2.6 s.
    const QList<double> starts = {0.0, 3.0, 6.4};
    const QList<double> lengths = {3.0, 3.4, 2.6};
    for (int i = 0; i < 3; ++i) {
        auto* track = qobject_cast<FfCUEMediaItem*>(tree->item(i));
        QVERIFY(track);
        QCOMPARE(m_model->index(i, 0, m_model->index(0, 0)).data().toString(), titles[i]);
        QCOMPARE(static_cast<FfMediaInputItem*>(track->inputItem())->sourcePath(), path("album/album.wav"));
        // One frame is about 0.013 s, so an offset wrong by a single frame fails here.
        QVERIFY(qAbs(track->input()->trimTimeOffset - starts[i]) < 0.01);
        QVERIFY2(qAbs(track->input()->mediaInfo.duration - lengths[i]) < 0.05,
                 qPrintable(QString::number(track->input()->mediaInfo.duration)));
        QCOMPARE(track->firstOutput()->outputBaseName(), titles[i]);
        const QMap<QString, QString> tags = track->input()->tags;
        QCOMPARE(tags.value("title"), titles[i]);
        // A track's own PERFORMER goes before the sheet's, but the album artist remains the
        // sheet's.
        QCOMPARE(tags.value("artist"), i == 1 ? QStringLiteral("Soloist") : QStringLiteral("Band"));
        QCOMPARE(tags.value("album_artist"), QStringLiteral("Band"));
        QCOMPARE(tags.value("album"), QStringLiteral("Album"));
        QCOMPARE(tags.value("track"), QStringLiteral("%1/3").arg(i + 1));
    }
}

// Opens the GUI-thread loader to the test.
class SyncLoadingModel : public FfVideoModel
{
public:
    using FfVideoModel::loadSubDirFiles;
};

// Runs without a progress dialog or a wait: counts and lists come back through the reference
// arguments. Each file is an insertion of its own, two here, where the add with a dialog makes one
// for all.
void TestAddFiles::synchronousLoaderAddsFileByFile()
{
    QVERIFY(QDir(m_dir.path()).mkpath("sync/sub"));
    QVERIFY(QFile::copy(path("good.mp4"), path("sync/b.mp4")));
    QVERIFY(QFile::copy(path("short.wav"), path("sync/a.wav")));
    QVERIFY(QFile::copy(path("three/a.wav"), path("sync/sub/c.wav")));
    SyncLoadingModel model;
    model.setShownColumns(kColumns);
    model.setProfileModel(&m_profiles);
    // The loader is passed no profile, so the default of the shared profile model is set
    // beforehand.
    m_profiles.setDefaultIndex(m_profile);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    int succeeded = 0;
    int failed = 0;
    QStringList paths;
    QStringList reasons;
    QVERIFY(model.loadSubDirFiles(nullptr, path("sync"), false, succeeded, failed, paths, reasons));
    QCOMPARE(succeeded, 2);
    QCOMPARE(failed, 1);
    QCOMPARE(paths, QStringList({path("sync/a.wav")}));
    QCOMPARE(model.rowCount(), 2);
    // Files of a folder come before its subfolders.
    QCOMPARE(model.index(0, 1).data().toString().section('.', 0, 0), QStringLiteral("b"));
    QCOMPARE(model.index(1, 1).data().toString().section('.', 0, 0), QStringLiteral("c"));
    QCOMPARE(inserted.size(), 2);
    // A folder that doesn't exist gives false, whereas a failed file in an existing folder still
    // gave true above.
    QVERIFY(!model.loadSubDirFiles(nullptr, path("nowhere"), false, succeeded, failed, paths, reasons));
}

void TestAddFiles::cueTrackNamesStayInTheSheetFolder()
{
    QString error;
    QVERIFY(QDir(m_dir.path()).mkpath("sheets/deep"));
    // The name is put between quotes as it is, so it must contain none. The sheet is closed when
    // QFile goes out of scope.
    auto writeSheet = [this](const QString& name, const QByteArray& file) {
        QFile sheet(path(name));
        QVERIFY(sheet.open(QIODevice::WriteOnly));
        sheet.write("FILE \"" + file + "\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");
    };
    writeSheet("sheets/deep/climb.cue", "../../etc/passwd");
    // An absolute name stands for the file of that name beside the sheet.
    writeSheet("sheets/deep/absolute.cue", "/tmp/absolute.wav");
    QVERIFY2(mediagen::writeTone(path("sheets/deep/absolute.wav"), 2000, 440, {}, &error), qPrintable(error));
    // Real audio where the climbing name would lead.
    QVERIFY(QDir(m_dir.path()).mkpath("etc"));
    // As this file is playable, the sheet's failure comes from the name and not from missing
    // audio.
    QVERIFY(QFile::copy(path("sheets/deep/absolute.wav"), path("etc/passwd")));

    AddSeen seen;
    seen.exportPath = path("cueErrors.txt");
    answerAddDialogs(&seen);
    QSignalSpy appended(m_model.get(), &FfVideoModel::filesAppended);
    m_model->appendFiles({path("sheets/deep/climb.cue"), path("sheets/deep/absolute.cue")}, false, m_profile, nullptr);
    QVERIFY(appended.wait(20000));
    QCOMPARE(seen.resultText, QStringLiteral("Succeeded: 1 , Failed: 1"));
    // One line for each failed file: path, tab, reason. A sheet counts as one file, whatever its
    // number of tracks.
    QCOMPARE(lines(path("cueErrors.txt")), QStringList({path("sheets/deep/climb.cue") + "\tNo cue item added."}));
    QCOMPARE(m_model->rowCount(), 1);
    FfVideoModelItem* tree = m_model->itemByModelIndex(m_model->index(0, 0));
    QCOMPARE(tree->itemCount(), 1);
    auto* track = static_cast<FfMediaItem*>(tree->item(0));
    QCOMPARE(track->inputItem()->sourcePath(), path("sheets/deep/absolute.wav"));
}

// The dialogs need a QApplication, which QTEST_MAIN creates when the test is built with Qt
// Widgets.
QTEST_MAIN(TestAddFiles)
#include "test_addfiles.moc"
