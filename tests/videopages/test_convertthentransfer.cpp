/*
 * Runs real conversions and transfers from the converter page to a virtual iPod kept in a
 * temporary folder, then reads the results back from disk. initTestCase() generates the media,
 * starts the controller on the device and builds one page, and all tests share them. Each test
 * calls answerDialogs() to install the dialog answers, fills the page through addToPage(), then
 * starts a run by a tool button or a controller call. cleanup() empties the list and drops the
 * answers, while the device and the cache folder keep what earlier tests put there, so later tests
 * compare with a count or listing taken beforehand.
 */
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gpod/itdb.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "devicetracks.h"
#include "ffaddfileprocessingdlg.h"
#include "ffaddfileresultdlg.h"
#include "ffvideomodel.h"
#include "ffvideomodelitem.h"
#include "ffvideoview.h"
#include "mediagen.h"
#include "presetrybox.h"
#include "presetrymodel.h"
#include "transfer.h"
#include "virtualdevice.h"
#include "zutestseam.h"

#include "core/controller/devicemodel.h"
#include "core/devices/appledevice.h"
#include "core/devices/cachedevice.h"
#include "core/devices/deviceitemkind.h"
#include "core/library/abstracttrack.h"
#include "core/library/cacheplaylist.h"
#include "core/settings/globalsettings.h"
#include "core/settings/preferencevalues.h"
#include "core/settings/productswitches.h"
#include "core/settings/producttype.h"
#include "shell/dialogprompter.h"
#include "tasks/addfileprocessingdlg.h"
#include "tasks/dialogtasksessionlauncher.h"
#include "tasks/transferprogressform.h"
#include "videopages/ffvideoform.h"
#include "videopages/videopageprofiles.h"

namespace {

// The iPod video profile of the built-in catalogue, and its picture size.
constexpr int kIPodGroup = 2;
// initTestCase() looks this pair of ids up in the catalogue and fails at once if it names no
// profile.
constexpr int kIPodVideoProfile = 2;
// Smaller than harbour.mp4 (640x480) and lights.mp4 (480x360), so finding this size on the device
// shows that the picture was scaled.
const QSize kIPodVideoSize(320, 240);

// The application's own dialogs, with the file picker answered.
class PickingPrompter : public DialogPrompter
{
public:
    // Gives the same answer whatever is asked; addToPage() sets the files just before it triggers
    // the command.
    QStringList chooseFiles(QWidget*, const QString&, const QString&, const QString&, QString*) override
    {
        return files;
    }
    QStringList files;
};

// An empty codec means that the file has no stream of that kind. probe() also uses it to see
// whether a slot is still free, so callers pass fresh objects.
struct Stream
{
    QByteArray codec;
    QSize size;
};

// The streams of a file as FFmpeg reads them: its video and its sound.
bool probe(const QString& path, Stream* video, Stream* audio)
{
    // Has to start as null: avformat_open_input() then allocates the context itself, and frees it
    // when opening fails, so the early return leaks nothing.
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return false;
    // A failure here is kept in a flag instead of returned at once, so that the context is still
    // closed below. The flag also keeps the loop from running.
    const bool found = avformat_find_stream_info(format, nullptr) >= 0;
    for (unsigned i = 0; found && i < format->nb_streams; ++i) {
        const AVCodecParameters* parameters = format->streams[i]->codecpar;
        Stream* stream = parameters->codec_type == AVMEDIA_TYPE_VIDEO ? video
            : parameters->codec_type == AVMEDIA_TYPE_AUDIO            ? audio
                                                                      : nullptr;
        // The first stream of each kind wins. Other kinds, such as subtitles, have a null target
        // and are skipped.
        if (stream && stream->codec.isEmpty()) {
            // Gives FFmpeg's short name for the codec, such as "h264" or "aac", which the tests
            // compare with.
            stream->codec = avcodec_get_name(parameters->codec_id);
            stream->size = QSize(parameters->width, parameters->height);
        }
    }
    avformat_close_input(&format);
    return found;
}

}  // namespace

