/*
 * Drives the found-file page's preview player through the page's table, buttons and sliders, and
 * checks the result down to the media engine. The device is filled once with a tone that has a
 * cover, a wide video and a bare tone; init then scans it into a fresh list for a new page, which
 * cleanup destroys. The tests pick a row by title, press a button and wait for the engine, since
 * playback starts while the event loop runs. They share the one device, so a test must leave its
 * files as they are.
 */
#include <QtTest>

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QSlider>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>

#include <memory>

#include "mediagen.h"
#include "qffpreviewwrapper.h"
#include "zuvideoviewer.h"

#include "core/library/trackselectmsgdata.h"
#include "repair/dreditfileframe.h"
#include "repair/drpreviewplayer.h"
#include "repair/model/drtrack.h"
#include "repair/model/drtrackmodel.h"
#include "repairfixture.h"

namespace {

// Each file plays for longer than a loaded machine takes over the steps of a
// test, so that what is checked while it plays is never its end instead.
constexpr int fileMs = 20000;
// A wait for the engine or the viewers, generous for a loaded machine.
constexpr int waitMs = 20000;

// How many of this process's open files are the file at path.
int openCount(const QString& path)
{
    // The links in /proc/self/fd name real paths, so a symbolic link in the temporary directory's
    // own path has to be resolved before comparing.
    const QString target = QFileInfo(path).canonicalFilePath();
    int count = 0;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& fd : fds.entryList(QDir::Files | QDir::System))
        count += QFileInfo(fds.filePath(fd)).symLinkTarget() == target ? 1 : 0;
    return count;
}

}  // namespace

// The found-file page's player on a real device: the layer's scan lists the
// files imported into it, made with FFmpeg, and the media engine plays them.
class TestRepairPlayer : public QObject
{
    Q_OBJECT

private:
    // Members are destroyed in reverse order: the page goes before the listener, and the directory
    // with the files goes last.
    QTemporaryDir m_dir;
    taskfixture::Listener m_listener;
    IIPod* m_device = nullptr;
    // Made anew in init. A test may reset it early, as the release test does, since the reset in
    // cleanup then finds it null.
    std::unique_ptr<DREditFileFrame> m_page;

    DRPreviewPlayer* player() const { return m_page->previewPlayer(); }
    QFFPreviewWrapper* engine() const { return player()->engine(); }
    // Null when the page has no child of that name and type. The callers use the result at once,
    // so a widget renamed in the form has to be renamed here too.
    template <class T = QToolButton> T* widget(const char* name) const
    {
        return m_page->findChild<T*>(QLatin1String(name));
    }
    QTableView* table() const { return widget<QTableView>("tableViewInDB"); }
    // The engine's state and the two buttons must agree, with Pause standing in for Play. isHidden
    // tells what was asked of the button itself, whether or not its parents are on screen.
    bool playing() const
    {
        return engine()->ffPreviewState() == QFFPreviewWrapper::Playing && widget("btnPreviewPlay")->isHidden()
            && !widget("btnPreviewPause")->isHidden();
    }

    // Gives -1 when no track has the title; the index made from that row is invalid, so selecting
    // it picks nothing.
    int rowOf(const QString& title) const
    {
        const QList<DRTrack*>& tracks = m_page->trackModel()->tracks();
        for (int row = 0; row < tracks.size(); ++row)
            if (tracks.at(row)->title() == title)
                return row;
        return -1;
    }

    // Makes the row current and returns the path the player now holds, empty if it has no record.
    // Nothing waits in between, so the player has to follow the table within setCurrentIndex.
    QString selectRow(int row)
    {
        table()->setCurrentIndex(table()->model()->index(row, 2));
        TrackSelectMsgData* record = player()->currentRecord();
        return record ? record->source : QString();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QString folder = m_dir.filePath(QStringLiteral("device"));
        const QString staging = m_dir.filePath(QStringLiteral("staging"));
        QDir().mkpath(staging);
        m_device = taskfixture::startLayerWithDevice(folder, &m_listener);
        QVERIFY(m_device);
        // An empty video size makes a tone, a filled one a video of that size at 25 frames a
        // second.
        struct Made
        {
            const char* file;
            int mediaType;
            QSize video;
            bool cover;
        };
        // Without an MP3 encoder the first tone becomes an .m4a file. Its base name stays "Tone
        // A", so finding it by title works either way.
        const bool mp3 = mediagen::hasMp3Encoder();
        for (const Made& made :
             {Made {mp3 ? "Tone A.mp3" : "Tone A.m4a", 1, QSize(), true}, Made {"Wide.mp4", 2, QSize(320, 180), false},
              Made {"Tone B.m4a", 1, QSize(), false}}) {
            const QString path = QDir(staging).filePath(QLatin1String(made.file));
            mediagen::Tags tags;
            tags.title = QFileInfo(path).completeBaseName();
            // A plain red cover is easy to tell at the viewer's centre, which is what the artwork
            // test looks at.
            if (made.cover) {
                tags.cover = QImage(64, 64, QImage::Format_RGB32);
                tags.cover.fill(Qt::red);
            }
            QString error;
            const bool written = made.video.isEmpty()
                ? mediagen::writeTone(path, fileMs, 440, tags, &error)
                : mediagen::writeVideo(path, fileMs, made.video, 25, tags, &error);
            QVERIFY2(written, qPrintable(error));
            QCOMPARE(m_device->importFile(path.toUtf8().constData(), made.mediaType, nullptr, nullptr), 0);
        }
        QCOMPARE(m_device->commitChanges(), 0);
    }

