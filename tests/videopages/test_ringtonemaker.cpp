// The ringtone maker in the ringtone product over virtual devices: the page
// with its editor and output bar making a ringtone from a generated song for
// a virtual iPhone, the refusals, and the ringtone manager on that phone.
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>

#include <cmath>

extern "C" {
#include <gpod/itdb.h>
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "devicetracks.h"
#include "ffvideomodel.h"
#include "ffvideomodelitem.h"
#include "mediagen.h"
#include "pathprompter.h"
#include "virtualdevice.h"
#include "zutestseam.h"

#include "core/controller/devicemodel.h"
#include "core/devices/appledevice.h"
#include "core/devices/deviceitemkind.h"
#include "core/library/abstractplaylist.h"
#include "core/library/abstracttrackmodel.h"
#include "core/services/sharedhelpers.h"
#include "core/settings/globalsettings.h"
#include "core/settings/preferencevalues.h"
#include "core/settings/productswitches.h"
#include "core/settings/producttype.h"
#include "shell/dialogprompter.h"
#include "tasks/dialogtasksessionlauncher.h"
#include "tasks/transferprogressform.h"
#include "tracks/bshorttoolbarform.h"
#include "tracks/model/mediatrackmodel.h"
#include "tracks/trackmetaform.h"
#include "tracks/trackmetatableview.h"
#include "videopages/managerringtonedlg.h"
#include "videopages/ringtoneeditorform.h"
#include "videopages/ringtonemakerform.h"
#include "videopages/ringtoneoutputrule.h"
#include "videopages/ringtonetoolbarform.h"

namespace {

// The sound of a file as FFmpeg decodes it: its length and the loudness
// (root mean square of the first channel) of each tenth of a second.
struct Levels
{
    double seconds = 0;
    // Entry i covers the time from i/10 to (i+1)/10 seconds. A last piece shorter than a tenth
    // gets no entry, though its samples still count in the length.
    QList<double> tenths;
    // Averages the tenths from `from` up to but not including `to`, both in seconds: mean(8, 12)
    // takes entries 80 to 119. A range running past the end is cut short, and one with no entries
    // gives 0.
    double mean(double from, double to) const
    {
        double sum = 0;
        int count = 0;
        for (int i = int(from * 10); i < int(to * 10) && i < tenths.size(); ++i, ++count)
            sum += tenths.at(i);
        return count ? sum / count : 0;
    }
};

// Decodes the whole file and fills levels. It returns false when the file can't be opened, has no
// audio stream or has no decoder that opens; the caller's levels then keep their defaults.
bool decodeLevels(const QString& path, Levels* levels)
{
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return false;
    bool ok = avformat_find_stream_info(format, nullptr) >= 0;
    const int stream = ok ? av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0) : -1;
    AVCodecContext* codec = nullptr;
    if (stream >= 0) {
        const AVCodec* decoder = avcodec_find_decoder(format->streams[stream]->codecpar->codec_id);
        // The context is made even when no decoder was found; the test of decoder comes first in
        // the next condition, so nothing is opened without one and the shared cleanup below still
        // frees the context.
        codec = avcodec_alloc_context3(decoder);
        ok = decoder && avcodec_parameters_to_context(codec, format->streams[stream]->codecpar) >= 0
            && avcodec_open2(codec, decoder, nullptr) >= 0;
    } else {
        ok = false;
    }
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    // These running totals live outside the frame loop because frames and tenths don't line up: at
    // 44100 Hz a tenth is 4410 samples, so one tenth usually begins in one frame and ends in
    // another.
    double squares = 0;
    qint64 inTenth = 0;
    qint64 samples = 0;
    // Adds the first channel of the current frame to the running tenth and closes the tenth when
    // it is full. It uses codec, so it may run only after the decoder has opened.
    const auto take = [&] {
        const int rate = codec->sample_rate;
        for (int i = 0; i < frame->nb_samples; ++i) {
            double value = 0;
            // Planar formats keep the first channel alone in data[0], so sample i is at index i.
            // Packed formats interleave the channels, so in stereo sample 3 of the first channel
            // is at index 6. A format that is neither float nor 16-bit counts as silence.
            if (frame->format == AV_SAMPLE_FMT_FLTP || frame->format == AV_SAMPLE_FMT_FLT)
                value = reinterpret_cast<const float*>(
                    frame->data[0])[frame->format == AV_SAMPLE_FMT_FLT ? i * codec->ch_layout.nb_channels : i];
            else if (frame->format == AV_SAMPLE_FMT_S16P || frame->format == AV_SAMPLE_FMT_S16)
                value = reinterpret_cast<const qint16*>(
                            frame->data[0])[frame->format == AV_SAMPLE_FMT_S16 ? i * codec->ch_layout.nb_channels : i]
                    / 32768.0;
            squares += value * value;
            ++samples;
            // When the tenth is full, its root mean square is stored and both totals start again
            // from zero.
            if (++inTenth == rate / 10) {
                levels->tenths.append(std::sqrt(squares / double(inTenth)));
                squares = 0;
                inTenth = 0;
            }
        }
    };
    while (ok && av_read_frame(format, packet) >= 0) {
        // Packets of other streams, such as cover art, are passed over, but they still reach the
        // unref below, which must run for every packet read.
        if (packet->stream_index == stream && avcodec_send_packet(codec, packet) >= 0) {
            // One packet may give several frames or none yet, so frames are taken until the
            // decoder asks for more input.
            while (avcodec_receive_frame(codec, frame) >= 0)
                take();
        }
        av_packet_unref(packet);
    }
    if (ok) {
        // A null packet tells the decoder that the input has ended, so it hands out the frames it
        // still holds. Without this the sound would come out slightly short and the fade at the
        // end would be measured wrongly.
        avcodec_send_packet(codec, nullptr);
        while (avcodec_receive_frame(codec, frame) >= 0)
            take();
        levels->seconds = double(samples) / codec->sample_rate;
    }
    // Success and failure after the open both end here. FFmpeg's free functions accept null, which
    // codec still is when there was no audio stream.
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
    return ok;
}

}  // namespace

