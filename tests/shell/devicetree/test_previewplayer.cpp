/*
 * Drives the embedded preview player through the real main window and controller, and checks
 * engine state, buttons, tip text, picture and volume. A playback test copies a template device
 * folder, waits for the controller to report the device, opens a list and makes a row current,
 * which hands the player its request. Only then are the play, pause, stop and step buttons used.
 * Window, device pointer and controller are shared by the helpers and torn down after each test.
 * Two data-driven tests need no device: one checks render sizes, the other stored settings.
 */
#include <memory>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QSlider>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include "core/controller/devicemodel.h"
#include "core/devices/appledevice.h"
#include "core/devices/deviceitem.h"
#include "core/devices/deviceitemkind.h"
#include "core/devices/deviceitemmodel.h"
#include "core/library/trackselectmsgdata.h"
#include "core/settings/globalsettings.h"
#include "core/settings/preferencevalues.h"
#include "core/settings/productswitches.h"
#include "devicefixture.h"
#include "dialogprompts.h"
#include "mediagen.h"
#include "playertestsetup.h"
#include "qffpreviewwrapper.h"
#include "shell/devicetreeform.h"
#include "shell/mainwindow.h"
#include "shell/previewplayer.h"
#include "tracks/trackmetaform.h"
#include "zusettings.h"
#include "zutestseam.h"
#include "zuvideoviewer.h"

// The embedded player in the main window, on the real controller with a
// virtual device of generated media.
class TestPreviewPlayer : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Built once in initTestCase(). Tests work on copies, so one that overwrites a track or
    // deletes its folder leaves the next test a whole device.
    QString m_template;
    QString m_folder;
    // Counts the copies made so far, giving each start a folder name not used before.
    int m_folders = 0;
    std::unique_ptr<MainWindow> m_window;
    // Borrowed from the controller's device list, so it is nulled before the controller is
    // released.
    AppleDevice* m_device = nullptr;

    DeviceTreeForm* pane() const { return m_window->findChild<DeviceTreeForm*>(); }
    PreviewPlayer* player() const { return pane()->previewPlayer(); }
    // findChild() matches both type and object name and gives null when either differs; the
    // callers use the result directly.
    template <class T> T* widget(const char* name) const { return pane()->findChild<T*>(QLatin1String(name)); }
    QToolButton* button(const char* name) const { return widget<QToolButton>(name); }
    // The content view's table; the My Cache page has one of the same name.
    QTableView* table() const
    {
        return m_window->findChild<TrackMetaform*>()->findChild<QTableView*>(QStringLiteral("TrackMetaTableView"));
    }
    // Asks for the engine at each call, because an ended run's engine is deleted and another takes
    // its place.
    int state() const { return player()->engine()->ffPreviewState(); }
    QString tip() const { return widget<QLabel>("lblPreviewTip")->text(); }

    // Brings up the window and one virtual device; false when the copy, the controller's start or
    // the device's arrival fails.
    bool startWithDevice()
    {
        m_folder = m_dir.filePath(QStringLiteral("device%1").arg(++m_folders));
        // The target does not exist yet, so cp makes it the copy itself; into an existing folder
        // it would put the template one level down. execute() blocks and returns a negative value
        // if cp cannot start or crashes, so the test for non-zero covers that too.
        if (QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), m_template, m_folder}) != 0)
            return false;
        m_window = std::make_unique<MainWindow>();
        m_window->resize(900, 700);
        m_window->show();
        DeviceModel* model = DeviceModel::instance();
        // Attached before init(), so a device announced during that call is counted as well.
        QSignalSpy added(model, &DeviceModel::deviceAdded);
        qputenv("TRANSFER_DEVICE_PATHS", m_folder.toUtf8());
        if (!model->init() || !QTest::qWaitFor([&added] { return added.count() == 1; }, 15000))
            return false;
        QCoreApplication::processEvents();
        // value(0) gives null for an empty list instead of asserting, and the return below turns
        // that into false.
        m_device = model->appleDevices().value(0);
        return m_device != nullptr;
    }

    // Selects the device's list of the given kind by emitting the controller's own selection
    // signal. An empty list counts as a failure, after the full wait.
    bool openList(int kind)
    {
        DeviceModel* model = DeviceModel::instance();
        QStandardItem* item = model->treeModel()->findKindItem(model->treeModel()->deviceRow(m_device), kind);
        if (!item)
            return false;
        emit model->selectDeviceItem(item);
        // Both conditions are needed: the rows alone could still be those of the list shown
        // before, and the kind alone may change before the rows are loaded.
        return QTest::qWaitFor([&] { return model->currentKind() == kind && table()->model()->rowCount() > 0; }, 10000);
    }

    // Makes the row current as a click would; true once its request reached the player.
    bool previewRow(int row)
    {
        table()->setCurrentIndex(table()->model()->index(row, 1));
        return QTest::qWaitFor(
            [this] {
                // Without the first test two null pointers would compare equal and the wait would
                // end before a request exists.
                return player()->currentRequest()
                    && player()->currentRequest() == DeviceModel::instance()->trackPlayInfo();
            },
            10000);
    }

    // Probes the source directly, without the player, so a bad generated file is told apart from a
    // player that fails. The stream count is written only if the probe succeeds, and the duration
    // must exceed 1.
    static bool decodes(const QString& source, int* videoStreams = nullptr)
    {
        AVFileMediaInfo info;
        if (!QFFPreviewWrapper::GetFileInfoInternal(source, &info))
            return false;
        if (videoStreams)
            *videoStreams = info.videoCount;
        return info.duration > 1;
    }

    bool playing() const
    {
        // isHidden() reads the button's own flag, whatever its parents show. Engine and buttons
        // must agree, as the buttons may follow the engine a little later.
        return state() == QFFPreviewWrapper::Playing && !button("btnPreviewPause")->isHidden()
            && button("btnPreviewPlay")->isHidden();
    }

    // The counterpart of playing(), which also wants the tip back from the running time to its
    // idle word.
    bool stoppedShown() const
    {
        return state() == QFFPreviewWrapper::Stopped && button("btnPreviewPause")->isHidden()
            && !button("btnPreviewPlay")->isHidden() && tip() == QStringLiteral("Preview");
    }

