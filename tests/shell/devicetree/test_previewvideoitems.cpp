/*
 * Plays rows of the converter page's video list in the embedded player, using one short generated
 * clip. Two small row types supply input and output records that a test can set directly. A test
 * opens the window, adds a row, fills in its records and passes the controller a request pointing
 * at that row. It then plays through the pane's buttons or the page's signals and reads back
 * engine state, seek bar, picture and volume. Window and controller are rebuilt for each test.
 */
#include <memory>

#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include "codeclinerecords.h"
#include "ffmediainputitem.h"
#include "ffvideomodel.h"
#include "ffvideomodelitemcontainer.h"
#include "qffpreviewwrapper.h"
#include "zuplayseekingbar.h"
#include "zutestseam.h"
#include "zuvideoviewer.h"

#include "core/controller/devicemodel.h"
#include "core/library/trackselectmsgdata.h"
#include "core/settings/globalsettings.h"
#include "core/settings/productswitches.h"
#include "mediagen.h"
#include "playertestsetup.h"
#include "shell/devicetreeform.h"
#include "shell/mainwindow.h"
#include "shell/previewplayer.h"
#include "videopages/ffvideoform.h"
#include "videopages/ringtonemakerform.h"

namespace {

// A playable row on a real source: the engine record of a media input item
// loaded from a generated file, with at most one output record (the output
// rows of the video list stand apart from this test).
class SourceRow : public FfVideoModelItem
{
public:
    // The inner item gets the same model but no parent: only the outer row is put in the list.
    explicit SourceRow(FfVideoModel* model)
        : FfVideoModelItem(model, nullptr)
        , m_source(model, nullptr)
    {
    }

    bool load(const QString& path, QString& error) { return m_source.loadFile(path, error, false); }

    // Switches the record below on or off. Count and lookup both follow it, so a row without
    // output reports 0 and returns null.
    bool hasOutput = true;
    COOutput outputRecord;

    ItemType itemType() const override { return Type_VideoItem; }
    // Hands out the inner item's own record, so a test that writes trim or volume through it
    // changes what the player reads.
    CIInput* input() override { return m_source.input(); }
    int outputCount(bool) const override { return hasOutput ? 1 : 0; }
    COOutput* output(int i, bool) override { return hasOutput && i == 0 ? &outputRecord : nullptr; }
    // The tests do not look at the list's cells, so an empty value and a refused edit are enough
    // for the interface.
    QVariant data(const QString&, int) const override { return QVariant(); }
    bool setData(const QString&, const QVariant&, int) override { return false; }
    Qt::ItemFlags flags(const QString&) const override { return Qt::ItemIsUserCheckable; }

private:
    // Held by value, so the input record disappears together with the row.
    FfMediaInputItem m_source;
};

// A row above sources whose output they share, as a title is for its chapters.
class GroupRow : public FfVideoModelItemContainer
{
public:
    explicit GroupRow(FfVideoModel* model)
        : FfVideoModelItemContainer(model, nullptr)
    {
    }

    COOutput outputRecord;

    // Unlike a source row it has an output at all times, which rows below it can fall back on.
    int outputCount(bool) const override { return 1; }
    COOutput* output(int i, bool) override { return i == 0 ? &outputRecord : nullptr; }
};

}  // namespace