// Qt Test runs the slots in the order they are declared, and the tests share one page and one set
// of virtual devices. The order matters: the manager test needs the ringtone made by the trimming
// test, and the last test deletes a phone.
class TestRingtoneMaker : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();
    void generateCallsTheControllerForEachTargetCombination_data();
    void generateCallsTheControllerForEachTargetCombination();
    void outputBarListsOnlyPhonesAndForcesThePCFolderForITunes();
    void browseTakesOnlyAWritableFolderUntilThePreferencesChange();
    void pageShowsTheGettingStartedPageUntilASourceComes();
    void aSourceLongerThanARingtoneIsRefusedAndMyCacheStays();
    void aDeviceWithoutRingtonesIsRefused();
    void trimmedSongBecomesARingtoneOnThePhone();
    void managerOffersTheOtherPhoneRenamesAndRemoves();
    void managerClosesWhenItsPhoneLeaves();

private:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    // Gives null when no connected device has that name.
    AppleDevice* deviceNamed(const QString& name) const;
    // Installs the answers for messages and dialogs. cleanup() resets the seam after each test, so
    // a test that opens a dialog has to call this itself.
    void answerDialogs();
    bool addSong();
    RingtoneToolbarForm* bar() const { return m_page->widgets().frmRingtoneMakerToolBar; }
    // Finds a widget of the page by its object name and gives null when there is none of that name
    // and type.
    template <class T> T* w(const char* name) const { return m_page->findChild<T*>(QLatin1String(name)); }

    // Holds the song, the device folders, the cache and the output folders, and is deleted
    // together with the test object.
    QTemporaryDir m_dir;
    // Its files and folder members are the answers to the next file or folder prompt; a test sets
    // them before it triggers the prompt.
    PathPrompter<DialogPrompter> m_prompter;
    DialogTaskSessionLauncher m_launcher;
    QString m_phone;
    QString m_otherPhone;
    QString m_iPod;
    std::unique_ptr<RingtoneMakerForm> m_page;
    // The three result labels of the last transfer, in the order total, succeeded, failed.
    QStringList m_counts;
    // What to do inside the ringtone manager while it is open. The lambdas stored here capture
    // locals of their test by reference, so cleanup() clears it before another test could call it.
    std::function<void(ManagerRingtoneDlg*)> m_manage;
    // The product type found at the start, put back by cleanupTestCase().
    int m_productType = 0;
};