private slots:
    // If a check fails here QtTest skips the test functions, so none runs on a half-made template.
    void initTestCase()
    {
        dialogprompts::install();
        QVERIFY(m_dir.isValid());
        initGlobalSettings();
        m_template = m_dir.filePath(QStringLiteral("template"));
        QVERIFY(devicefixture::makeDevice(m_template, {QStringLiteral("--model"), QStringLiteral("touch")}));
    }

    // QtTest calls this before each test function and, in data-driven ones, before each data row.
    void init() { preparePlayerTest(); }

    // Runs after a failed test too. The window goes first, while the controller its widgets work
    // with still exists.
    void cleanup()
    {
        m_window.reset();
        m_device = nullptr;
        DeviceModel::release();
        ZuTestSeam::reset();
    }

    // The expected sizes fit a box of 224x168 at zoom 1.0. The wide row fills the width: 224 * 9 /
    // 16 = 126.
    void renderSizeFitsTheBox_data()
    {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<int>("aspectWidth");
        QTest::addColumn<int>("aspectHeight");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<QSize>("render");
        QTest::newRow("wide") << QSize(896, 504) << 16 << 9 << 1.0 << QSize(224, 126);
        // The height fills the box, and 168 * 9 / 16 = 94.5 goes down to 92, the next multiple of
        // 4.
        QTest::newRow("tall, width down to a multiple of 4") << QSize(504, 896) << 9 << 16 << 1.0 << QSize(92, 168);
        // By its pixels, 3:2, this source would be about 149 high; the given 4:3 makes it fill the
        // box.
        QTest::newRow("reshaped to its aspect") << QSize(720, 480) << 4 << 3 << 1.0 << QSize(224, 168);
        QTest::newRow("no aspect keeps the source's") << QSize(640, 480) << 0 << 0 << 1.0 << QSize(224, 168);
        // The box grows to 336x252, and 336 * 9 / 16 = 189 is odd, so 188 is expected.
        QTest::newRow("zoomed screen, height down to even") << QSize(896, 504) << 16 << 9 << 1.5 << QSize(336, 188);
        // A default QSize is -1x-1, so the result must be that invalid size and not 0x0.
        QTest::newRow("no picture") << QSize(0, 480) << 0 << 0 << 1.0 << QSize();
    }

    void renderSizeFitsTheBox()
    {
        QFETCH(QSize, source);
        QFETCH(int, aspectWidth);
        QFETCH(int, aspectHeight);
        QFETCH(double, zoom);
        QFETCH(QSize, render);
        QCOMPARE(PreviewPlayer::fitRenderSize(source, aspectWidth, aspectHeight, zoom), render);
    }

    // An invalid display value or an empty zoom means the key is not written at all, which is how
    // the first row tests the defaults.
    void storedSettingsShapeThePlayerAndAreKept_data()
    {
        QTest::addColumn<bool>("withPlayer");
        QTest::addColumn<QVariant>("display");
        QTest::addColumn<QString>("zoom");
        QTest::addColumn<bool>("wideShown");
        QTest::newRow("defaults") << true << QVariant() << QString() << false;
        QTest::newRow("hidden, wide") << true << QVariant(false) << QStringLiteral("16:9") << true;
        QTest::newRow("unknown zoom shows 4:3") << true << QVariant(true) << QStringLiteral("2.35:1") << false;
        QTest::newRow("no player in the product") << false << QVariant(false) << QStringLiteral("4:3") << false;
    }

    void storedSettingsShapeThePlayerAndAreKept()
    {
        QFETCH(bool, withPlayer);
        QFETCH(QVariant, display);
        QFETCH(QString, zoom);
        QFETCH(bool, wideShown);
        isContainPlayer = withPlayer;
        ZuSettings* settings = ZuSettings::instance();
        const QString displayKey = QStringLiteral("Application/PreviewDisplay");
        const QString zoomKey = QStringLiteral("Application/PreviewZoom");
        // Both keys are cleared first, or a value kept from the row before would pass for a
        // default.
        settings->removeApplicationParam(displayKey);
        settings->removeApplicationParam(zoomKey);
        if (display.isValid())
            settings->setApplicationParam(displayKey, display);
        if (!zoom.isEmpty())
            settings->setApplicationParam(zoomKey, zoom);
        const bool shown = display.isValid() ? display.toBool() : true;
        {
            // The host owns the form and both are gone at the end of this block, so the settings
            // read after it include what the form writes while it lives or is destroyed.
            QWidget host;
            auto* form = new DeviceTreeForm(&host);
            host.show();
            auto* previewFrame = form->findChild<QFrame*>(QStringLiteral("Previewframe"));
            QCOMPARE(previewFrame->isVisible(), withPlayer && shown);
            QCOMPARE(form->findChild<QFrame*>(QStringLiteral("PreivewCtrlFrame"))->isVisible(), withPlayer);
            QCOMPARE(form->findChild<QToolButton*>(QStringLiteral("btnPreviewShow"))->isVisible(),
                     withPlayer && !shown);
            // isHidden() tells which of the two viewers is chosen even in the rows where the
            // preview frame is not visible.
            QCOMPARE(form->findChild<ZuVideoViewer*>(QStringLiteral("frmPreview169"))->isHidden(), !wideShown);
            QCOMPARE(form->findChild<ZuVideoViewer*>(QStringLiteral("frmPreview"))->isHidden(), wideShown);
            QCOMPARE(form->findChild<QComboBox*>(QStringLiteral("zoomComboBox"))->currentIndex(), wideShown ? 1 : 0);
        }
        QCOMPARE(settings->applicationParam(displayKey).toBool(), shown);
        // A missing zoom ends up stored as 4:3, while the unknown 2.35:1 stays as it was although
        // the form shows 4:3 for it.
        QCOMPARE(settings->applicationParam(zoomKey).toString(), zoom.isEmpty() ? QStringLiteral("4:3") : zoom);
        DeviceModel::release();
    }

    // Song and movie share one window, so the change from a playing song to another list is
    // covered as well.
    void playEntryAndDoubleClickPlayDeviceTracks()
    {
        QVERIFY(startWithDevice());

        // A song by the track table's Play entry.
        QVERIFY(openList(KindMusic));
        QVERIFY(previewRow(0));
        QVERIFY2(decodes(player()->currentRequest()->source), qPrintable(player()->currentRequest()->source));
        QVERIFY(button("btnPreviewPlay")->isEnabled());
        auto* tracks = m_window->findChild<TrackMetaform*>();
        // The menu is built but not opened, which is enough to reach its action without a blocking
        // popup.
        tracks->buildContextMenu();
        QAction* play = tracks->menuAction(TrackMenuRules::Play);
        QVERIFY(play && play->isEnabled());
        play->trigger();
        QTRY_VERIFY(playing());
        auto* seekBar = widget<QSlider>("SlidePreviewProcess");
        QTRY_VERIFY_WITH_TIMEOUT(seekBar->value() >= 1, 5000);
        // The tip reads position/total. The last digit of the position is left open because
        // playback moves on during the check.
        QVERIFY2(tip().startsWith(QStringLiteral("00:00:0")) && tip().endsWith(QStringLiteral("/00:00:12")),
                 qPrintable(tip()));

        // A movie by a double click: frames reach the viewer at its render size.
        QVERIFY(openList(KindMovies));
        // Opening another list must stop the song without a click on Stop.
        QTRY_VERIFY(stoppedShown());
        QVERIFY(previewRow(0));
        int videoStreams = 0;
        QVERIFY(decodes(player()->currentRequest()->source, &videoStreams));
        QCOMPARE(videoStreams, 1);
        const QModelIndex row = table()->model()->index(0, 1);
        // Emitting the view's signal spares the test from working out mouse coordinates.
        emit table()->doubleClicked(row);
        QTRY_VERIFY_WITH_TIMEOUT(playing(), 5000);
        auto* viewer = widget<ZuVideoViewer>("frmPreview");
        QTRY_VERIFY_WITH_TIMEOUT(!viewer->currentVideo().isNull(), 5000);
        QVERIFY(!viewer->isShowStaticPicture());
        QCOMPARE(viewer->currentVideo().size(), viewer->inputVideo());
        // The expected size comes from the viewer's own calculation, since it depends on how large
        // the viewer is on screen.
        QCOMPARE(viewer->inputVideo(), viewer->calcVideoHint(QSize(320, 240), 0, 0));

        // Pause, resume and stop; the stopped run's engine goes once it ended.
        button("btnPreviewPause")->click();
        QTRY_VERIFY(!button("btnPreviewPlay")->isHidden());
        QCOMPARE(state(), int(QFFPreviewWrapper::Paused));
        QVERIFY(button("btnPreviewStop")->isEnabled());
        button("btnPreviewPlay")->click();
        QTRY_VERIFY(playing());
        // A QPointer turns null when its object is deleted, so the engine's end can be seen
        // without touching freed memory.
        QPointer<QFFPreviewWrapper> spent = player()->engine();
        button("btnPreviewStop")->click();
        // Checked without waiting: the stopped state must show as soon as the click returns. Only
        // the deletion of the engine may come later.
        QVERIFY(stoppedShown());
        QVERIFY(!button("btnPreviewStop")->isEnabled());
        QTRY_VERIFY(spent.isNull());
        QVERIFY(viewer->isShowStaticPicture());
        QVERIFY(ZuTestSeam::messages().isEmpty());
    }

    // Covers the cache page, where the request names a local file instead of a device track, and a
    // run that ends without Stop.
    void previewsAMyCacheFileToItsEnd()
    {
        const QString cache = m_dir.filePath(QStringLiteral("cache"));
        QVERIFY(QDir().mkpath(cache));
        QString error;
        QVERIFY2(mediagen::writeTone(cache + QStringLiteral("/tone.m4a"), 2000, 440, {}, &error), qPrintable(error));
        currentPreferences.cacheDirectory = cache;
        QVERIFY(startWithDevice());
        QSignalSpy loaded(DeviceModel::instance(), &DeviceModel::CacheTrackLoadDone);
        button("btnMyCache")->click();
        QTRY_COMPARE(DeviceModel::instance()->currentKind(), int(KindCacheList));
        QTRY_VERIFY_WITH_TIMEOUT(table()->model()->rowCount() == 1, 10000);
        QVERIFY(previewRow(0));
        QCOMPARE(player()->currentRequest()->source, QStringLiteral("ufile:") + cache + QStringLiteral("/tone.m4a"));

        // The file's own level is the slider's at the probe; the engine gets both together.
        widget<QSlider>("slideVoice")->setValue(50);
        button("btnPreviewPlay")->click();
        QTRY_VERIFY(playing());
        QCOMPARE(player()->currentInput().volume, 50);
        // The slider's 50 counts twice, as the file's level and as the player's: 50 * 50 / 100 =
        // 25.
        QCOMPARE(player()->effectiveVolume(), 25);
        // Muting brings the effective volume to 0 and locks the slider but keeps its value, so
        // unmuting gives 25 again.
        button("btnPreviewVoice")->click();
        QCOMPARE(player()->effectiveVolume(), 0);
        QVERIFY(!widget<QSlider>("slideVoice")->isEnabled());
        button("btnPreviewUnVoice")->click();
        QCOMPARE(player()->effectiveVolume(), 25);

        // It ends by itself; a fresh engine plays it again.
        QPointer<QFFPreviewWrapper> spent = player()->engine();
        QTRY_VERIFY_WITH_TIMEOUT(stoppedShown(), 8000);
        QTRY_VERIFY(spent.isNull());
        button("btnPreviewPlay")->click();
        QTRY_VERIFY(playing());
        currentPreferences.cacheDirectory.clear();
    }

    // Covers two ways a device can leave: the controller's signal alone, and the folder vanishing
    // from the disk.
    void leavingDeviceStopsItsPausedPreview()
    {
        QVERIFY(startWithDevice());
        QVERIFY(openList(KindMusic));
        QVERIFY(previewRow(0));
        const qulonglong key = DeviceModel::deviceKey(m_device->iPod());
        QCOMPARE(qulonglong(player()->currentRequest()->deviceId), key);
        DeviceModel* model = DeviceModel::instance();
        // Returns a bool for the caller to verify, as QVERIFY contains a plain return and does not
        // compile in a function with a result.
        auto pausedPreview = [this] {
            button("btnPreviewPlay")->click();
            if (!QTest::qWaitFor([this] { return playing(); }, 5000))
                return false;
            button("btnPreviewPause")->click();
            return QTest::qWaitFor([this] { return state() == QFFPreviewWrapper::Paused; }, 5000);
        };

        QVERIFY(pausedPreview());
        // Any other key must leave the preview paused. Events are processed afterwards so that a
        // stop queued by mistake would show.
        emit model->deviceDeleting(key + 1);
        QCoreApplication::processEvents();
        QCOMPARE(state(), int(QFFPreviewWrapper::Paused));
        emit model->deviceDeleting(key);
        QVERIFY(stoppedShown());

        // The folder itself goes while paused.
        QVERIFY(pausedPreview());
        QPointer<QFFPreviewWrapper> spent = player()->engine();
        // No signal is emitted by hand this time; the controller has to notice the missing folder
        // itself, hence the long wait below.
        QVERIFY(QDir(m_folder).removeRecursively());
        QTRY_COMPARE_WITH_TIMEOUT(model->deviceCount(), 0, 15000);
        QTRY_VERIFY(stoppedShown());
        QTRY_VERIFY(spent.isNull());
        // After an ordinary stop the track could be played again; with the device gone there is
        // nothing left to play.
        QVERIFY(!button("btnPreviewPlay")->isEnabled());
    }

    void quickNextClicksMakeOneStepThatPlays()
    {
        QVERIFY(startWithDevice());
        QVERIFY(openList(KindMusic));
        QVERIFY(previewRow(0));
        QVERIFY(button("btnPreviewNext")->isEnabled());
        QVERIFY(!button("btnPreviewPrior")->isEnabled());
        TrackSelectMsgData* first = player()->currentRequest();
        // Copied as text, because the request object may not outlive the step to the next track.
        const QString firstSource = first->source;

        button("btnPreviewNext")->click();
        button("btnPreviewNext")->click();
        button("btnPreviewNext")->click();
        // The clicks only ask for a step: right after them the old request is still current. The
        // row then goes from 0 to 1, not to 3.
        QCOMPARE(player()->currentRequest(), first);
        QTRY_COMPARE_WITH_TIMEOUT(table()->currentIndex().row(), 1, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(playing(), 5000);
        QVERIFY(player()->currentRequest()->source != firstSource);
        QVERIFY(button("btnPreviewPrior")->isEnabled());
        // Gives a wrongly kept second or third click time to act before the row is checked again.
        QTest::qWait(500);
        QCOMPARE(table()->currentIndex().row(), 1);

        // The direction of the first click wins.
        button("btnPreviewPrior")->click();
        button("btnPreviewNext")->click();
        QTRY_COMPARE_WITH_TIMEOUT(table()->currentIndex().row(), 0, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(playing(), 5000);
        QCOMPARE(player()->currentRequest()->source, firstSource);
    }

    void undecodableFileIsToldAndNotPlayed()
    {
        QVERIFY(startWithDevice());
        QVERIFY(openList(KindMusic));
        QVERIFY(previewRow(0));
        QString path = player()->currentRequest()->source;
        // The prefix is six characters long, and what follows it is the path of the file to
        // overwrite.
        if (path.startsWith(QStringLiteral("apple:")))
            path = path.mid(6);
        QFile file(path);
        // Truncating drops the whole track, so only the repeated byte remains and no media header
        // is left to probe. The file belongs to this test's copy of the device.
        QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
        file.write(QByteArray(4096, '\x5a'));
        file.close();
        QSignalSpy started(player()->engine(), &QFFPreviewWrapper::previewStarted);

        button("btnPreviewPlay")->click();
        QTRY_COMPARE(ZuTestSeam::messages().size(), 1);
        const ZuMessageRequest told = ZuTestSeam::messages().first();
        QCOMPARE(told.kind, ZuMessageKind::Information);
        QCOMPARE(told.title, QStringLiteral("Information"));
        QCOMPARE(told.text, QStringLiteral("The music/movie could not be played"));
        // QCOMPARE needs both sides to have the same type, hence the cast to QWidget.
        QCOMPARE(told.parent.data(), static_cast<QWidget*>(pane()));
        QCOMPARE(state(), int(QFFPreviewWrapper::Stopped));
        QVERIFY(started.isEmpty());
        QVERIFY(!button("btnPreviewPlay")->isHidden());
    }
};

// The moc output is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_MAIN(TestPreviewPlayer)
#include "test_previewplayer.moc"