// The converter page's checked items converted for a virtual iPod video and
// transferred to it in the "Task Process" window, through the page's short
// tool bar and the controller's hand-offs.
class TestConvertThenTransfer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();
    void checkedItemsReachTheDeviceAsTheProfileSays();
    void aFailedConversionCountsAsFailed();
    void deviceOnlyRunDeletesOnlyWhatItConverted();
    void myCacheKeepsTheConvertedFiles();
    void iTunesIsRefusedAsNotInstalled();

private:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    // True once the files have arrived and the list holds exactly as many rows as files were
    // given, so the list has to be empty beforehand.
    bool addToPage(const QStringList& files);
    // Task windows run to their end; the counts they showed are kept.
    void answerDialogs();

    QTemporaryDir m_dir;
    // Installed by address, so it has to live until cleanupTestCase() withdraws it; the same holds
    // for the launcher below.
    PickingPrompter m_prompter;
    DialogTaskSessionLauncher m_launcher;
    QString m_device;
    // Comes from the controller and is not to be used after DeviceModel::release().
    AppleDevice* m_apple = nullptr;
    // Held by pointer so that cleanupTestCase() can destroy the page before the controller whose
    // list it shows.
    std::unique_ptr<FfVideoForm> m_page;
    // The total, succeeded and failed label texts, in that order. Stays empty if the window was
    // closed early.
    QStringList m_counts;
    // Set: the task window is closed as soon as its first conversion runs.
    bool m_closeWhileConverting = false;
    // The product type at the start, which cleanup() puts back after the ringtone test has changed
    // it.
    int m_productType = 0;
};

void TestConvertThenTransfer::initTestCase()
{
    QVERIFY(m_dir.isValid());
    initGlobalSettings();
    m_productType = ProductType;
    UserPrompter::install(&m_prompter);
    TaskSessionLauncher::install(&m_launcher);
    // Moves the cache into the temporary folder, so the tests can count its files without touching
    // a user's own.
    currentPreferences.cacheDirectory = path("MyCache");

    QString error;
    QVERIFY2(mediagen::writeVideo(path("harbour.mp4"), 2000, QSize(640, 480), 25, {}, &error), qPrintable(error));
    QVERIFY2(mediagen::writeVideo(path("lights.mp4"), 1500, QSize(480, 360), 25, {}, &error), qPrintable(error));
    mediagen::Tags song;
    song.title = QStringLiteral("Sea Song");
    QVERIFY2(mediagen::writeTone(path("sea.m4a"), 2000, 440, song, &error), qPrintable(error));
    // This file and cove.mp4 serve one test each, so what they are converted to is new in the
    // cache at that point.
    QVERIFY2(mediagen::writeVideo(path("bay.mp4"), 1500, QSize(320, 240), 25, {}, &error), qPrintable(error));
    QVERIFY2(mediagen::writeVideo(path("cove.mp4"), 1500, QSize(320, 240), 25, {}, &error), qPrintable(error));

    m_device = path("ipod");
    vdevice::Options options;
    options.model = vdevice::Model::IPodVideo;
    QVERIFY2(vdevice::createSkeleton(m_device, options, &error), qPrintable(error));
    // Set before init(), so that the controller finds the virtual device when it starts.
    qputenv("TRANSFER_DEVICE_PATHS", QFile::encodeName(m_device));
    DeviceModel* controller = DeviceModel::instance();
    QVERIFY(controller->init());
    // The device turns up through the event loop and not during init(), hence the wait.
    QVERIFY(QTest::qWaitFor([controller] { return controller->deviceCount() == 1; }, 15000));
    m_apple = controller->appleDevices().value(0);
    // A device that is already counted can still report a permission of 0, so the tests wait for
    // that to change as well.
    QVERIFY(QTest::qWaitFor([this] { return m_apple->importPermission() != 0; }, 15000));

    m_page = std::make_unique<FfVideoForm>();
    m_page->setDVDRipMode(false);
    // The page shows the controller's own list, so the controller's hand-offs convert the very
    // items that the tests add.
    m_page->setFfVideoModel(controller->videoConverterModel());
    m_page->show();
    controller->onVideoConverterSelected();
    QCOMPARE(controller->currentKind(), int(KindVideoConverterPage));
    PresetryModel* catalogue = m_page->profiles()->profileModel();
    QVERIFY(catalogue->profileByModelIndex(catalogue->indexByGroupIDAndProfileID(kIPodGroup, kIPodVideoProfile)));
}

