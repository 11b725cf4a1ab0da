/*
 * Runs preview playback end to end: clips are generated into a temporary folder, listed in a
 * model, started through the player panel's own buttons, and judged by signals, widget states and
 * the number of engines left over. One test leaves playback out and checks the size arithmetic
 * alone. The folder, settings and profile are set up once and shared, while model and player are
 * built anew for each test. A test has to call add() before play(), which takes a row number and
 * returns once a first frame is on show.
 */
#include <QAbstractSlider>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSlider>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

#include "codeclinerecords.h"
#include "ffpreviewgeometry.h"
#include "ffvideocontrolbar.h"
#include "ffvideoitem.h"
#include "ffvideomodel.h"
#include "ffvideomodelitemcontainer.h"
#include "ffvideoplayer.h"
#include "mediagen.h"
#include "presetrymodel.h"
#include "qffpreviewwrapper.h"
#include "zuplayseekingbar.h"
#include "zusettings.h"
#include "zuvideofullscreenviewer.h"
#include "zuvideoviewer.h"

#include "editorfixture.h"

using editorfixture::child;
using editorfixture::waitFor;

namespace {

// Searches the top-level widgets because the full screen viewer is a window of its own. Null means
// no such window exists yet, which soundSwitchesBothBars checks before its double click.
ZuVideoFullScreenViewer* fullScreenViewer()
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* viewer = qobject_cast<ZuVideoFullScreenViewer*>(top))
            return viewer;
    }
    return nullptr;
}

// The engine players still alive under the panel (deleted ones are gone once
// deferred deletes ran).
int engines(QObject* player)
{
    // An engine released with deleteLater stays a child of the player until its delete event is
    // delivered; without this flush it would still be counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return int(player->findChildren<QFFPreviewWrapper*>().size());
}

}  // namespace

class TestVideoPlayer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void geometryFollowsTheOutput_data();
    void geometryFollowsTheOutput();
    void clipPlaysToItsEndAndTheEngineGoes();
    void snapshotsLandInTheSnapshotFolder();
    void fullScreenRoundTripKeepsThePosition();
    void seekBarSeeksOnlyForTheUser();
    void failedStartLeavesNoEngine();
    void switchingItemsEndsTheRunningPreview();
    void soundSwitchesBothBars();

private:
    FfVideoItem* add(const QString& file);
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QToolButton* button(const char* name) const { return child<QToolButton>(m_player.get(), name); }
    void play(int row);

    QTemporaryDir m_dir;
    PresetryModel m_profiles;
    // A plain index, not a persistent one: it holds as long as the rows of m_profiles stay put
    // after initTestCase.
    QModelIndex m_profile;
    std::unique_ptr<FfVideoModel> m_model;
    std::unique_ptr<FfVideoPlayer> m_player;
};

void TestVideoPlayer::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Stands ahead of the first instance() call, so the settings are redirected before anything is
    // written through them.
    ZuSettings::setSettingsFileForTesting(path("settings.ini"));
    ZuSettings::instance()->setSnapshotDir(path("snapshots"));
    // PNG loses nothing, so a snapshot read back from disk can be compared pixel for pixel with an
    // item's thumbnail. The file name pattern in the snapshot test expects this suffix too.
    ZuSettings::instance()->setSnapshotFormat(QStringLiteral("PNG"));
    QString error;
    // At 1500 ms the panel shows whole seconds, cut and not rounded: the total reads 00:00:01 and
    // the seek bar ends at 1.
    QVERIFY2(mediagen::writeVideo(path("short.mp4"), 1500, QSize(320, 240), 25, {}, &error), qPrintable(error));
    QVERIFY2(mediagen::writeVideo(path("long.mp4"), 8000, QSize(320, 240), 25, {}, &error), qPrintable(error));
    QVERIFY(m_profiles.loadProfileFromDB(QString(), 1, QString(), path("u.xml"), path("r.xml")));
    m_profile = addPlainAviProfile(m_profiles, QSize(320, 240));
}

void TestVideoPlayer::init()
{
    m_model = videolistfixture::newModel(m_profiles);
    m_player = std::make_unique<FfVideoPlayer>();
    m_player->resize(500, 400);
    m_player->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_player.get()));
}