void TestRingtoneMaker::initTestCase()
{
    QVERIFY(m_dir.isValid());
    initGlobalSettings();
    m_productType = ProductType;
    // Set before the page and the controller are created, so both are built under the ringtone
    // product.
    ProductType = ProductRingtoneMaker;
    UserPrompter::install(&m_prompter);
    TaskSessionLauncher::install(&m_launcher);
    currentPreferences.cacheDirectory = path("MyCache");
    currentPreferences.destinationDirectory = path("Ringtones");

    QString error;
    mediagen::Tags song;
    song.title = QStringLiteral("Harbour Song");
    // 60000 milliseconds is one minute: too long to be a ringtone untrimmed, which the refusal
    // test needs, yet long enough to cut 20 seconds from its middle.
    QVERIFY2(mediagen::writeTone(path("harbour.m4a"), 60000, 440, song, &error), qPrintable(error));

    m_phone = path("phone");
    m_otherPhone = path("other");
    m_iPod = path("ipod");
    const struct
    {
        QString folder;
        vdevice::Model model;
        // Two iPhones give the manager another phone to offer, and the iPod stands for a device
        // that can't take ringtones.
        const char* name;
    } devices[] = {{m_phone, vdevice::Model::IPhone, "Ann's iPhone"},
                   {m_otherPhone, vdevice::Model::IPhone, "Ben's iPhone"},
                   {m_iPod, vdevice::Model::IPodVideo, "Old iPod"}};
    QStringList folders;
    for (const auto& device : devices) {
        vdevice::Options options;
        options.model = device.model;
        options.name = QLatin1String(device.name);
        QVERIFY2(vdevice::createSkeleton(device.folder, options, &error), qPrintable(error));
        folders << device.folder;
    }
    // The device folders go into one colon-separated variable, which must be set before
    // controller->init() below.
    qputenv("TRANSFER_DEVICE_PATHS", QFile::encodeName(folders.join(QLatin1Char(':'))));

    // The page is up before the devices come, as in the window.
    ZuTestSeam::setMessageResponder([](const ZuMessageRequest&) { return QDialogButtonBox::Ok; });
    m_page = std::make_unique<RingtoneMakerForm>();
    m_page->resize(900, 640);
    m_page->show();
    DeviceModel* controller = DeviceModel::instance();
    controller->setParentWidget(m_page.get());
    QVERIFY(controller->init());
    QVERIFY(QTest::qWaitFor([controller] { return controller->deviceCount() == 3; }, 20000));
    // Being counted is not enough: each device must also report a nonzero import permission before
    // the tests use it.
    for (AppleDevice* device : controller->appleDevices())
        QVERIFY(QTest::qWaitFor([device] { return device->importPermission() != 0; }, 15000));
    // Three devices are connected but the bar lists two, because the iPod is left out.
    QTRY_COMPARE_WITH_TIMEOUT(bar()->deviceList().size(), 2, 5000);
    // The iPod was told of once, when it came.
    int refusals = 0;
    for (const ZuMessageRequest& message : ZuTestSeam::messages())
        refusals += message.text.contains(QStringLiteral("does not support Ringtone file")) ? 1 : 0;
    QCOMPARE(refusals, 1);
    // Forgets the messages of the start, so that the tests can count their own from zero.
    ZuTestSeam::reset();
    controller->onRingtoneMakerSelected();
    QCOMPARE(controller->currentKind(), int(KindRingtoneMakerPage));
}

void TestRingtoneMaker::cleanup()
{
    // Empties the source list, since addSong() succeeds only when its song is the one row there.
    DeviceModel::instance()->ringtoneMakerModel()->removeAll();
    ZuTestSeam::reset();
    m_manage = nullptr;
}

void TestRingtoneMaker::cleanupTestCase()
{
    // The page goes while the controller still exists. The launcher and prompter are uninstalled
    // after that because they are members of this object and die with it.
    m_page.reset();
    DeviceModel::release();
    TaskSessionLauncher::install(nullptr);
    UserPrompter::install(nullptr);
    ProductType = m_productType;
}

AppleDevice* TestRingtoneMaker::deviceNamed(const QString& name) const
{
    for (AppleDevice* device : DeviceModel::instance()->appleDevices()) {
        if (device->name() == name)
            return device;
    }
    return nullptr;
}

void TestRingtoneMaker::answerDialogs()
{
    m_counts.clear();
    ZuTestSeam::setMessageResponder([](const ZuMessageRequest&) { return QDialogButtonBox::Yes; });
    // Looks at the dialog's content to choose the answer: the manager is handed to m_manage, a
    // transfer form is awaited and its labels are read, and other content gets 0 at once.
    ZuTestSeam::setDialogResponder([this](QDialog*, QWidget* content) {
        if (auto* manager = qobject_cast<ManagerRingtoneDlg*>(content)) {
            if (m_manage)
                m_manage(manager);
            return 0;
        }
        auto* form = qobject_cast<TransferProgressForm*>(content);
        if (!form)
            return 0;
        (void)QTest::qWaitFor([form] { return form->isTaskStarted() && !form->isTaskRunning(); }, 120000);
        // These must match the form's object names letter for letter, because findChild returns
        // null for an unknown name and the result is used at once.
        for (const char* name : {"totalFileLabel", "sucessFileLabel", "failedFileLabel"})
            m_counts << form->findChild<QLabel*>(QLatin1String(name))->text();
        return 1;
    });
}