// Qt Test calls this after failed tests too, so the product type and the close flag do not leak
// into the next test.
void TestConvertThenTransfer::cleanup()
{
    DeviceModel::instance()->videoConverterModel()->removeAll();
    ZuTestSeam::reset();
    ProductType = m_productType;
    m_closeWhileConverting = false;
}

void TestConvertThenTransfer::cleanupTestCase()
{
    // The page goes first because it shows the controller's list. The launcher and prompter are
    // withdrawn last, before the members they point to disappear with the test object.
    m_page.reset();
    DeviceModel::release();
    TaskSessionLauncher::install(nullptr);
    UserPrompter::install(nullptr);
}

// Has to be called by each test before its first dialog, since cleanup() removes the responders
// again. The answer depends on the kind of content in the dialog's frame.
void TestConvertThenTransfer::answerDialogs()
{
    m_counts.clear();
    ZuTestSeam::setMessageResponder([](const ZuMessageRequest&) { return QDialogButtonBox::Yes; });
    ZuTestSeam::setDialogResponder([this](QDialog* frame, QWidget* content) {
        // Ends only the dialog; the files go on loading, and addToPage() waits for them.
        if (qobject_cast<FfAddFileProcessingDlg*>(content))
            return 0;
        if (auto* result = qobject_cast<FfAddFileResultDlg*>(content)) {
            result->accept();
            return 0;
        }
        if (qobject_cast<AddFileProcessingDlg*>(content)) {
            // This window is left to finish by itself, and wait() keeps events running meanwhile.
            // After 30 seconds the answer is -1, which is neither accepted nor rejected.
            QSignalSpy ended(frame, &QDialog::finished);
            return ended.wait(30000) ? int(QDialog::Accepted) : -1;
        }
        auto* form = qobject_cast<TransferProgressForm*>(content);
        if (!form)
            return 0;
        // Waits until a conversion is really under way, so that closing interrupts work instead of
        // a window that has not begun.
        if (m_closeWhileConverting) {
            (void)QTest::qWaitFor([form] { return form->isConverting(); }, 30000);
            frame->close();
            return 0;
        }
        (void)QTest::qWaitFor([form] { return form->isTaskStarted() && !form->isTaskRunning(); }, 120000);
        // Read only after the task has started and stopped again; "not running" alone would also
        // be true before the start. The names must match the form's object names letter for
        // letter.
        for (const char* name : {"totalFileLabel", "sucessFileLabel", "failedFileLabel"})
            m_counts << form->findChild<QLabel*>(QLatin1String(name))->text();
        return 1;
    });
}

bool TestConvertThenTransfer::addToPage(const QStringList& files)
{
    // The box follows the current item: new items get the iPod video profile again.
    PresetryModel* catalogue = m_page->profiles()->profileModel();
    m_page->findChild<PresetryBox*>(QStringLiteral("cmbProfile"))
        ->setCurrentItemIndex(catalogue->indexByGroupIDAndProfileID(kIPodGroup, kIPodVideoProfile));
    FfVideoModel* list = DeviceModel::instance()->videoConverterModel();
    // wait() below counts only signals that arrive after it is called, so this relies on the files
    // being loaded through the event loop and not inside onActAddVideo().
    QSignalSpy appended(list, &FfVideoModel::filesAppended);
    m_prompter.files = files;
    m_page->onActAddVideo();
    return appended.wait(30000) && list->rowCount() == files.size();
}