// The player goes first because its destructor may still set the play state of an item that the
// model owns. The snapshot folder is emptied so that the file counts of a test start from zero.
void TestVideoPlayer::cleanup()
{
    m_player.reset();
    m_model.reset();
    QDir(path("snapshots")).removeRecursively();
}

FfVideoItem* TestVideoPlayer::add(const QString& file)
{
    return videolistfixture::addFile(*m_model, path(file), m_profile);
}

// Makes the row current, clicks Play and waits for the start. QSignalSpy::wait counts just the
// signals that arrive while it waits, so previewStarted has to come after click() has returned.
void TestVideoPlayer::play(int row)
{
    QSignalSpy started(m_player.get(), &FfVideoPlayer::previewStarted);
    QVERIFY(m_player->SetCurrentItem(m_model->index(row, 0)));
    QVERIFY(button("btnPlay")->isEnabled());
    button("btnPlay")->click();
    QVERIFY(started.wait(10000));
    auto* render = child<ZuVideoViewer>(m_player.get(), "wdgRender");
    // The start signal does not promise a picture. Callers read currentVideo() or double-click the
    // viewer right away, so the first frame is awaited here.
    QVERIFY(waitFor([render] { return !render->currentVideo().isNull(); }));
}

// The frame sides are cut to what the rows show: the width to a multiple of 4, the height to an
// even number. 1366 x 767 becomes 1364 x 766, while 1920 x 1080 and 720 x 576 already fit.
void TestVideoPlayer::geometryFollowsTheOutput_data()
{
    QTest::addColumn<QSize>("source");
    QTest::addColumn<QSize>("output");
    QTest::addColumn<int>("audioOnly");
    QTest::addColumn<QSize>("frame");
    // False where the output has no picture size to offer, being audio-only or 0 x 0; the render
    // view is then derived from the source size.
    QTest::addColumn<bool>("outputDecides");
    QTest::newRow("full HD") << QSize(1920, 1080) << QSize(640, 360) << 0 << QSize(1920, 1080) << true;
    QTest::newRow("odd sides") << QSize(1366, 767) << QSize(640, 360) << 0 << QSize(1364, 766) << true;
    QTest::newRow("audio-only output") << QSize(1366, 767) << QSize(640, 360) << 1 << QSize(1364, 766) << false;
    QTest::newRow("size of the source") << QSize(720, 576) << QSize(0, 0) << 0 << QSize(720, 576) << false;
}

void TestVideoPlayer::geometryFollowsTheOutput()
{
    QFETCH(QSize, source);
    QFETCH(QSize, output);
    QFETCH(int, audioOnly);
    QFETCH(QSize, frame);
    QFETCH(bool, outputDecides);
    ZuVideoViewer sourceViewer;
    ZuVideoViewer renderViewer;
    sourceViewer.resize(320, 240);
    renderViewer.resize(480, 320);
    CIInput input;
    input.mediaInfo.videoCount = 1;
    input.mediaInfo.video[0].width = source.width();
    input.mediaInfo.video[0].height = source.height();
    input.selectedVideoId = -1;
    input.watermark.left = 40;
    input.watermark.top = 20;
    input.watermark.width = 100;
    input.watermark.height = 50;
    COOutput out;
    out.width = output.width();
    out.height = output.height();
    out.audioOnly = audioOnly;

    const FfPreviewGeometry geometry = FfPreviewGeometry::of(input, out, sourceViewer, renderViewer);
    QCOMPARE(geometry.frame, frame);
    // The expected value comes from the viewer's own calcVideoHint, so this checks which size is
    // fed to which viewer, not how the fitting itself is done.
    QCOMPARE(geometry.sourceView, sourceViewer.calcVideoHint(source, 0, 0));
    const QSize logical = outputDecides ? output : source;
    QCOMPARE(geometry.renderView, renderViewer.calcVideoHint(logical, 0, 0));
    // The watermark keeps its place on the picture it is laid on.
    const double sx = double(geometry.renderView.width()) / logical.width();
    const double sy = double(geometry.renderView.height()) / logical.height();
    // The watermark is given in pixels of the logical picture and scaled to the view, with int()
    // cutting fractions. If 640 x 360 were fitted to 480 x 270, both factors would be 0.75 and the
    // rectangle 30, 15, 75 x 37, the height cut from 37.5.
    QCOMPARE(geometry.watermark, QRect(int(40 * sx), int(20 * sy), int(100 * sx), int(50 * sy)));
}

