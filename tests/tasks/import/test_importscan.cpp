/*
 * Tests how an import sorts files into those a device takes as they are and those to convert
 * first, and how converter outputs are checked against a device. initTestCase makes the media
 * files and device folders once, and the tests share them. ImportFilesFilter runs a
 * ScanFilesThread behind a modal dialog, and the worker asks its questions on the owner's thread,
 * so that thread must keep serving events. waitForScans sees to this and has to be called before a
 * scan starts; HookedFilter halts the worker at a chosen file, and TableProfileSource supplies
 * made-up converter items.
 */
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

#include <cstring>
#include <functional>

#include "codeclinerecords.h"
#include "convertcheck.h"
#include "core/controller/devicemodel.h"
#include "core/devices/appledevice.h"
#include "shell/dialogprompter.h"
#include "tasks/addfileprocessingdlg.h"
#include "tasks/addvideofilelistdlg.h"

#include "core/devices/tipdevice.h"
#include "devicefixture.h"
#include "ffvideoitem.h"
#include "ffvideomodel.h"
#include "ffvideomodelitemcontainer.h"
#include "mediagen.h"
#include "presetryitem.h"
#include "presetrymodel.h"
#include "tasks/importfilesfilter.h"
#include "tasks/model/scanfilesthread.h"
#include "tasks/model/scanprofilesource.h"
#include "tracks/model/mediatrackmodel.h"
#include "zutestseam.h"
#include <gpod/itdb.h>

namespace {

// A filter whose worker stops at the start of each file, on the GUI thread,
// until the hook returns: the test acts at a known point of the scan.
class HookedFilter : public ImportFilesFilter
{
public:
    // Set it before the scan starts: it is looked at once, when the worker is made, and without it
    // the scan runs unhalted.
    std::function<void(const QString&)> onFileStart;

protected:
    ScanFilesThread* createScanThread() override
    {
        ScanFilesThread* worker = ImportFilesFilter::createScanThread();
        // A blocking queued call needs two threads; emitted on the filter's own thread it would
        // wait for itself forever. Here the worker emits it and sleeps until the hook returns.
        if (onFileStart)
            connect(
                worker, &ScanFilesThread::startScanSingleFile, this, [this](const QString& path) { onFileStart(path); },
                Qt::BlockingQueuedConnection);
        return worker;
    }
};

// The converter's item list as the profile check reads it: name, validity and
// one output per row.
class TableProfileSource : public ScanProfileSource
{
public:
    // The defaults describe an item that is valid and has an output; a row switches off just what
    // its test is about.
    struct Row
    {
        QString name;
        bool valid = true;
        bool hasOutput = true;
        ProfileOutputSettings output;
    };

    explicit TableProfileSource(const QList<Row>& rows)
        : m_rows(rows)
    {
        // The model only lends valid indexes and its cells stay empty. The data is in m_rows,
        // matched by row number, so both need the same number of rows.
        m_model.setRowCount(int(rows.size()));
        m_model.setColumnCount(1);
    }