    void cleanupTestCase() { Uninitialize_IPodBase(); }

    void init()
    {
        // getMediaFromDevice fills a new list and returns 1 for success. setList passes it to the
        // page, and takeList gets it back.
        RestoreItemList* list = nullptr;
        QCOMPARE(getMediaFromDevice(m_device, &list, nullptr, nullptr), 1);
        m_page = std::make_unique<DREditFileFrame>();
        m_page->resize(900, 600);
        m_page->show();
        // Later checks of visibility and of drawn pixels need a window that is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
        m_page->setList(m_device, list, true);
        QCOMPARE(m_page->trackModel()->model()->rowCount(), 3);
    }

    void cleanup() { m_page.reset(); }

    // Play, then next and previous: each moves the row and starts the file it reaches.
    void nextAndPreviousWalkTheRowsAndPlay()
    {
        const int first = rowOf(QStringLiteral("Tone A"));
        QVERIFY(first >= 0);
        const QString firstPath = selectRow(first);
        QVERIFY(firstPath.endsWith(QLatin1String(mediagen::hasMp3Encoder() ? ".mp3" : ".m4a")));
        QVERIFY(widget("btnPreviewPlay")->isEnabled());
        QVERIFY(!widget("btnPreviewStop")->isEnabled());
        widget("btnPreviewPlay")->click();
        QTRY_VERIFY_WITH_TIMEOUT(playing(), waitMs);
        QVERIFY(!player()->hasVideo());
        QTRY_VERIFY_WITH_TIMEOUT(widget<QSlider>("SlidePreviewProcess")->value() >= 1, waitMs);
        const QString tip = widget<QLabel>("lblPreviewTip")->text();
        QVERIFY2(tip.startsWith(QLatin1String("00:00:")) && tip.endsWith(QLatin1String("/00:00:20")), qPrintable(tip));

        // The rows may come in any order, but there are three. From row 0 or 1 the walk goes
        // forward and back, such as 1, 2, 1; from row 2 it goes 2, 1, 2, so it stays in range.
        const QList<int> steps = first < 2 ? QList<int> {1, -1} : QList<int> {-1, 1};
        for (int step : steps) {
            const int to = table()->currentIndex().row() + step;
            QToolButton* button = widget(step > 0 ? "btnPreviewNext" : "btnPreviewPrior");
            QVERIFY(button->isEnabled());
            button->click();
            QCOMPARE(table()->currentIndex().row(), to);
            QCOMPARE(player()->currentRecord()->source,
                     QString::fromUtf8(m_page->trackModel()->tracks().at(to)->item()->path));
            // The file just left must have stopped by now, or the wait below could be met by the
            // old file still playing.
            QVERIFY(!playing());
            QTRY_VERIFY_WITH_TIMEOUT(playing(), waitMs);
        }

        // The last row has no next one, the first no previous one.
        selectRow(2);
        QVERIFY(!widget("btnPreviewNext")->isEnabled());
        QVERIFY(widget("btnPreviewPrior")->isEnabled());
        selectRow(0);
        QVERIFY(widget("btnPreviewNext")->isEnabled());
        QVERIFY(!widget("btnPreviewPrior")->isEnabled());
    }

    void muteSilencesTheEngineAndUnmuteRestoresTheSlider()
    {
        selectRow(rowOf(QStringLiteral("Tone B")));
        widget("btnPreviewPlay")->click();
        QTRY_VERIFY_WITH_TIMEOUT(playing(), waitMs);
        auto* volume = widget<QSlider>("slideVoice");
        volume->setValue(60);
        QCOMPARE(player()->effectVolume(), 60);
        QCOMPARE(volume->toolTip(), QStringLiteral("60%"));
        // Over the two clicks effectVolume goes 60, 0, 60: the level set before the mute has to be
        // kept while the slider is disabled.
        widget("btnPreviewVoice")->click();
        QVERIFY(widget("btnPreviewVoice")->isHidden());
        QVERIFY(!widget("btnPreviewUnVoice")->isHidden());
        QVERIFY(!volume->isEnabled());
        QCOMPARE(player()->effectVolume(), 0);
        widget("btnPreviewUnVoice")->click();
        QVERIFY(!widget("btnPreviewVoice")->isHidden());
        QVERIFY(volume->isEnabled());
        QCOMPARE(player()->effectVolume(), 60);
        QVERIFY(playing());
    }