void TestVideoPlayer::clipPlaysToItsEndAndTheEngineGoes()
{
    FfVideoItem* item = add("short.mp4");
    QVERIFY(item);
    // An index of a foreign model has to be refused; the player takes rows of an FfVideoModel.
    QStandardItemModel other(1, 1);
    QVERIFY(!m_player->SetCurrentItem(other.index(0, 0)));
    QVERIFY(m_player->SetCurrentItem(m_model->index(0, 0)));
    QCOMPARE(child<QLabel>(m_player.get(), "labelCurrentTime")->text(), QStringLiteral("00:00:00"));
    QCOMPARE(child<QLabel>(m_player.get(), "labelTotalTime")->text(), QStringLiteral("00:00:01"));
    auto* seek = child<ZuPlaySeekingBar>(m_player.get(), "sliderPlayPos");
    QCOMPARE(seek->maximum(), 1);
    QVERIFY(!seek->isEnabled());

    QSignalSpy stopped(m_player.get(), &FfVideoPlayer::previewStopped);
    play(0);
    QCOMPARE(item->playState(), FfVideoModelItem::PlayState_Playing);
    QCOMPARE(m_player->playerState(), FfVideoPlayer::PlayerState_Playing);
    // isHidden() reads the button's own flag, whereas isVisible() would also depend on its parents
    // being shown. No check from here to the wait below runs the event loop, so the end of the
    // clip cannot change the widgets in between.
    QVERIFY(button("btnPlay")->isHidden());
    QVERIFY(!button("btnPause")->isHidden());
    QVERIFY(button("btnStop")->isEnabled() && seek->isEnabled());

    QVERIFY(stopped.wait(10000));
    QCOMPARE(stopped.count(), 1);
    // The signal's argument is false when the clip runs out by itself.
    QCOMPARE(stopped.first().first().toBool(), false);
    QCOMPARE(item->playState(), FfVideoModelItem::PlayState_Stopped);
    QCOMPARE(m_player->playerState(), FfVideoPlayer::PlayerState_Stopped);
    QVERIFY(!button("btnPlay")->isHidden());
    QVERIFY(!button("btnStop")->isEnabled() && !seek->isEnabled());
    QCOMPARE(engines(m_player.get()), 0);

    // Each run has an engine of its own.
    play(0);
    // The spy still holds the signal of the first run; wait() asks for a further one on top of it.
    QVERIFY(stopped.wait(10000));
    QCOMPARE(engines(m_player.get()), 0);
}

void TestVideoPlayer::snapshotsLandInTheSnapshotFolder()
{
    FfVideoItem* item = add("long.mp4");
    QVERIFY(item);
    // Taken before playback, as the reference that a plain snapshot must leave untouched.
    const QImage listThumbnail = item->thumbnail();
    play(0);
    // Paused, the frame on show stays the same, so its size can be compared with the saved file.
    button("btnPause")->click();
    QVERIFY(waitFor([&] { return m_player->playerState() == FfVideoPlayer::PlayerState_Paused; }));
    const QSize frame = child<ZuVideoViewer>(m_player.get(), "wdgRender")->currentVideo().size();
    QDir snapshots(path("snapshots"));
    // The source's name and the local time to the second.
    const QRegularExpression name("^long\\.mp4_\\d{14}\\.png$");

    button("btnSnap")->click();
    QVERIFY(waitFor([&] { return snapshots.entryList(QDir::Files).size() == 1; }));
    const QString first = snapshots.entryList(QDir::Files).first();
    QVERIFY2(name.match(first).hasMatch(), qPrintable(first));
    QCOMPARE(QImage(snapshots.filePath(first)).size(), frame);
    QCOMPARE(item->thumbnail(), listThumbnail);

    // Names carry the second: the next one is taken in another.
    QTest::qWait(1100);
    button("btnThumbnail")->click();
    QVERIFY(waitFor([&] { return snapshots.entryList(QDir::Files).size() == 2; }));
    // Entries are sorted by name, and the names differ only in their fixed-width time digits, so
    // the last one is the newest.
    const QImage taken(snapshots.filePath(snapshots.entryList(QDir::Files).last()));
    QCOMPARE(item->thumbnail(), taken);

    QTest::qWait(1100);
    button("btnSnap")->click();
    QVERIFY(waitFor([&] { return snapshots.entryList(QDir::Files).size() == 3; }));
    // After btnThumbnail has replaced the thumbnail, a later plain snapshot must not replace it
    // again.
    QCOMPARE(item->thumbnail(), taken);
}