    QModelIndex index(int row) const { return m_model.index(row, 0); }
    bool isItemValid(const QModelIndex& index) const override { return m_rows.at(index.row()).valid; }
    QString itemName(const QModelIndex& index) const override { return m_rows.at(index.row()).name; }
    bool firstCheckedOutput(const QModelIndex& index, ProfileOutputSettings* settings) const override
    {
        const Row& row = m_rows.at(index.row());
        // Without an output the caller's settings stay untouched and the answer is false.
        if (row.hasOutput)
            *settings = row.output;
        return row.hasOutput;
    }

private:
    QList<Row> m_rows;
    QStandardItemModel m_model;
};

// Only the size differs between the outputs made here, so when one device accepts one and refuses
// another, the size is the reason. No file is written; the name only supplies the suffix.
ProfileOutputSettings videoOutput(int width, int height)
{
    ProfileOutputSettings output;
    output.fileName = QStringLiteral("/out/clip.mp4");
    output.videoCodec = "libx264";
    output.width = width;
    output.height = height;
    output.videoParam = 29970;
    output.audioCodec = "aac";
    output.audioParam1 = 128000;
    output.channels = 2;
    output.audioParam2 = 44100;
    return output;
}

// Gives a device folder the model number of a fourth-generation shuffle, as
// libgpod's own model table names it.
bool makeShuffle(const QString& folder)
{
    QByteArray number;
    // The table ends with an entry whose model number is null. The first entry of the wanted
    // generation is enough.
    for (const Itdb_IpodInfo* info = itdb_info_get_ipod_info_table(); info && info->model_number; ++info) {
        if (info->ipod_generation == ITDB_IPOD_GENERATION_SHUFFLE_4) {
            number = info->model_number;
            break;
        }
    }
    QFile sysInfo(QDir(folder).filePath(QStringLiteral("iPod_Control/Device/SysInfo")));
    // The folder must already be a made device, since its SysInfo file is rewritten, not created.
    if (number.isEmpty() || !sysInfo.open(QIODevice::ReadOnly))
        return false;
    QByteArray text;
    for (const QByteArray& line : sysInfo.readAll().split('\n')) {
        // The table's numbers come without the leading letter that a model number in SysInfo has,
        // so an x fills that place. The other lines are kept as they are, and the empty piece that
        // split leaves after the last newline is dropped.
        if (line.startsWith("ModelNumStr"))
            text += "ModelNumStr: x" + number + '\n';
        else if (!line.isEmpty())
            text += line + '\n';
    }
    // Closed first, because a QFile that is open cannot be opened again in another mode.
    sysInfo.close();
    // A short write also counts as failure, so a half-written file does not pass as a device.
    return sysInfo.open(QIODevice::WriteOnly | QIODevice::Truncate) && sysInfo.write(text) == text.size();
}

}  // namespace

class ImportScanTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void mixedFolderSortedByTheDevice_data();
    void mixedFolderSortedByTheDevice();
    void deviceThatIsNoAppleDevice();
    void booksRefusedByModelsWithoutBooks();
    void emptyListOpensAndClosesTheDialog();
    void conversionListTellsWhy();
    void cancelStopsAfterTheCurrentFile();
    void closingTheDialogOnlyAsksToCancel();
    void deviceLeavingEndsTheScan();
    void quitDuringTheScanEndsIt();
    void destroyedWhileTheWorkerWaitsForAnAnswer_data();
    void destroyedWhileTheWorkerWaitsForAnAnswer();
    void resultTexts();
    void profileCheckByTheDevice();
    void profileCheckReadsTheShownVideoList();
    void profileRecordLayout();

private:
    // Answers the scan's modal run by waiting until the scan closes it.
    void waitForScans();

    QTemporaryDir m_dir;
    QString m_media;
    // Paths in scan order. Several tests pick files by position, so a new file belongs after the
    // first three.
    QStringList m_mixed;
    devicefixture::Catcher m_catcher;
    MediaTrackModel* m_model = nullptr;
    // Keyed by the names used in initTestCase: video, nano2g and shuffle.
    QHash<QString, AppleDevice*> m_devices;
    // Becomes null by itself when the scan's dialog is destroyed, which the tests use to see that
    // it is gone.
    QPointer<AddFileProcessingDlg> m_dialog;
    QString m_title;
};

void ImportScanTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_media = m_dir.filePath(QStringLiteral("media"));
    QVERIFY(QDir().mkpath(m_media));
    auto file = [this](const QString& name) { return QDir(m_media).filePath(name); };
    QString error;
    // Without an MP3 encoder the list is one shorter and every position moves up by one. The tests
    // that go by position still hold, because the first three files are then tone.M4A, tone.wav
    // and small.M4V, which the iPod video also takes as they are.
    if (mediagen::hasMp3Encoder()) {
        QVERIFY2(mediagen::writeTone(file(QStringLiteral("tone.mp3")), 800, 440, {}, &error), qPrintable(error));
        m_mixed << file(QStringLiteral("tone.mp3"));
    }
    // The upper-case suffix shows that names are matched without regard to case.
    QVERIFY2(mediagen::writeTone(file(QStringLiteral("tone.M4A")), 800, 440, {}, &error), qPrintable(error));
    QVERIFY2(mediagen::writeTone(file(QStringLiteral("tone.wav")), 800, 440, {}, &error), qPrintable(error));
    QVERIFY2(mediagen::writeVideo(file(QStringLiteral("small.M4V")), 600, QSize(320, 240), 25, {}, &error),
             qPrintable(error));
    QVERIFY2(mediagen::writeVideo(file(QStringLiteral("large.mp4")), 600, QSize(1920, 1080), 25, {}, &error),
             qPrintable(error));
    QVERIFY2(mediagen::writePicture(file(QStringLiteral("photo.jpg")), QSize(64, 48), Qt::red, QString(), &error),
             qPrintable(error));
    // The scan decides an .avi by its name alone; its content is a real clip.
    QVERIFY(QFile::copy(file(QStringLiteral("small.M4V")), file(QStringLiteral("clip.avi"))));
    QFile notes(file(QStringLiteral("notes.txt")));
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.write("not a media file\n");
    notes.close();
    // The last two entries are a path that is never created and an empty one; neither may turn up
    // in a result list.
    m_mixed << file(QStringLiteral("tone.M4A")) << file(QStringLiteral("tone.wav")) << file(QStringLiteral("small.M4V"))
            << file(QStringLiteral("large.mp4")) << file(QStringLiteral("photo.jpg"))
            << file(QStringLiteral("clip.avi")) << file(QStringLiteral("notes.txt"))
            << file(QStringLiteral("missing.mp3")) << QString();

    QFile book(file(QStringLiteral("guide.PDF")));
    QVERIFY(book.open(QIODevice::WriteOnly));
    book.write("%PDF-1.4\n1 0 obj << /Type /Catalog >> endobj\ntrailer << /Root 1 0 R >>\n%%EOF\n");
    book.close();

    const QStringList models {QStringLiteral("video"), QStringLiteral("nano2g"), QStringLiteral("shuffle")};
    QStringList folders;
    for (const QString& model : models) {
        folders << m_dir.filePath(model);
        // The shuffle starts out as a nano folder and gets its own model number below.
        const QString made = model == QStringLiteral("shuffle") ? QStringLiteral("nano2g") : model;
        QVERIFY(devicefixture::makeDevice(folders.last(), {QStringLiteral("--model"), made}));
    }
    // Relies on the shuffle being last in the list, and has to come before openDevices, which
    // reads the folders.
    QVERIFY(makeShuffle(folders.last()));
    QVERIFY(devicefixture::openDevices(&m_catcher, folders));
    m_model = new MediaTrackModel(this);
    for (int i = 0; i < models.size(); ++i) {
        IIPod* iPod = m_catcher.deviceAt(folders.at(i));
        QVERIFY(iPod);
        m_devices.insert(models.at(i), new AppleDevice(iPod, m_model, nullptr, this));
    }
}

void ImportScanTest::cleanupTestCase()
{
    // The devices are children of this object and would otherwise be deleted with it, after the
    // library had been shut down.
    qDeleteAll(m_devices);
    m_devices.clear();
    Uninitialize_IPodBase();
}

void ImportScanTest::cleanup()
{
    ZuTestSeam::reset();
}

void ImportScanTest::waitForScans()
{
    ZuTestSeam::setDialogResponder([this](QDialog* frame, QWidget* content) {
        // Runs in place of the dialog's modal loop, so title and content are noted while the
        // dialog exists.
        m_title = frame->windowTitle();
        m_dialog = qobject_cast<AddFileProcessingDlg*>(content);
        // wait() runs an event loop, which serves the worker's questions and lets the scan finish.
        // The end cannot slip by before the spy exists, since it too is reported on this thread.
        // After 20 seconds the run gives up with -1.
        QSignalSpy ended(frame, &QDialog::finished);
        return ended.wait(20000) ? QDialog::Accepted : -1;
    });
}

void ImportScanTest::mixedFolderSortedByTheDevice_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QStringList>("transfer");
    QTest::addColumn<QStringList>("convert");
    // The MP3 file is expected only where initTestCase could make one.
    const QStringList audio = mediagen::hasMp3Encoder()
        ? QStringList {QStringLiteral("tone.mp3"), QStringLiteral("tone.M4A"), QStringLiteral("tone.wav")}
        : QStringList {QStringLiteral("tone.M4A"), QStringLiteral("tone.wav")};
    // The iPod video plays the small clip as it is and needs the full-HD one
    // converted; the nano plays no video at all, which still lands in the
    // convert list. Names the scan does not list go to conversion unasked.
    QTest::newRow("iPod video") << QStringLiteral("video")
                                << audio + QStringList {QStringLiteral("small.M4V"), QStringLiteral("photo.jpg")}
                                << QStringList {QStringLiteral("large.mp4"), QStringLiteral("clip.avi"),
                                                QStringLiteral("notes.txt")};
    QTest::newRow("nano") << QStringLiteral("nano2g") << audio + QStringList {QStringLiteral("photo.jpg")}
                          << QStringList {QStringLiteral("small.M4V"), QStringLiteral("large.mp4"),
                                          QStringLiteral("clip.avi"), QStringLiteral("notes.txt")};
}