// The embedded player on items of the video pages' lists, in the main window
// with the real controller.
class TestPreviewVideoItems : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_clip;
    std::unique_ptr<MainWindow> m_window;

    DeviceTreeForm* pane() const { return m_window->findChild<DeviceTreeForm*>(); }
    PreviewPlayer* player() const { return pane()->previewPlayer(); }
    template <class T> T* widget(const char* name) const { return pane()->findChild<T*>(QLatin1String(name)); }
    QToolButton* button(const char* name) const { return widget<QToolButton>(name); }
    // The name is needed because the ripper page in the same window has the same type.
    FfVideoForm* converterPage() const { return m_window->findChild<FfVideoForm*>(QStringLiteral("frmVideo")); }
    int state() const { return player()->engine()->ffPreviewState(); }
    // Belongs to the controller, so it must be fetched again after each release.
    FfVideoModel* list() const { return DeviceModel::instance()->videoConverterModel(); }

    void openWindow()
    {
        m_window = std::make_unique<MainWindow>();
        m_window->resize(900, 700);
        m_window->show();
        // The viewers' sizes, which the render size follows, settle once the window is shown.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QCoreApplication::processEvents();
        // Makes the converter's list the selected one, as the requests in these tests come from
        // it.
        DeviceModel::instance()->onVideoConverterSelected();
    }

    // Adds a row for the clip under the given parent, or at the top level without one. Returns
    // null if the clip cannot be loaded.
    SourceRow* addRow(FfVideoModelItem* parent = nullptr)
    {
        auto* row = new SourceRow(list());
        QString error;
        if (!row->load(m_clip, error)) {
            // The row is not in the list yet, so nothing else would free it. Once appended it is
            // the list's to delete.
            delete row;
            qWarning() << error;
            return nullptr;
        }
        (parent ? parent : list()->virtualRootItem())->appendItem(row);
        return row;
    }

    // Hands the player the request the page's list makes for the row.
    void request(FfVideoModelItem* row)
    {
        // Allocated here and passed on to the controller without being deleted by the test. It
        // carries a pointer to the row, not a path, which is why the row's lifetime matters.
        auto* next = new TrackSelectMsgData;
        next->fromVideoList = true;
        next->mediaType = 2;
        next->videoItem = row;
        DeviceModel::instance()->setTrackPlayInfo(next);
    }

    bool playing() const { return state() == QFFPreviewWrapper::Playing && !button("btnPreviewPause")->isHidden(); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        initGlobalSettings();
        m_clip = m_dir.filePath(QStringLiteral("clip.mp4"));
        QString error;
        // Later checks rest on these values: the 2000 shows as 2 on the seek bar, and 320x240 is
        // the source size expected by the render checks.
        QVERIFY2(mediagen::writeVideo(m_clip, 2000, QSize(320, 240), 25, {}, &error), qPrintable(error));
    }

    void init() { preparePlayerTest(); }

    // The window is destroyed before the controller, whose lists its pages show.
    void cleanup()
    {
        m_window.reset();
        DeviceModel::release();
        ZuTestSeam::reset();
    }

    // Compares pointers: a page with a list of its own, even an equal one, would not see rows
    // added through the controller.
    void pagesShowTheControllersLists()
    {
        openWindow();
        DeviceModel* model = DeviceModel::instance();
        QCOMPARE(m_window->findChild<FfVideoForm*>(QStringLiteral("frmRipper"))->ffVideoModel(), model->dvdRipModel());
        QCOMPARE(converterPage()->ffVideoModel(), model->videoConverterModel());
        QCOMPARE(m_window->findChild<RingtoneMakerForm*>()->model(), model->ringtoneMakerModel());
    }

    // The page's play and stop reach the player; the row paints the state.
    void pageItemPlaysPausesAndStops()
    {
        openWindow();
        SourceRow* row = addRow();
        QVERIFY(row);
        // A single colour survives any scaling, so one pixel is enough to recognise the picture
        // later.
        QImage thumbnail(64, 36, QImage::Format_RGB32);
        thumbnail.fill(Qt::red);
        row->setThumbnail(thumbnail);
        QVERIFY(row->isRealThumbnail());
        request(row);
        QCOMPARE(player()->currentRequest()->videoItem, row);
        QVERIFY(button("btnPreviewPlay")->isEnabled());
        auto* seekBar = widget<ZuPlaySeekingBar>("SlidePreviewProcess");
        // Without a trim the usable range is the whole clip, from 0 to 2.
        QCOMPARE(seekBar->maximum(), 2);
        QCOMPARE(seekBar->usableMinimum(), 0);
        QCOMPARE(seekBar->usableMaximum(), 2);
        // The still picture is the row's thumbnail.
        auto* viewer = widget<ZuVideoViewer>("frmPreview");
        QVERIFY(viewer->isShowStaticPicture());
        const QImage still = viewer->grab().toImage();
        // The centre is sampled because borders may surround the picture near the edges.
        QCOMPARE(QColor(still.pixel(still.width() / 2, still.height() / 2)), QColor(Qt::red));

        emit converterPage()->startPlaySelection();
        QTRY_VERIFY_WITH_TIMEOUT(playing(), 5000);
        QCOMPARE(row->playState(), FfVideoModelItem::PlayState_Playing);
        QTRY_VERIFY_WITH_TIMEOUT(!viewer->currentVideo().isNull(), 5000);
        QVERIFY(!viewer->isShowStaticPicture());
        const AVVideoInfo* video = FfVideoModelItem::getSelectedVideo(row->input());
        QVERIFY(video);
        // The aspect comes from the clip's selected video stream, the same record the row offers.
        QCOMPARE(viewer->inputVideo(), viewer->calcVideoHint(QSize(320, 240), video->aspectNum, video->aspectDen));
        QCOMPARE(viewer->currentVideo().size(), viewer->inputVideo());

        button("btnPreviewPause")->click();
        QTRY_COMPARE(row->playState(), FfVideoModelItem::PlayState_Paused);
        QCOMPARE(state(), int(QFFPreviewWrapper::Paused));
        // The signal that started the row also resumes it from pause.
        emit converterPage()->startPlaySelection();
        QTRY_VERIFY(playing());
        emit converterPage()->stopPlaySelection();
        // Read without waiting, so the stop must have reached both engine and row when the signal
        // returns.
        QCOMPARE(state(), int(QFFPreviewWrapper::Stopped));
        QCOMPARE(row->playState(), FfVideoModelItem::PlayState_Stopped);
        QVERIFY(ZuTestSeam::messages().isEmpty());
    }

    // An output size of 0x0 means the size of the source. It is a valid though empty QSize, unlike
    // the default QSize() that marks the row where nothing plays.
    void outputDecidesTheRenderSize_data()
    {
        QTest::addColumn<QString>("owner");  // "row", "parent" or "none"
        QTest::addColumn<QSize>("outputSize");
        QTest::addColumn<QSize>("aspect");
        QTest::addColumn<QSize>("source");  // invalid: nothing plays
        QTest::newRow("row's output of the source's size") << "row" << QSize(0, 0) << QSize(16, 9) << QSize(320, 240);
        QTest::newRow("row's output of its own size") << "row" << QSize(160, 90) << QSize(16, 9) << QSize(160, 90);
        QTest::newRow("parent's output") << "parent" << QSize(176, 144) << QSize(11, 9) << QSize(176, 144);
        QTest::newRow("no output") << "none" << QSize(0, 0) << QSize(0, 0) << QSize();
    }

    void outputDecidesTheRenderSize()
    {
        QFETCH(QString, owner);
        QFETCH(QSize, outputSize);
        QFETCH(QSize, aspect);
        QFETCH(QSize, source);
        openWindow();
        COOutput output;
        output.width = outputSize.width();
        output.height = outputSize.height();
        output.aspectNumerator = aspect.width();
        output.aspectDenominator = aspect.height();
        SourceRow* row = nullptr;
        // The row's own output is switched off here, so the player has to find the record in the
        // group above it.
        if (owner == QLatin1String("parent")) {
            auto* group = new GroupRow(list());
            group->outputRecord = output;
            list()->virtualRootItem()->appendItem(group);
            row = addRow(group);
            QVERIFY(row);
            row->hasOutput = false;
        } else {
            row = addRow();
            QVERIFY(row);
            // For "none" the record is still assigned below, but the row does not offer it.
            row->hasOutput = owner == QLatin1String("row");
            row->outputRecord = output;
        }
        request(row);
        QSignalSpy started(player()->engine(), &QFFPreviewWrapper::previewStarted);
        button("btnPreviewPlay")->click();
        auto* viewer = widget<ZuVideoViewer>("frmPreview");
        if (!source.isValid()) {
            // Something that must not happen cannot be waited for, so a fixed time passes first.
            // The refusal is silent: no start and no message.
            QTest::qWait(200);
            QVERIFY(started.isEmpty());
            QCOMPARE(state(), int(QFFPreviewWrapper::Stopped));
            QVERIFY(ZuTestSeam::messages().isEmpty());
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(playing(), 5000);
        const AVVideoInfo* video = FfVideoModelItem::getSelectedVideo(row->input());
        // With the 0x0 output its 16:9 is ignored and the clip's own aspect counts. The 160x90 and
        // 176x144 outputs use their own 16:9 and 11:9.
        const QSize expectedAspect = outputSize.isEmpty() ? QSize(video->aspectNum, video->aspectDen) : aspect;
        QCOMPARE(viewer->inputVideo(), viewer->calcVideoHint(source, expectedAspect.width(), expectedAspect.height()));
        QTRY_VERIFY_WITH_TIMEOUT(!viewer->currentVideo().isNull(), 5000);
        QCOMPARE(viewer->currentVideo().size(), viewer->inputVideo());
    }

    // The trim range bounds the seek bar, and the row's own level scales the volume.
    void trimAndLevelComeFromTheRow()
    {
        openWindow();
        SourceRow* row = addRow();
        QVERIFY(row);
        // Set before the request, so that they are in place when the player takes the row over.
        row->input()->trimStart = 1;
        row->input()->trimLength = 1;
        row->input()->volume = 128;
        request(row);
        auto* seekBar = widget<ZuPlaySeekingBar>("SlidePreviewProcess");
        QCOMPARE(seekBar->usableMinimum(), 1);
        // Start 1 plus length 1 gives the upper bound 2. The bar must also begin at 1, not at 0.
        QCOMPARE(seekBar->usableMaximum(), 2);
        QCOMPARE(seekBar->value(), 1);
        // A level of 128 in the record counts as 50 here, and the slider at 50 then halves it to
        // 25.
        QCOMPARE(player()->effectiveVolume(), 50);
        widget<QSlider>("slideVoice")->setValue(50);
        QCOMPARE(player()->effectiveVolume(), 25);

        button("btnPreviewPlay")->click();
        QTRY_VERIFY_WITH_TIMEOUT(playing(), 5000);
        // Playback has to begin at the trim start, so the position in the tip opens at one second.
        QVERIFY2(widget<QLabel>("lblPreviewTip")->text().startsWith(QStringLiteral("00:00:01/")),
                 qPrintable(widget<QLabel>("lblPreviewTip")->text()));
        // The item's record is the item's: the player's levels stay out of it.
        QCOMPARE(row->input()->volume, 128);
    }

    // The list deletes its rows whenever the user removes them; the player
    // never reads a row that is gone.
    void removedRowIsNeverRead()
    {
        openWindow();
        SourceRow* row = addRow();
        QVERIFY(row);
        request(row);
        button("btnPreviewPlay")->click();
        QTRY_VERIFY_WITH_TIMEOUT(playing(), 5000);

        // Shows when the row is really deleted, without keeping it alive.
        QPointer<FfVideoModelItem> gone(row);
        FfVideoModelItem* focus = nullptr;
        QVERIFY(list()->removeIndex(list()->itemIndex(row), focus));
        // The deletion may follow the removal with a delay, and the checks below only mean
        // something once the row is gone.
        QTRY_VERIFY(gone.isNull());
        QVERIFY(!DeviceModel::instance()->canPlayCurrent());
        // The run began while the row existed; stopping it now must work without going back to the
        // row.
        button("btnPreviewStop")->click();
        QCOMPARE(state(), int(QFFPreviewWrapper::Stopped));
        QVERIFY(!button("btnPreviewPlay")->isEnabled());

        QSignalSpy started(player()->engine(), &QFFPreviewWrapper::previewStarted);
        // Called directly because click() does nothing on a disabled button. The player itself has
        // to refuse the start.
        player()->togglePlayState();
        QTest::qWait(200);
        QVERIFY(started.isEmpty());
        QVERIFY(ZuTestSeam::messages().isEmpty());
    }
};

// Supplies main() with a QApplication, which the widgets need before the first window is made.
QTEST_MAIN(TestPreviewVideoItems)
#include "test_previewvideoitems.moc"