void TestVideoPlayer::fullScreenRoundTripKeepsThePosition()
{
    QVERIFY(add("long.mp4"));
    play(0);
    auto* seek = child<ZuPlaySeekingBar>(m_player.get(), "sliderPlayPos");
    // Leaves position zero first, so that full screen is entered in the middle of a run.
    QVERIFY(waitFor([seek] { return seek->value() >= 1; }));
    auto* render = child<ZuVideoViewer>(m_player.get(), "wdgRender");
    QTest::mouseDClick(render, Qt::LeftButton, {}, render->rect().center());
    ZuVideoFullScreenViewer* full = fullScreenViewer();
    QVERIFY(full && full->isVisible());
    auto* bar = full->findChild<FfVideoControlBar*>();
    QVERIFY(bar && bar->isVisible());
    QVERIFY(waitFor([full] { return !full->currentVideo().isNull(); }));
    const int before = seek->value();
    // Both bars are read without the event loop running in between, so no position update can fall
    // between the two values.
    QCOMPARE(bar->seekBar()->value(), before);

    bar->restoreButton()->click();
    QVERIFY(!full->isVisible());
    QCOMPARE(m_player->playerState(), FfVideoPlayer::PlayerState_Playing);
    QVERIFY(waitFor([&] { return seek->value() > before; }));
    QVERIFY(seek->value() >= before);
}

void TestVideoPlayer::seekBarSeeksOnlyForTheUser()
{
    QVERIFY(add("long.mp4"));
    play(0);
    button("btnPause")->click();
    QVERIFY(waitFor([&] { return m_player->playerState() == FfVideoPlayer::PlayerState_Paused; }));
    auto* seek = child<ZuPlaySeekingBar>(m_player.get(), "sliderPlayPos");
    QVERIFY(seek->value() < 3);
    // A value set by the program does not seek.
    seek->setValue(7);
    // Put back to 0, the bar shows no trace of the value 7 before the user's move is imitated.
    seek->setValue(0);
    // The user's move does.
    seek->setSliderPosition(5);
    // setSliderPosition goes through the slider's action signal, as a drag does, while setValue
    // reports just a changed value. That difference lets the player tell the user from the
    // program.
    QCOMPARE(seek->value(), 5);
    // Resumes the paused run. play() would not do here, as it sets the current item again.
    button("btnPlay")->click();
    // Comparing the texts works because the time has a fixed width with leading zeros, so text
    // order equals time order.
    QVERIFY(waitFor([&] { return child<QLabel>(m_player.get(), "labelCurrentTime")->text() >= "00:00:05"; }));
    QVERIFY(seek->value() >= 5);
}