void ImportScanTest::mixedFolderSortedByTheDevice()
{
    QFETCH(QString, model);
    QFETCH(QStringList, transfer);
    QFETCH(QStringList, convert);
    auto names = [](const QStringList& paths) {
        QStringList result;
        for (const QString& path : paths)
            result << QFileInfo(path).fileName();
        return result;
    };

    waitForScans();
    ImportFilesFilter filter;
    // Returns only when the scan is over, so the lists can be read right after it.
    filter.startScan(nullptr, m_mixed, m_devices.value(model));
    QCOMPARE(m_title, QStringLiteral("Scanning File(s)"));
    // Compared as ordered lists: each keeps the scan's order, and no file may appear in both.
    QCOMPARE(names(filter.transferFiles()), transfer);
    QCOMPARE(names(filter.needConvertFiles()), convert);
    QVERIFY(!filter.targetLeft());
    // The filter's dialog must be gone by the time startScan returns.
    QVERIFY(!m_dialog);
}

void ImportScanTest::deviceThatIsNoAppleDevice()
{
    waitForScans();
    TipDevice tip;
    ImportFilesFilter filter;
    // The base device takes every listed name as it is, even one that is missing.
    filter.startScan(nullptr,
                     {QStringLiteral("/nowhere/a.MP3"), QStringLiteral("/nowhere/b.mkv"), QString(),
                      QStringLiteral("/nowhere/c.pdf")},
                     &tip);
    // The .mkv is not a listed name and goes to conversion, and the empty path is dropped. The
    // upper-case MP3 counts as listed.
    QCOMPARE(filter.transferFiles(),
             (QStringList {QStringLiteral("/nowhere/a.MP3"), QStringLiteral("/nowhere/c.pdf")}));
    QCOMPARE(filter.needConvertFiles(), QStringList {QStringLiteral("/nowhere/b.mkv")});

    // No device at all: nothing is classified.
    ImportFilesFilter none;
    // Without a device both lists stay empty, yet targetLeft is false, because there was no device
    // to lose.
    none.startScan(nullptr, {QStringLiteral("/nowhere/a.mp3"), QStringLiteral("/nowhere/b.mkv")}, nullptr);
    QVERIFY(none.transferFiles().isEmpty());
    QVERIFY(none.needConvertFiles().isEmpty());
    QVERIFY(!none.targetLeft());
}

void ImportScanTest::booksRefusedByModelsWithoutBooks()
{
    const QString book = QDir(m_media).filePath(QStringLiteral("guide.PDF"));
    AppleDevice* shuffle = m_devices.value(QStringLiteral("shuffle"));
    // Proves that the rewritten SysInfo took effect; otherwise the rest would test a nano under
    // the shuffle's name.
    QCOMPARE(shuffle->iPod()->modelCode(), 22);

    // Refused before the device is asked: in no list.
    waitForScans();
    ImportFilesFilter shuffleFilter;
    // The audio file goes along to show that the scan ran and refused only the book.
    shuffleFilter.startScan(nullptr, {book, QDir(m_media).filePath(QStringLiteral("tone.M4A"))}, shuffle);
    QVERIFY(shuffleFilter.needConvertFiles().isEmpty());
    QCOMPARE(shuffleFilter.transferFiles(), QStringList {QDir(m_media).filePath(QStringLiteral("tone.M4A"))});

    // Elsewhere the device decides.
    for (const QString& model : {QStringLiteral("video"), QStringLiteral("nano2g")}) {
        AppleDevice* device = m_devices.value(model);
        ImportFilesFilter filter;
        filter.startScan(nullptr, {book}, device);
        // The expected outcome is taken from the device itself: 0 means transfer, 1 and -1 both
        // mean convert, and any other code puts the book in neither list.
        const int shown = device->needConvert(book.toUtf8().constData());
        QCOMPARE(filter.transferFiles().contains(book), shown == 0);
        QCOMPARE(filter.needConvertFiles().contains(book), shown == 1 || shown == -1);
    }
}