// Adds the generated song through the page's own action. It returns true when the list reports the
// addition within 30 seconds and then holds exactly one row.
bool TestRingtoneMaker::addSong()
{
    FfVideoModel* list = DeviceModel::instance()->ringtoneMakerModel();
    // The spy is set up before the action so that it is listening when the files arrive, which
    // happens later through the event loop.
    QSignalSpy appended(list, &FfVideoModel::filesAppended);
    m_prompter.files = {path("harbour.m4a")};
    m_page->onActAddVideo();
    return appended.wait(30000) && list->rowCount() == 1;
}

// Each row gives four choices of the output bar and the plan expected from them. Qt Test pairs
// this function with the test of the same name by its _data ending.
void TestRingtoneMaker::generateCallsTheControllerForEachTargetCombination_data()
{
    QTest::addColumn<bool>("toDevice");
    QTest::addColumn<bool>("deviceChosen");
    QTest::addColumn<bool>("toiTunes");
    QTest::addColumn<bool>("toPC");
    QTest::addColumn<int>("call");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("deviceOnly");
    using Call = RingtoneOutputRule::Call;
    const QString pc = QStringLiteral("/pc");
    const QString destination = QStringLiteral("/destination");
    // Only this row expects the destination folder and deviceOnly: with no copy wanted on the PC,
    // the file is made there just for the transfer.
    QTest::newRow("phone alone") << true << true << false << false << int(Call::Devices) << destination << true;
    QTest::newRow("phone and PC") << true << true << false << true << int(Call::Devices) << pc << false;
    // The PC is on here as well, because the bar forces it on together with iTunes.
    QTest::newRow("phone and iTunes") << true << true << true << true << int(Call::Devices) << pc << false;
    QTest::newRow("iTunes") << false << false << true << true << int(Call::ITunes) << pc << false;
    QTest::newRow("PC") << false << false << false << true << int(Call::MyCache) << pc << false;
    // A phone is wanted but none is chosen, so nothing is to be made even though the PC is
    // checked. The folder and deviceOnly values of this row are not compared.
    QTest::newRow("phone gone") << true << false << false << true << int(Call::None) << pc << false;
}

void TestRingtoneMaker::generateCallsTheControllerForEachTargetCombination()
{
    QFETCH(bool, toDevice);
    QFETCH(bool, deviceChosen);
    QFETCH(bool, toiTunes);
    QFETCH(bool, toPC);
    QFETCH(int, call);
    QFETCH(QString, folder);
    QFETCH(bool, deviceOnly);
    RingtoneOutputRule::Targets targets;
    targets.toDevice = toDevice;
    targets.deviceChosen = deviceChosen;
    targets.toiTunes = toiTunes;
    targets.toPC = toPC;
    // The spaces are deliberate: the rows expect "/pc", so the plan has to trim the typed folder.
    targets.pcFolder = QStringLiteral(" /pc ");
    targets.destinationFolder = QStringLiteral("/destination");
    const RingtoneOutputRule::Plan plan = RingtoneOutputRule::plan(targets);
    QCOMPARE(int(plan.call), call);
    // Without a call the rest of the plan has no meaning, so it is left unchecked.
    if (plan.call == RingtoneOutputRule::Call::None)
        return;
    QCOMPARE(plan.folder, folder);
    QCOMPARE(plan.deviceOnly, deviceOnly);
    QCOMPARE(plan.toiTunes, toiTunes);
}