    // The cover is read off the GUI thread and shown as the still, which stays while the sound plays.
    void artworkArrivesAsTheStillAndStaysWhileSoundPlays()
    {
        auto* viewer = widget<ZuVideoViewer>("frmPreview");
        // Bounds instead of an exact red leave room for the shifts that encoding and scaling can
        // bring.
        const auto centreIsRed = [viewer] {
            const QColor centre = viewer->grab().toImage().pixelColor(viewer->width() / 2, viewer->height() / 2);
            return centre.red() > 200 && centre.green() < 60 && centre.blue() < 60;
        };
        selectRow(rowOf(QStringLiteral("Tone A")));
        QTRY_VERIFY_WITH_TIMEOUT(centreIsRed(), waitMs);
        widget("btnPreviewPlay")->click();
        QTRY_VERIFY_WITH_TIMEOUT(playing(), waitMs);
        // A position of 1 shows that the sound has moved on, so the still is checked during
        // playback and not just at its start.
        QTRY_VERIFY_WITH_TIMEOUT(widget<QSlider>("SlidePreviewProcess")->value() >= 1, waitMs);
        QVERIFY(viewer->isShowStaticPicture());
        QVERIFY(centreIsRed());
        selectRow(rowOf(QStringLiteral("Tone B")));
        QTRY_VERIFY_WITH_TIMEOUT(!centreIsRed(), waitMs);
    }

    // Chosen as 16:9, a wide video plays in the 16:9 viewer at its own shape; stopped, the still comes back.
    void wideVideoPlaysInTheWideViewer()
    {
        widget<QComboBox>("zoomComboBox")->setCurrentIndex(1);
        auto* wide = widget<ZuVideoViewer>("frmPreview169");
        auto* narrow = widget<ZuVideoViewer>("frmPreview");
        QVERIFY(wide->isVisible());
        QVERIFY(narrow->isHidden());
        selectRow(rowOf(QStringLiteral("Wide")));
        widget("btnPreviewPlay")->click();
        QTRY_VERIFY_WITH_TIMEOUT(playing(), waitMs);
        QVERIFY(player()->hasVideo());
        // The state can turn to Playing before a picture has reached the viewer, so the picture
        // gets a wait of its own.
        QTRY_VERIFY_WITH_TIMEOUT(!wide->currentVideo().isNull(), waitMs);
        QVERIFY(!wide->isShowStaticPicture());
        const QSize frame = wide->currentVideo().size();
        // 320x180 gives 1.778. A frame squeezed to 4:3 would give 1.333 and fail, while one
        // rounded to whole pixels, such as 426x240 with 1.775, passes.
        QVERIFY2(qAbs(double(frame.width()) / frame.height() - 16.0 / 9.0) < 0.05,
                 qPrintable(QStringLiteral("%1x%2").arg(frame.width()).arg(frame.height())));
        QVERIFY(frame.width() <= wide->width());
        QCOMPARE(wide->inputVideo(), frame);

        widget("btnPreviewStop")->click();
        QTRY_COMPARE_WITH_TIMEOUT(engine()->ffPreviewState(), int(QFFPreviewWrapper::Stopped), waitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!widget("btnPreviewPlay")->isHidden(), waitMs);
        QVERIFY(wide->isShowStaticPicture());
        QVERIFY(wide->currentVideo().isNull());
        QCOMPARE(widget<QLabel>("lblPreviewTip")->text(), QStringLiteral("Preview"));
    }

    // Before the rebuild writes the device, or when the page goes, the file played is closed.
    void handingTheListOnOrClosingThePageReleasesTheFile_data()
    {
        QTest::addColumn<bool>("handOn");
        QTest::newRow("list handed to the rebuild") << true;
        QTest::newRow("page closed") << false;
    }

    void handingTheListOnOrClosingThePageReleasesTheFile()
    {
        QFETCH(bool, handOn);
        const QString path = selectRow(rowOf(QStringLiteral("Wide")));
        widget("btnPreviewPlay")->click();
        QTRY_VERIFY_WITH_TIMEOUT(playing(), waitMs);
        // The file must be seen open first, or the zero expected later would prove nothing.
        QTRY_VERIFY_WITH_TIMEOUT(openCount(path) > 0, waitMs);
        if (handOn) {
            // The list now belongs to the test, which frees it. State and count are checked
            // without a wait, because the file has to be closed by the time takeList returns.
            RestoreItemList* list = m_page->takeList();
            QVERIFY(list);
            QCOMPARE(engine()->ffPreviewState(), int(QFFPreviewWrapper::Stopped));
            QCOMPARE(openCount(path), 0);
            freeRestoreItemList(list);
        }
        // In the "page closed" row the file is still playing here, so the page's destructor has to
        // close it.
        m_page.reset();
        QCOMPARE(openCount(path), 0);
    }
};

QTEST_MAIN(TestRepairPlayer)
#include "test_repairplayer.moc"