void TestConvertThenTransfer::checkedItemsReachTheDeviceAsTheProfileSays()
{
    answerDialogs();
    // Two videos and a song, so one run covers both media types.
    QVERIFY(addToPage({path("harbour.mp4"), path("lights.mp4"), path("sea.m4a")}));
    QSignalSpy shown(DeviceModel::instance(), &DeviceModel::ConvertShowup);
    auto* toDevice = m_page->findChild<QToolButton*>(QStringLiteral("btnToDevice"));
    QVERIFY(toDevice->isEnabled());
    // The whole task window runs inside the click, which is why the results are checked right
    // after it without a wait.
    toDevice->click();

    // The signal comes with true and then with false, once each for the run.
    QCOMPARE(shown.count(), 2);
    QCOMPARE(shown.at(0).first().toBool(), true);
    QCOMPARE(shown.at(1).first().toBool(), false);
    QCOMPARE(m_counts, (QStringList {"Total Files: 3", "Succeeded: 3", "Failed: 0"}));

    // Read from the device's folder and not from the controller's lists, so this shows what was
    // really written.
    const QList<DeviceTrack> tracks = deviceTracks(m_device);
    QCOMPARE(tracks.size(), 3);
    int videos = 0;
    for (const DeviceTrack& track : tracks) {
        Stream video;
        Stream audio;
        QVERIFY2(probe(track.file, &video, &audio), qPrintable(track.file));
        QCOMPARE(audio.codec, QByteArray("aac"));
        // A bit test for movies, while the song's type has to equal the audio value exactly.
        if (track.mediaType & ITDB_MEDIATYPE_MOVIE) {
            ++videos;
            QCOMPARE(video.codec, QByteArray("h264"));
            QCOMPARE(video.size, kIPodVideoSize);
        } else {
            QCOMPARE(track.mediaType, guint32(ITDB_MEDIATYPE_AUDIO));
            QCOMPARE(track.title, QStringLiteral("Sea Song"));
            // The song was given the same video profile, yet it must not gain a video stream.
            QVERIFY(video.codec.isEmpty());
        }
    }
    QCOMPARE(videos, 2);
    // The converted files stay in My Cache.
    QCOMPARE(QDir(path("MyCache")).entryList(QDir::Files).size(), 3);
}

// A source spoilt after it was added fails its conversion; the other item
// still reaches the device, and the result says one of two failed.
void TestConvertThenTransfer::aFailedConversionCountsAsFailed()
{
    answerDialogs();
    const QString spoilt = path("spoilt.mp4");
    // A copy is spoilt, because later tests still need lights.mp4 intact.
    QVERIFY(QFile::copy(path("lights.mp4"), spoilt));
    QVERIFY(addToPage({path("bay.mp4"), spoilt}));
    QFile file(spoilt);
    // Done after the add, which has already taken the file in as a good video. Truncating removes
    // all of the old content, so the conversion finds nothing but filler.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QByteArray(4096, 'x'));
    file.close();
    // Tracks from earlier tests are still on the device, so only the difference counts.
    const int before = int(deviceTracks(m_device).size());
    m_page->findChild<QToolButton*>(QStringLiteral("btnToDevice"))->click();
    QCOMPARE(m_counts, (QStringList {"Total Files: 2", "Succeeded: 1", "Failed: 1"}));
    QCOMPARE(int(deviceTracks(m_device).size()), before + 1);
    // The failed item must not leave a partial file under its output name either.
    QVERIFY(!QFileInfo::exists(path("MyCache/spoilt.m4v")));
}

// In the ringtone product a run for the device alone deletes what it
// converted once the window has closed, and nothing else: not the cache's
// other files, nor what an earlier run reported.
void TestConvertThenTransfer::deviceOnlyRunDeletesOnlyWhatItConverted()
{
    // A folder of its own lets the test compare the whole listing instead of a difference.
    const QString cache = path("ringtones");
    currentPreferences.cacheDirectory = cache;
    QVERIFY(QDir().mkpath(cache));
    const QString keep = cache + QStringLiteral("/kept.m4a");
    QVERIFY(QFile::copy(path("sea.m4a"), keep));
    answerDialogs();
    QVERIFY(addToPage({path("lights.mp4")}));
    ProductType = ProductRingtoneMaker;
    DeviceModel* controller = DeviceModel::instance();
    const int before = int(deviceTracks(m_device).size());

    // A run closed while it converts imports and deletes nothing.
    controller->onGotConvertedFiles({keep});
    // The line above reports kept.m4a as if an earlier run had converted it. If that report still
    // counted in the runs below, the file would be deleted with theirs.
    m_closeWhileConverting = true;
    controller->importFromVideoModelToDevices({m_apple}, false, true);
    QVERIFY(QFileInfo::exists(keep));
    QCOMPARE(int(deviceTracks(m_device).size()), before);
    // Nothing half converted is left behind by the closed run.
    QCOMPARE(QDir(cache).entryList(QDir::Files), QStringList {QStringLiteral("kept.m4a")});

    // The list still holds the same item, so the second run converts it again, this time to the
    // end.
    m_closeWhileConverting = false;
    controller->importFromVideoModelToDevices({m_apple}, false, true);
    QCOMPARE(m_counts, (QStringList {"Total Files: 1", "Succeeded: 1", "Failed: 0"}));
    QCOMPARE(int(deviceTracks(m_device).size()), before + 1);
    // The run's own output is gone although the device gained a track, so it was deleted after the
    // import and not before.
    QCOMPARE(QDir(cache).entryList(QDir::Files), QStringList {QStringLiteral("kept.m4a")});
    // An empty list here means that a later run cannot delete these files a second time.
    QVERIFY(controller->convertedFilesToRemove().isEmpty());
    currentPreferences.cacheDirectory = path("MyCache");
}