void ImportScanTest::emptyListOpensAndClosesTheDialog()
{
    waitForScans();
    ImportFilesFilter filter;
    // Even with nothing to scan the dialog must open and close by itself; if it stayed open, the
    // responder would wait out its 20 seconds.
    filter.startScan(nullptr, {}, m_devices.value(QStringLiteral("video")));
    QCOMPARE(m_title, QStringLiteral("Scanning File(s)"));
    QVERIFY(filter.transferFiles().isEmpty());
    QVERIFY(filter.needConvertFiles().isEmpty());
}

void ImportScanTest::conversionListTellsWhy()
{
    // The iPod video plays the clip only converted; the nano takes no video at all.
    const QString large = QDir(m_media).filePath(QStringLiteral("large.mp4"));
    const QString small = QDir(m_media).filePath(QStringLiteral("small.M4V"));
    QHash<QString, QString> shown;
    // Answers the second dialog, the conversion list. Any other content is rejected, so an
    // unexpected dialog does not pass as confirmed.
    const auto readReasons = [&shown](QDialog*, QWidget* content) {
        auto* list = qobject_cast<AddVideoFileListDlg*>(content);
        if (!list)
            return int(QDialog::Rejected);
        const QAbstractItemModel* rows = list->tableView()->model();
        // Column 1 carries the full path under Qt::UserRole + 1 and column 2 the reason, so the
        // reasons are gathered by path and not by row.
        for (int row = 0; row < rows->rowCount(); ++row)
            shown.insert(rows->index(row, 1).data(Qt::UserRole + 1).toString(), rows->index(row, 2).data().toString());
        return int(QDialog::Accepted);
    };
    const struct
    {
        const char* model;
        QString file;
        QString reason;
    } cases[] = {
        {"video", large, QStringLiteral("Its format does not play on the device")},
        {"nano2g", small, QStringLiteral("The device does not take this kind of file")},
    };
    for (const auto& entry : cases) {
        // Both steps use the same prompter: confirmConversions is given the paths but no device,
        // so the reasons have to come from the scan before.
        DialogPrompter prompter;
        waitForScans();
        UserPrompter::ImportScan scan =
            prompter.scanImportFiles(nullptr, {entry.file}, m_devices.value(QLatin1String(entry.model)));
        QCOMPARE(scan.convertFiles, QStringList {entry.file});
        shown.clear();
        // Set only after the scan; earlier it would have answered the scan's own dialog with a
        // rejection.
        ZuTestSeam::setDialogResponder(readReasons);
        QVERIFY(prompter.confirmConversions(nullptr, QStringLiteral("File(s) need to convert"), &scan.convertFiles,
                                            nullptr));
        QCOMPARE(shown.value(entry.file), entry.reason);
    }
}

void ImportScanTest::cancelStopsAfterTheCurrentFile()
{
    waitForScans();
    HookedFilter filter;
    QString processing;
    QString result;
    int progress = -1;
    int maximum = -1;
    filter.onFileStart = [&](const QString& path) {
        // The hook runs for every file, but only the third one matters here.
        if (path != m_mixed.at(2) || !m_dialog)
            return;
        // Copied out because the dialog is gone once startScan returns.
        processing = m_dialog->processingText();
        result = m_dialog->resultText();
        progress = m_dialog->progressValue();
        maximum = m_dialog->progressMaximum();
        m_dialog->findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
        // Cancel only asks the scan to stop: the dialog stays up while the worker is still busy
        // with its file.
        QVERIFY(m_dialog->isVisible());
    };
    filter.startScan(nullptr, m_mixed, m_devices.value(QStringLiteral("video")));

    // The dialog showed the file before and its result while the worker waited.
    QCOMPARE(processing, QStringLiteral("Processing:%1").arg(m_mixed.at(1)));
    QCOMPARE(result, QStringLiteral("Result:Just Transfer"));
    // Two files are finished when the third one starts. The maximum counts every entry, including
    // the missing file and the empty path.
    QCOMPARE(progress, 2);
    QCOMPARE(maximum, int(m_mixed.size()));
    // The file being worked on when Cancel came still gets its result; none after it.
    QCOMPARE(filter.transferFiles(), m_mixed.mid(0, 3));
    QVERIFY(filter.needConvertFiles().isEmpty());
}