void TestRingtoneMaker::outputBarListsOnlyPhonesAndForcesThePCFolderForITunes()
{
    const RingtoneToolbarForm::Ui& ui = bar()->widgets();
    QCOMPARE(ui.comboBoxDevice->count(), 2);
    QStringList names;
    for (AppleDevice* device : bar()->deviceList())
        names << device->name();
    // The devices may have arrived in either order, so the names are sorted before the comparison.
    names.sort();
    QCOMPARE(names, (QStringList {QStringLiteral("Ann's iPhone"), QStringLiteral("Ben's iPhone")}));
    QVERIFY(ui.chkDevice->isEnabled() && ui.chkDevice->isChecked());
    QCOMPARE(ui.lineEditFolder->text(), QDir::toNativeSeparators(path("Ringtones")));

    // An entry is a device by its whole key: one that shares only the low half names none.
    const qulonglong key = DeviceModel::deviceKey(deviceNamed(QStringLiteral("Ann's iPhone"))->iPod());
    // Flips bit 32 and leaves the low 32 bits alone: a key of 0x5 would become 0x100000005. A
    // lookup that cut the key to 32 bits would take the twin for Ann's phone.
    const qulonglong twin = key ^ (Q_UINT64_C(1) << 32);
    ui.comboBoxDevice->addItem(QStringLiteral("Twin"), QVariant::fromValue(twin));
    ui.comboBoxDevice->setCurrentIndex(ui.comboBoxDevice->count() - 1);
    QVERIFY(!bar()->selectedDevice());
    QCOMPARE(bar()->deviceList().size(), 2);
    QSignalSpy listChanged(bar(), &RingtoneToolbarForm::deviceListChanged);
    // Deleting the twin must remove its entry and no other, and announce the change once. The
    // second call below finds nothing to delete and must stay silent.
    bar()->onDeleteDevice(twin);
    QCOMPARE(listChanged.count(), 1);
    QCOMPARE(ui.comboBoxDevice->count(), 2);
    QCOMPARE(bar()->deviceList().size(), 2);
    bar()->onDeleteDevice(twin);
    QCOMPARE(listChanged.count(), 1);

    // Starts with the PC off, so that the click on iTunes can be seen to switch it on and lock it.
    ui.chkPC->setChecked(false);
    ui.chkiTunes->click();
    QVERIFY(ui.chkPC->isChecked());
    QVERIFY(!ui.chkPC->isEnabled());
    // Turning iTunes off unlocks the PC box but leaves it checked. The trimming test later relies
    // on finding it checked.
    ui.chkiTunes->click();
    QVERIFY(ui.chkPC->isChecked());
    QVERIFY(ui.chkPC->isEnabled());
    // Nothing to convert yet.
    QVERIFY(!ui.btnGenerate->isEnabled());
    QVERIFY(addSong());
    QVERIFY(ui.btnGenerate->isEnabled());
    QVERIFY(w<QToolButton>("btnManager")->isEnabled());
}

void TestRingtoneMaker::browseTakesOnlyAWritableFolderUntilThePreferencesChange()
{
    answerDialogs();
    QLineEdit* field = bar()->widgets().lineEditFolder;
    const QString shown = field->text();
    // Picking the folder already shown is accepted without a message.
    m_prompter.folder = shown;
    bar()->onBrowse();
    QVERIFY(ZuTestSeam::messages().isEmpty());
    // This folder is not created, so it can't be written to; the bar must say so and keep the
    // folder it had.
    m_prompter.folder = path("missing");
    bar()->onBrowse();
    QCOMPARE(ZuTestSeam::messages().size(), 1);
    QCOMPARE(ZuTestSeam::messages().first().text,
             QStringLiteral("\"%1\" is not writable. Please select another one.").arg(path("missing")));
    QCOMPARE(field->text(), shown);
    QVERIFY(QDir().mkpath(path("elsewhere")));
    m_prompter.folder = path("elsewhere");
    bar()->onBrowse();
    QCOMPARE(field->text(), QDir::toNativeSeparators(path("elsewhere")));
    // The browsed folder belongs to the bar alone. When the preferences change, the field goes
    // back to the destination folder stored there.
    emit DeviceModel::instance()->PreferencesChanged();
    QCOMPARE(field->text(), shown);
}