void TestVideoPlayer::failedStartLeavesNoEngine()
{
    // The file has to exist while add() reads it; it is removed afterwards so that the start is
    // what fails.
    QVERIFY(QFile::copy(path("short.mp4"), path("gone.mp4")));
    FfVideoItem* item = add("gone.mp4");
    QVERIFY(item);
    QVERIFY(QFile::remove(path("gone.mp4")));
    QSignalSpy started(m_player.get(), &FfVideoPlayer::previewStarted);
    QVERIFY(m_player->SetCurrentItem(m_model->index(0, 0)));
    button("btnPlay")->click();
    // There is no signal to wait for when nothing should happen, so a late start is given 300 ms
    // to show itself.
    QTest::qWait(300);
    QCOMPARE(started.count(), 0);
    QCOMPARE(engines(m_player.get()), 0);
    QCOMPARE(m_player->playerState(), FfVideoPlayer::PlayerState_Stopped);
    QCOMPARE(item->playState(), FfVideoModelItem::PlayState_Stopped);

    // The next attempt starts afresh once the file is back.
    QVERIFY(QFile::copy(path("short.mp4"), path("gone.mp4")));
    button("btnPlay")->click();
    QVERIFY(started.wait(10000));
}

void TestVideoPlayer::switchingItemsEndsTheRunningPreview()
{
    FfVideoItem* first = add("long.mp4");
    FfVideoItem* second = add("short.mp4");
    QVERIFY(first && second);
    play(0);
    // Created after play(0), so the start of the first run is not in the counts below.
    QSignalSpy stopped(m_player.get(), &FfVideoPlayer::previewStopped);
    QSignalSpy started(m_player.get(), &FfVideoPlayer::previewStarted);
    QVERIFY(m_player->SetCurrentItem(m_model->index(1, 0)));
    QCOMPARE(first->playState(), FfVideoModelItem::PlayState_Stopped);
    // Checked without running the event loop: SetCurrentItem ends the old run before it returns.
    QCOMPARE(stopped.count(), 1);
    QCOMPARE(m_player->playerState(), FfVideoPlayer::PlayerState_Stopped);
    QCOMPARE(child<QLabel>(m_player.get(), "labelTotalTime")->text(), QStringLiteral("00:00:01"));
    // Nothing of the old run arrives later.
    QTest::qWait(500);
    QCOMPARE(stopped.count(), 1);
    QCOMPARE(started.count(), 0);
    QCOMPARE(second->playState(), FfVideoModelItem::PlayState_Stopped);
    QCOMPARE(engines(m_player.get()), 0);

    // A panel that goes while it plays leaves its item stopped.
    play(1);
    // The model outlives the player here, so second still points to a live item.
    m_player.reset();
    QCOMPARE(second->playState(), FfVideoModelItem::PlayState_Stopped);
}

void TestVideoPlayer::soundSwitchesBothBars()
{
    auto* volume = child<QSlider>(m_player.get(), "previewVolume");
    QCOMPARE(volume->maximum(), 100);
    QCOMPARE(volume->value(), 100);
    ZuVideoFullScreenViewer* before = fullScreenViewer();
    QVERIFY(!before);

    m_player->setPreviewVolume(false, 40);
    int value = 0;
    // The return value tells whether the sound is on; the level comes back through the argument
    // and is kept while the sound is off.
    QVERIFY(!m_player->previewVolume(value));
    QCOMPARE(value, 40);
    QVERIFY(button("btnSpeakerOn")->isHidden());
    QVERIFY(!button("btnSpeakerOff")->isHidden());
    QCOMPARE(volume->toolTip(), QStringLiteral("40%"));

    QVERIFY(add("long.mp4"));
    play(0);
    QTest::mouseDClick(child<ZuVideoViewer>(m_player.get(), "wdgRender"), Qt::LeftButton);
    FfVideoControlBar* bar = fullScreenViewer()->findChild<FfVideoControlBar*>();
    QVERIFY(bar);
    // The full screen window did not exist when the volume was set, so its bar has to take over
    // the panel's state when it appears.
    QCOMPARE(bar->volumeSlider()->value(), 40);
    QVERIFY(!bar->volumeSlider()->isEnabled());
    // The button shows the present state, so a click on the "off" speaker turns the sound on, for
    // the panel as well.
    bar->speakerOffButton()->click();
    QVERIFY(m_player->previewVolume(value));
    QVERIFY(volume->isEnabled());
    bar->volumeSlider()->setValue(70);
    QCOMPARE(volume->value(), 70);
    QCOMPARE(volume->toolTip(), QStringLiteral("70%"));
}

QTEST_MAIN(TestVideoPlayer)
#include "test_videoplayer.moc"