void ImportScanTest::closingTheDialogOnlyAsksToCancel()
{
    AddFileProcessingDlg dialog;
    QSignalSpy cancels(&dialog, &AddFileProcessingDlg::userCancelProcess);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // All three ways of closing (the window's close, reject and Escape) must emit the cancel
    // signal once and leave the dialog open, hence the count of 3.
    QVERIFY(!dialog.close());
    dialog.reject();
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QCOMPARE(cancels.count(), 3);
    QVERIFY(dialog.isVisible());
    // The dialog's own title; a scan replaces it, as the other tests see.
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Add File(s)"));
    dialog.setResultText(QStringLiteral("Need Convert"));
    QCOMPARE(dialog.resultText(), QStringLiteral("Result:Need Convert"));
    // A long path is cut at the right to the label's width; the whole text stays in its tool tip.
    const QString path = QStringLiteral("/very/long/").repeated(40) + QStringLiteral("end.mp3");
    // The path has 11 * 40 + 7 = 447 characters, far more than the label can show.
    dialog.setProcessingFilePath(path);
    QVERIFY(dialog.shownProcessingText().startsWith(QStringLiteral("Processing:/very/long/")));
    QVERIFY(!dialog.shownProcessingText().endsWith(QStringLiteral("end.mp3")));
    // processingText gives the whole text and shownProcessingText the cut one, so code that needs
    // the path must use the first.
    QCOMPARE(dialog.processingText(), QStringLiteral("Processing:") + path);
}

// The program quits (a signal) while its files are scanned under the real
// modal progress: the scan ends after the current file, although every event
// loop now returns at once and the worker waits for this thread's answers.
void ImportScanTest::quitDuringTheScanEndsIt()
{
    // waitForScans is left out on purpose: with no responder set, the dialog runs its real modal
    // loop, which is what a quit ends.
    HookedFilter filter;
    filter.onFileStart = [&](const QString& path) {
        if (path == m_mixed.at(1))
            QCoreApplication::exit(0);
    };
    filter.startScan(nullptr, m_mixed, m_devices.value(QStringLiteral("video")));
    // The loops of the rest of this run are not to quit: an application loop
    // that ends clears the quit.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    // The second file was in hand when the quit came and still gets its result, as with Cancel.
    QCOMPARE(filter.transferFiles(), m_mixed.mid(0, 2));
}

void ImportScanTest::deviceLeavingEndsTheScan()
{
    // The same library device as the video fixture, in a node of its own that goes away.
    QPointer<AppleDevice> leaving = new AppleDevice(m_devices.value(QStringLiteral("video"))->iPod(), m_model, nullptr);

    // The device made above has no parent, so the hook alone deletes it.
    waitForScans();
    HookedFilter filter;
    filter.onFileStart = [&](const QString& path) {
        if (path == m_mixed.at(2))
            delete leaving.data();
    };
    filter.startScan(nullptr, m_mixed, leaving.data());
    QVERIFY(!leaving);
    QVERIFY(filter.targetLeft());
    // The third file was in hand when the device left and gets no result. This differs from
    // Cancel, where the file in hand is still finished.
    QCOMPARE(filter.transferFiles(), m_mixed.mid(0, 2));
    QVERIFY(filter.needConvertFiles().isEmpty());
}

void ImportScanTest::destroyedWhileTheWorkerWaitsForAnAnswer_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("files") << int(ScanFilesThread::FileMode);
    QTest::newRow("profiles") << int(ScanFilesThread::ProfileMode);
}

// The worker asks every question on the owner's thread and waits for it: a
// worker destroyed meanwhile gets its question answered as by a device that
// left, so the join cannot hang, and nothing more is asked or reported.
void ImportScanTest::destroyedWhileTheWorkerWaitsForAnAnswer()
{
    QFETCH(int, mode);
    TableProfileSource source({{QStringLiteral("clip"), true, true, videoOutput(320, 240)}});
    auto* worker = new ScanFilesThread;
    // Files and indexes are both set in either row; the mode decides which of them the worker goes
    // through.
    worker->setMode(mode);
    worker->setFiles(m_mixed);
    worker->setIndexes({source.index(0)});
    worker->setProfileSource(&source);
    worker->setTarget(m_devices.value(QStringLiteral("video")));
    QSignalSpy files(worker, &ScanFilesThread::ScanFileResult);
    QSignalSpy profiles(worker, &ScanFilesThread::ScanFileProfileResult);
    // The short sleep below gives the worker time to reach its first question before it is
    // destroyed.
    worker->start();
    // No event is served here, so the first question stays unanswered.
    QThread::msleep(50);
    delete worker;
    // The spies outlive the worker, so results sent while it was being destroyed would be counted
    // too.
    QCOMPARE(files.count(), 0);
    QCOMPARE(profiles.count(), 0);
}