void TestRingtoneMaker::pageShowsTheGettingStartedPageUntilASourceComes()
{
    auto* stack = m_page->widgets().stackedWidget;
    QCOMPARE(stack->currentWidget(), m_page->widgets().pageGettingStarted);
    // isVisibleTo asks whether the widget would show if the page did, so the result doesn't depend
    // on the state of the window.
    QVERIFY(!m_page->widgets().frmBottomToolBar->isVisibleTo(m_page.get()));
    QVERIFY(bar()->isVisibleTo(m_page.get()));
    QVERIFY(w<QToolButton>("btnLoadDVD")->isVisibleTo(m_page.get()));
    QVERIFY(addSong());
    QCOMPARE(stack->currentWidget(), m_page->widgets().pageView);
    // The new row is current, and the editor shows it.
    QVERIFY(w<QTimeEdit>("tmTrimEnd")->isEnabled());
    // An untouched source ends at its full length, which is one minute for this song.
    QCOMPARE(w<QTimeEdit>("tmTrimEnd")->time(), QTime(0, 1, 0));
    FfVideoModel* list = m_page->model();
    QStringList columns;
    for (int column = 0; column < list->columnCount(); ++column)
        columns << QString::fromLatin1(list->columnKey(column));
    QCOMPARE(columns,
             (QStringList {QString::fromLatin1(FfVideoModelItem::ffvideo_column_name),
                           QString::fromLatin1(FfVideoModelItem::ffvideo_column_duration),
                           QString::fromLatin1(FfVideoModelItem::ffvideo_column_trimmed_length),
                           QString::fromLatin1(FfVideoModelItem::ffvideo_column_output)}));

    QMenu* menu = m_page->buildContextMenu();
    // The menu is not opened here, so the signal that comes before showing is sent by hand to
    // bring the actions up to date.
    emit menu->aboutToShow();
    QStringList enabled;
    for (QAction* action : menu->actions()) {
        if (!action->isSeparator() && action->isEnabled())
            enabled << action->text();
    }
    // The row is checked and selected.
    QVERIFY2(!enabled.contains(QStringLiteral("Check All")), qPrintable(enabled.join(',')));
    for (const char* text : {"Uncheck All", "Select All", "Remove", "Clear All", "Rename", "Properties"})
        QVERIFY2(enabled.contains(QLatin1String(text)), text);
    m_page->onActRemoveAll();
    QCOMPARE(stack->currentWidget(), m_page->widgets().pageGettingStarted);
    QVERIFY(!w<QTimeEdit>("tmTrimEnd")->isEnabled());
}

void TestRingtoneMaker::aSourceLongerThanARingtoneIsRefusedAndMyCacheStays()
{
    answerDialogs();
    QVERIFY(addSong());
    QSignalSpy shown(DeviceModel::instance(), &DeviceModel::ConvertShowup);
    // The song is still 60 seconds long and the limit is 40, so the refusal must come before the
    // converter is shown.
    bar()->widgets().btnGenerate->click();
    QCOMPARE(shown.count(), 0);
    QCOMPARE(ZuTestSeam::messages().size(), 1);
    QVERIFY2(ZuTestSeam::messages().first().text.contains(QStringLiteral("at most 40 seconds")),
             qPrintable(ZuTestSeam::messages().first().text));
    QVERIFY(ZuTestSeam::messages().first().text.contains(QStringLiteral("harbour"), Qt::CaseInsensitive));
    QCOMPARE(currentPreferences.cacheDirectory, path("MyCache"));
    // The output folder may not exist at all, and that counts as nothing written.
    QVERIFY(!QFileInfo::exists(path("Ringtones")) || QDir(path("Ringtones")).isEmpty());
}

void TestRingtoneMaker::aDeviceWithoutRingtonesIsRefused()
{
    answerDialogs();
    QVERIFY(addSong());
    AppleDevice* iPod = deviceNamed(QStringLiteral("Old iPod"));
    QVERIFY(iPod);
    QSignalSpy shown(DeviceModel::instance(), &DeviceModel::ConvertShowup);
    // Calls the controller directly, because the output bar doesn't list the iPod and so can't
    // send anything to it.
    DeviceModel::instance()->importFromVideoModelToDevices({iPod}, false, true, path("Ringtones"));
    QCOMPARE(shown.count(), 0);
    QCOMPARE(ZuTestSeam::messages().size(), 1);
    QCOMPARE(ZuTestSeam::messages().first().text, QStringLiteral("This device does not support Ringtone."));
    QCOMPARE(currentPreferences.cacheDirectory, path("MyCache"));
    QVERIFY(deviceTracks(m_iPod).isEmpty());
}