void TestConvertThenTransfer::myCacheKeepsTheConvertedFiles()
{
    answerDialogs();
    QVERIFY(addToPage({path("cove.mp4")}));
    CachePlaylist* cache = DeviceModel::instance()->cacheDevice()->cachePlaylist();
    QSignalSpy shown(DeviceModel::instance(), &DeviceModel::ConvertShowup);
    // Taken before the click because earlier tests leave files here; the new file is found by
    // removing these names. An overwritten file would not show up, so the source has to be one not
    // converted before.
    const QStringList before = QDir(path("MyCache")).entryList(QDir::Files);
    const int onDevice = int(deviceTracks(m_device).size());
    m_page->findChild<QToolButton*>(QStringLiteral("btnToPC"))->click();
    QCOMPARE(shown.count(), 2);
    QStringList made = QDir(path("MyCache")).entryList(QDir::Files);
    for (const QString& name : before)
        made.removeOne(name);
    QCOMPARE(made.size(), 1);
    Stream video;
    Stream audio;
    QVERIFY(probe(path("MyCache/") + made.first(), &video, &audio));
    QCOMPARE(video.size, kIPodVideoSize);
    // My Cache lists it once it has read the file.
    const auto listed = [cache, name = made.first()] {
        // The tracks are fetched anew on each poll, since the playlist grows while files are being
        // read.
        for (AbstractTrack* track : cache->tracks(false)) {
            if (QFileInfo(track->sourcePath()).fileName() == name)
                return true;
        }
        return false;
    };
    QVERIFY(QTest::qWaitFor(listed, 15000));
    // Converting for the computer alone must not touch the device.
    QCOMPARE(int(deviceTracks(m_device).size()), onDevice);
}

// The iTunes library is a folder of the preferences; without one that can be
// written, iTunes counts as not installed.
void TestConvertThenTransfer::iTunesIsRefusedAsNotInstalled()
{
    // Set before the click, so the refusal is decided with no library folder in place.
    setMediaLibraryFolder("");
    answerDialogs();
    QVERIFY(addToPage({path("lights.mp4")}));
    QSignalSpy shown(DeviceModel::instance(), &DeviceModel::ConvertShowup);
    const int cached = int(QDir(path("MyCache")).entryList(QDir::Files).size());
    m_page->findChild<QToolButton*>(QStringLiteral("btnToiTunes"))->click();
    // cleanup() clears the recorded messages between tests, so this one can only come from this
    // test.
    QCOMPARE(ZuTestSeam::messages().size(), 1);
    QCOMPARE(ZuTestSeam::messages().first().text, QStringLiteral("Please install iTunes first."));
    // The refusal comes before the task window is announced, and the unchanged file count below
    // shows that nothing was converted first.
    QCOMPARE(shown.count(), 0);
    QCOMPARE(int(QDir(path("MyCache")).entryList(QDir::Files).size()), cached);
    setMediaLibraryFolder(currentPreferences.iTunesDirectory.toUtf8().constData());
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TestConvertThenTransfer test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_convertthentransfer.moc"