void ImportScanTest::resultTexts()
{
    // Codes 3 and -1 share one text, and an unknown code such as 7 gives an empty one.
    const QList<QPair<int, QString>> texts {
        {0, QStringLiteral("Just Transfer")},  {1, QStringLiteral("Need Convert")},
        {2, QStringLiteral("File Not Exist")}, {3, QStringLiteral("Not Supported")},
        {-1, QStringLiteral("Not Supported")}, {7, QString()},
    };
    for (const auto& entry : texts)
        QCOMPARE(ImportFilesFilter::resultText(entry.first), entry.second);
    // Here 0 is the failure, the reverse of the file codes above, where 0 means the file is taken
    // as it is.
    QCOMPARE(ImportFilesFilter::profileResultText(0), QStringLiteral("Failed"));
    QCOMPARE(ImportFilesFilter::profileResultText(1), QStringLiteral("Succeeded"));
    QCOMPARE(ImportFilesFilter::profileResultText(2), QString());
}

void ImportScanTest::profileCheckByTheDevice()
{
    TableProfileSource::Row fits {QStringLiteral("fits"), true, true, videoOutput(640, 480)};
    TableProfileSource::Row tooLarge {QStringLiteral("too large"), true, true, videoOutput(1920, 1080)};
    TableProfileSource::Row invalid {QStringLiteral("invalid"), false, true, videoOutput(640, 480)};
    TableProfileSource::Row noOutput {QStringLiteral("no output"), true, false, {}};
    // The four rows cover one case each: accepted, refused for its size, not valid, and without an
    // output.
    TableProfileSource source({fits, tooLarge, invalid, noOutput});
    const QList<QModelIndex> indexes {source.index(0), source.index(1), source.index(2), source.index(3)};

    waitForScans();
    ImportFilesFilter filter;
    filter.setProfileSource(&source);
    filter.startProfileScan(nullptr, indexes, m_devices.value(QStringLiteral("video")));
    QCOMPARE(filter.supportedProfileIndexes(), QList<QModelIndex> {indexes.at(0)});
    // An item without an output is reported as unsupported, while the invalid one is passed over
    // and appears in neither list.
    QCOMPARE(filter.unsupportedProfileFiles(),
             (QStringList {QStringLiteral("too large"), QStringLiteral("no output")}));

    // The nano plays no video; without a list nothing is checked at all.
    ImportFilesFilter nanoFilter;
    nanoFilter.setProfileSource(&source);
    nanoFilter.startProfileScan(nullptr, indexes, m_devices.value(QStringLiteral("nano2g")));
    QVERIFY(nanoFilter.supportedProfileIndexes().isEmpty());
    // Three and not four: even the output that fits the iPod video is refused, and the invalid
    // item is again left out.
    QCOMPARE(nanoFilter.unsupportedProfileFiles().size(), 3);
    ImportFilesFilter noList;
    // No source was set, so the filter looks for the converter's own list, as the next test does,
    // and finds none on show.
    noList.startProfileScan(nullptr, indexes, m_devices.value(QStringLiteral("video")));
    QVERIFY(noList.supportedProfileIndexes().isEmpty());
    QVERIFY(noList.unsupportedProfileFiles().isEmpty());
}