void TestRingtoneMaker::trimmedSongBecomesARingtoneOnThePhone()
{
    answerDialogs();
    QVERIFY(addSong());
    const RingtoneEditorForm::Ui& editor = m_page->widgets().frmEditor->widgets();
    // Keeping 0:10 to 0:30 leaves 20 seconds, within the limit. The fades then cover seconds 0 to
    // 2 and 17 to 20 of the result.
    editor.tmTrimEnd->setTime(QTime(0, 0, 30));
    editor.tmTrimStart->setTime(QTime(0, 0, 10));
    editor.chkFadeIn->setChecked(true);
    editor.spinFadeInTime->setValue(2);
    editor.chkFadeOut->setChecked(true);
    editor.spinFadeOutTime->setValue(3);

    const RingtoneToolbarForm::Ui& ui = bar()->widgets();
    const int phone = ui.comboBoxDevice->findText(QStringLiteral("Ann's iPhone"));
    QVERIFY(phone >= 0);
    ui.comboBoxDevice->setCurrentIndex(phone);
    // The phone alone: the file is made in the destination folder and goes once transferred.
    ui.chkPC->click();
    QVERIFY(!ui.chkPC->isChecked());
    QSignalSpy shown(DeviceModel::instance(), &DeviceModel::ConvertShowup);
    // The click returns only after the conversion and the transfer are over, so the counts and the
    // phone can be examined straight away.
    ui.btnGenerate->click();
    QCOMPARE(shown.count(), 2);
    QCOMPARE(m_counts, (QStringList {"Total Files: 1", "Succeeded: 1", "Failed: 0"}));
    // Checks the PC box again, as the test found it.
    ui.chkPC->click();
    // Unlike a refusal, a conversion leaves the cache directory set to the folder it worked in, so
    // the test puts the old value back below.
    QCOMPARE(currentPreferences.cacheDirectory, path("Ringtones"));
    QCOMPARE(QDir(path("Ringtones")).entryList(QDir::Files), QStringList());
    currentPreferences.cacheDirectory = path("MyCache");

    const QList<DeviceTrack> tracks = deviceTracks(m_phone);
    QCOMPARE(tracks.size(), 1);
    QCOMPARE(tracks.first().mediaType, guint32(ITDB_MEDIATYPE_RINGTONE));
    QVERIFY(tracks.first().file.endsWith(QStringLiteral(".m4r"), Qt::CaseInsensitive));
    Levels levels;
    QVERIFY2(decodeLevels(tracks.first().file, &levels), qPrintable(tracks.first().file));
    // The tolerance leaves room for the encoder, which works in whole frames and may not hit 20
    // seconds exactly.
    QVERIFY2(std::abs(levels.seconds - 20) < 0.1, qPrintable(QString::number(levels.seconds)));
    // Seconds 8 to 12 are clear of both fades and serve as the full loudness against which the
    // other parts are measured.
    const double middle = levels.mean(8, 12);
    QVERIFY(middle > 0.1);
    // Quiet at the two ends, rising and falling through the fades.
    QVERIFY2(levels.mean(0, 0.3) < middle * 0.3, qPrintable(QString::number(levels.mean(0, 0.3))));
    QVERIFY(levels.mean(1, 1.3) > levels.mean(0, 0.3));
    QVERIFY2(levels.mean(19.7, 20) < middle * 0.3, qPrintable(QString::number(levels.mean(19.7, 20))));
    // Seconds 3 to 16 lie between the fades, so the level must hold there; a fade that ran too
    // long would pull this average down.
    QVERIFY(levels.mean(3, 16) > middle * 0.9);

    // The phone's Ringtones list shows it.
    DeviceModel* controller = DeviceModel::instance();
    controller->onLoadRingtone(deviceNamed(QStringLiteral("Ann's iPhone")));
    QVERIFY(controller->currentPlaylist());
    QCOMPARE(controller->currentPlaylist()->type(), int(KindRingtones));
    QCOMPARE(controller->mediaTrackModel()->rowCount(), 1);
    // Goes back from the phone's list to the maker page, where the following tests start.
    controller->onRingtoneMakerSelected();
    QVERIFY(deviceTracks(m_otherPhone).isEmpty());
}