void ImportScanTest::profileCheckReadsTheShownVideoList()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    PresetryModel profiles;
    QVERIFY(profiles.loadProfileFromDB(QString(), 1, QString(), dir.filePath(QStringLiteral("u.xml")),
                                       dir.filePath(QStringLiteral("r.xml"))));
    // Adds a user profile in which only name and size vary, so the size alone decides between the
    // two items below.
    auto profileOf = [&profiles](const QString& name, int width, int height) {
        PresetryItem values(0, QString());
        values.extension = QStringLiteral(".mp4");
        values.formatName = QStringLiteral("mp4");
        values.videoCodec = QStringLiteral("libx264");
        values.width = width;
        values.height = height;
        values.videoBitrate = 768000;
        values.frameRate = 25000;
        values.keyFrameInterval = 50;
        values.aspectNumerator = 4;
        values.aspectDenominator = 3;
        values.audioCodec = QStringLiteral("aac");
        values.audioSampleRate = 44100;
        values.audioBitrate = 128000;
        values.audioChannels = 2;
        return profiles.addUserProfile(name, values);
    };
    const QModelIndex fits = profileOf(QStringLiteral("Fits"), 320, 240);
    const QModelIndex tooLarge = profileOf(QStringLiteral("Too large"), 1920, 1080);
    QVERIFY(fits.isValid() && tooLarge.isValid());

    // The items of the page shown, as the video converter page holds them.
    DeviceModel* controller = DeviceModel::instance();
    // The page has to be chosen first, because the filter gets its list from the page on show.
    controller->onVideoConverterSelected();
    FfVideoModel* list = controller->videoConverterModel();
    QVERIFY(list);
    // Set before the items are loaded, as each is given an index into this profile model.
    list->setProfileModel(&profiles);
    AVFileMediaInfo info;
    // The media details are filled in by hand, so the two .mkv names below need no files behind
    // them.
    info.duration = 10.0;
    info.videoCount = 1;
    info.audioCount = 1;
    info.video[0].width = 640;
    info.video[0].height = 480;
    info.audio[0].channels = 2;
    QList<QModelIndex> indexes;
    QStringList names;
    for (const auto& [file, profile] :
         {std::pair {QStringLiteral("small.mkv"), fits}, {QStringLiteral("big.mkv"), tooLarge}}) {
        auto* item = new FfVideoItem(list, nullptr);
        QVERIFY(item->loadFromInfo(dir.filePath(file), profile, &info, QImage(), false));
        list->virtualRootItem()->appendItem(item);
        // The index depends on the item's place in the list, so it can only be asked for after
        // appendItem.
        indexes << list->itemIndex(item);
        names << item->data(QString::fromLatin1(FfVideoModelItem::ffvideo_column_name), Qt::DisplayRole).toString();
    }

    waitForScans();
    ImportFilesFilter filter;
    filter.startProfileScan(nullptr, indexes, m_devices.value(QStringLiteral("video")));
    QCOMPARE(filter.supportedProfileIndexes(), QList<QModelIndex> {indexes.at(0)});
    // Refused items are reported by the name shown in the list, not by their path.
    QCOMPARE(filter.unsupportedProfileFiles(), QStringList {names.at(1)});

    // Away from the video pages there is no list to read.
    controller->onCacheListSelected();
    ImportFilesFilter elsewhere;
    elsewhere.startProfileScan(nullptr, indexes, m_devices.value(QStringLiteral("video")));
    QVERIFY(elsewhere.supportedProfileIndexes().isEmpty());
    QVERIFY(elsewhere.unsupportedProfileFiles().isEmpty());
    // The list still points at the local profiles object, so it is emptied and the controller
    // released before this function ends.
    list->removeAll();
    DeviceModel::release();
}

void ImportScanTest::profileRecordLayout()
{
    ProfileOutputSettings output = videoOutput(320, 240);
    // The suffix has 16 letters, more than the record keeps; the first 11 remain.
    output.fileName = QStringLiteral("/out/name.abcdefghijklmnop");
    // 60 characters are cut to 32. The comparison reads up to the terminator, so it also shows
    // that one was written.
    output.videoCodec = QByteArray(60, 'v');
    output.audioParam1 = 96000;
    output.channels = 1;
    output.audioParam2 = 22050;
    output.audioOnly = 3;
    ProfileCheckInfo info;
    // Filled with a non-zero byte first, so a field that is never written or a string without its
    // terminator shows up in the checks.
    std::memset(&info, 0x7f, sizeof info);
    fillProfileCheckInfo(output, &info);
    QCOMPARE(QByteArray(info.suffix), QByteArray("abcdefghijk"));
    QCOMPARE(QByteArray(info.videoCodec), QByteArray(32, 'v'));
    QCOMPARE(QByteArray(info.audioCodec), QByteArray("aac"));
    // The 3 set above is not copied. The field was 0x7f bytes before the call, so this 0 was
    // really written.
    QCOMPARE(info.audioOnly, 0);
    QCOMPARE(info.width, 320);
    QCOMPARE(info.height, 240);
    QCOMPARE(info.videoParam, 29970);
    QCOMPARE(info.audioParam1, 96000);
    QCOMPARE(info.audioParam2, 22050);
    QCOMPARE(info.channels, 1);
}

QTEST_MAIN(ImportScanTest)
#include "test_importscan.moc"