void TestRingtoneMaker::managerOffersTheOtherPhoneRenamesAndRemoves()
{
    // The ringtone left by the trimming test; without it there would be nothing to rename or
    // remove.
    QCOMPARE(deviceTracks(m_phone).size(), 1);
    answerDialogs();
    const RingtoneToolbarForm::Ui& ui = bar()->widgets();
    ui.comboBoxDevice->setCurrentIndex(ui.comboBoxDevice->findText(QStringLiteral("Ann's iPhone")));
    // A failed QVERIFY inside the lambda leaves only the lambda. This flag is set on its last line
    // and shows that every step was reached.
    bool ran = false;
    m_manage = [&](ManagerRingtoneDlg* dialog) {
        const ManagerRingtoneDlg::Ui& form = dialog->widgets();
        DeviceModel* controller = DeviceModel::instance();
        const auto ringtonesShown = [controller] {
            return controller->currentPlaylist() && controller->currentPlaylist()->type() == int(KindRingtones);
        };
        QVERIFY(QTest::qWaitFor(ringtonesShown, 5000));
        QCOMPARE(controller->mediaTrackModel()->rowCount(), 1);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Ringtone Manager"));
        // Renaming needs exactly one selected track, while exporting and sending to a device
        // follow the checked ones.
        QCOMPARE(form.btnRename->isEnabled(), controller->selectedTrackCount() == 1);
        QVERIFY(!form.cbToiTunes->isChecked());
        // Both phones are connected: a checked ringtone can go to the other one.
        const bool checked = controller->checkedTrackCount() > 0;
        QCOMPARE(form.btnExport->isEnabled(), checked);
        QCOMPARE(form.btnToDev->isEnabled(), checked);

        // The other phone, and only that one, is offered.
        emit dialog->toDeviceMenu()->aboutToShow();
        QStringList offered;
        for (QAction* action : dialog->toDeviceMenu()->actions())
            offered << action->text();
        QCOMPARE(offered, QStringList {QStringLiteral("Ben's iPhone")});

        trackmetatableview* table = form.frmTrackRingtone->tableView();
        // The current cell is put in the title column first, since the rename edits the current
        // row's title in place.
        table->setCurrentIndex(table->model()->index(0, MediaTrackModel::TitleColumn));
        table->selectRow(0);
        QTRY_VERIFY(form.btnRename->isEnabled());
        QVERIFY(form.btnRemove->isEnabled());
        form.btnRename->click();
        // Item views create their editor as a child of the viewport. QPointer turns null when the
        // editor is deleted, which is how the wait below knows that editing has ended.
        QPointer<QLineEdit> editor = table->viewport()->findChild<QLineEdit*>();
        QVERIFY(editor);
        // Selects the old title so that the typed one replaces it instead of being added to it.
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("Morning Bell"));
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_VERIFY(!editor);
        // Reads the tracks again from the phone's folder, so the new title must have been saved
        // there and not just shown in the table.
        const QList<DeviceTrack> renamed = deviceTracks(m_phone);
        QCOMPARE(renamed.size(), 1);
        QCOMPARE(renamed.first().title, QStringLiteral("Morning Bell"));

        table->selectRow(0);
        QTRY_VERIFY(form.btnRemove->isEnabled());
        form.btnRemove->click();
        // The removal may finish after the click returns, so the phone is read repeatedly until it
        // is empty.
        QTRY_VERIFY(deviceTracks(m_phone).isEmpty());
        QVERIFY(deviceTracks(m_otherPhone).isEmpty());
        ran = true;
    };
    w<QToolButton>("btnManager")->click();
    QVERIFY(ran);
    // Back on the page, which is again the parent of the controller's messages.
    QCOMPARE(DeviceModel::instance()->currentKind(), int(KindRingtoneMakerPage));
    QVERIFY(!DeviceModel::instance()->currentPlaylist());
    QCOMPARE(DeviceModel::instance()->parentWidget(), m_page.get());
}

// Has to stay last, because it deletes the folder of Ben's phone and the other tests expect both
// phones.
void TestRingtoneMaker::managerClosesWhenItsPhoneLeaves()
{
    answerDialogs();
    const RingtoneToolbarForm::Ui& ui = bar()->widgets();
    ui.comboBoxDevice->setCurrentIndex(ui.comboBoxDevice->findText(QStringLiteral("Ben's iPhone")));
    bool closed = false;
    m_manage = [&](ManagerRingtoneDlg* dialog) {
        // Listens before the folder is deleted, so the closing can't be missed.
        QSignalSpy finished(dialog, &QDialog::finished);
        QVERIFY(QDir(m_otherPhone).removeRecursively());
        QVERIFY(finished.wait(15000));
        // The signal's one argument is the dialog's result; Rejected shows that it closed itself
        // without being accepted.
        closed = finished.first().first().toInt() == QDialog::Rejected;
    };
    w<QToolButton>("btnManager")->click();
    QVERIFY(closed);
    // The bar must drop the lost phone as well and fall back to the one that remains.
    QCOMPARE(ui.comboBoxDevice->count(), 1);
    QCOMPARE(ui.comboBoxDevice->currentText(), QStringLiteral("Ann's iPhone"));
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Declared after the application, so it is destroyed first, while Qt is still running.
    TestRingtoneMaker test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_ringtonemaker.moc"
