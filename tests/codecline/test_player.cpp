/*
 * Plays short generated clips through the preview player and checks which pictures, times and
 * signals come out. Most tests attach a Run to a new player, call Init with the input, then Play,
 * and let the event loop turn until previewStopped; the Run gathers pictures and reports
 * meanwhile. The clips have 25 pictures a second, so expected counts and times follow by
 * arithmetic. Pausing, seeking, trimming and live effects are tested on the same pattern, as are
 * refusals and deleting a running player.
 */
#include <QElapsedTimer>
#include <QPainter>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>

#include "mediacheck.h"
#include "mediagen.h"
#include "qffpreviewwrapper.h"

namespace {

// Frames and reports of one preview run.
struct Run
{
    // Has to be made before Play, or the first signals are missed. The handlers keep this object's
    // address and run in the player's thread, since the player is their context.
    explicit Run(QFFPreviewWrapper* player)
        : started(player, &QFFPreviewWrapper::previewStarted)
        , paused(player, &QFFPreviewWrapper::previewPaused)
        , stopped(player, &QFFPreviewWrapper::previewStopped)
        , progress(player, &QFFPreviewWrapper::progressChanged)
    {
        QObject::connect(player, &QFFPreviewWrapper::gotOutputRender, player, [this, player](double t) {
            QImage image;
            // A time is noted only when its picture could really be fetched, so the size of times
            // counts pictures received and not signals sent.
            if (player->retrieveOutputRender(image)) {
                times << t;
                last = image;
            }
        });
        QObject::connect(player, &QFFPreviewWrapper::gotOutputOriginal, player, [this, player](double t) {
            QImage image;
            // Keyed by time, so an original can be matched with the render of the same moment.
            if (player->retrieveOutputOriginal(image))
                originals.insert(t, image);
        });
    }
    QList<int> progressValues() const
    {
        QList<int> values;
        for (const QList<QVariant>& args : progress)
            values << args.at(0).toInt();
        return values;
    }

    QSignalSpy started, paused, stopped, progress;
    QList<double> times;
    QImage last;
    QMap<double, QImage> originals;
};

CIInput inputFor(const QString& path)
{
    CIInput input;
    const QByteArray name = ("ufile:" + path).toUtf8();
    // Longer names are cut at 511 bytes of UTF-8, which the short names in the temporary folder
    // should not reach.
    std::memcpy(input.sourceName, name.constData(), size_t(qMin<qsizetype>(name.size(), 511)));
    input.inputOptions = kCodeclineInputOptions;
    input.volume = 256;
    input.zoomMode = ZoomFull;
    // No stream is picked by id here. The trim fields also keep their defaults, with which the
    // clip plays from beginning to end.
    input.selectedVideoId = -1;
    input.selectedAudioId = -1;
    input.selectedSubtitleId = -1;
    return input;
}

// Plays the input into 160x120 pictures until the first one shows, then
// pauses and forgets what was shown; false when it did not get that far.
bool pausedAfterFirstPicture(QFFPreviewWrapper& player, Run& run, const CIInput& input)
{
    if (!player.Init(true, QSize(), QSize(160, 120), QSize(), false, &input) || !player.Play())
        return false;
    if (!QTest::qWaitFor([&] { return !run.times.isEmpty(); }, 5000))
        return false;
    player.Pause();
    // Pictures already on their way when Pause was called arrive during this wait. Clearing the
    // list only afterwards lets the callers count from zero.
    QTest::qWait(100);
    run.times.clear();
    return true;
}

double meanLuma(const QImage& image, QRect area = QRect())
{
    // A null rectangle stands for the whole picture.
    if (area.isNull())
        area = image.rect();
    double sum = 0;
    // QRect's bottom and right lie inside the rectangle, hence the <= in both loops.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            sum += qGray(image.pixel(x, y));
    return sum / (area.width() * area.height());
}

// Mean difference per channel between two pictures of one size.
double difference(const QImage& a, const QImage& b)
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += qAbs(qRed(p) - qRed(q)) + qAbs(qGreen(p) - qGreen(q)) + qAbs(qBlue(p) - qBlue(q));
        }
    // Three channels for each pixel: if each channel is off by 2, the result is 2. The loops
    // follow the size of the first picture, so the second must not be smaller.
    return sum / (3.0 * a.width() * a.height());
}

}  // namespace

class TestPlayer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void playsAClipToItsEndPacedWithProgress();
    void rendersWidthsOffTheScalersVectorSize_data();
    void rendersWidthsOffTheScalersVectorSize();
    void playsSoundOnlySourcesQuietlyWithoutADevice();
    void pausesAndResumes();
    void seeksAndStepsWhilePaused();
    void seeksLandOnTheTargetsPicture_data();
    void seeksLandOnTheTargetsPicture();
    void cropAndEffectsChangeTheRenderedPicture();
    void watermarkIsLaidOverTheRenderedPicture();
    void playsOnlyTheTrimRange();
    void failedInitRefusesPlay();
    void playersAreDeletedWhilePlayingOrFromTheirStopSignal();

private:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    // Filled once in initTestCase; the tests only read from it.
    QTemporaryDir m_dir;
};

void TestPlayer::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QString error;
    // 2000 ms at 25 pictures a second make 50 frames, the count the tests below expect of a full
    // run.
    QVERIFY2(mediagen::writeVideo(path("clip.mp4"), 2000, QSize(320, 240), 25, {}, &error), qPrintable(error));
    QVERIFY2(mediagen::writeTone(path("tone.wav"), 1500, 440, {}, &error), qPrintable(error));
    // Transport streams, whose demuxer seeks to any packet, not to a key frame.
    const QStringList moving {"-f", "lavfi", "-i", "testsrc2=s=160x120:r=25:d=3", "-f", "lavfi", "-i", "sine=f=440:d=3",
                              "-g", "12"};
    // Key frames are at most 12 frames or 0.48 s apart, so a seek normally has to decode forward
    // from one of them to reach its target.
    QVERIFY2(mediacheck::ffmpeg(
                 moving + QStringList {"-c:v", "mpeg2video", "-bf", "2", "-c:a", "mp2", path("mpeg2.ts")}, &error),
             qPrintable(error));
    QVERIFY2(mediacheck::ffmpeg(moving + QStringList {"-c:v", "libx264", "-c:a", "aac", path("h264.ts")}, &error),
             qPrintable(error));
}

void TestPlayer::playsAClipToItsEndPacedWithProgress()
{
    QFFPreviewWrapper player;
    Run run(&player);
    const CIInput input = inputFor(path("clip.mp4"));
    QVERIFY(player.Init(true, QSize(), QSize(160, 120), QSize(320, 240), false, &input));
    // Init only prepares and leaves the player stopped. Play changes the state before it returns,
    // so the next state can be tested without waiting.
    QCOMPARE(player.ffPreviewState(), int(QFFPreviewWrapper::Stopped));
    QElapsedTimer clock;
    clock.start();
    QVERIFY(player.Play());
    QCOMPARE(player.ffPreviewState(), int(QFFPreviewWrapper::Playing));
    QVERIFY(run.stopped.wait(10000));
    const qint64 took = clock.elapsed();

    QCOMPARE(run.started.count(), 1);
    QCOMPARE(run.stopped.first().at(0).toBool(), false);
    QCOMPARE(player.ffPreviewState(), int(QFFPreviewWrapper::Stopped));
    // Progress is in whole seconds and reported when it changes: a clip of two seconds gives 0 and
    // 1, not 2.
    QCOMPARE(run.progressValues(), QList<int>({0, 1}));
    QCOMPARE(run.times.size(), 50);
    QVERIFY(run.times.first() < 0.01);
    // The last of the 50 frames starts at 49 / 25 = 1.96 s.
    QVERIFY(run.times.last() > 1.9);
    QCOMPARE(run.last.size(), QSize(160, 120));
    // Paced by the clock: two seconds of frames take about two seconds.
    QVERIFY2(took > 1700 && took < 6000, qPrintable(QString::number(took)));
}

void TestPlayer::rendersWidthsOffTheScalersVectorSize_data()
{
    QTest::addColumn<QSize>("render");
    // The three widths divide by 4 but not by 16: 164 is 10 x 16 + 4, 216 is 13 x 16 + 8 and 228
    // is 14 x 16 + 4.
    QTest::newRow("164 x 122") << QSize(164, 122);
    QTest::newRow("216 x 162") << QSize(216, 162);
    QTest::newRow("228 x 186") << QSize(228, 186);
}

// Render widths the preview picks are multiples of 4 only; every frame of
// such a size arrives whole and the run ends normally.
void TestPlayer::rendersWidthsOffTheScalersVectorSize()
{
    QFETCH(QSize, render);
    QFFPreviewWrapper player;
    Run run(&player);
    const CIInput input = inputFor(path("clip.mp4"));
    QVERIFY(player.Init(true, QSize(100, 100), render, QSize(320, 240), false, &input));
    QVERIFY(player.Play());
    QVERIFY(run.stopped.wait(10000));
    QCOMPARE(run.stopped.first().at(0).toBool(), false);
    QCOMPARE(run.times.size(), 50);
    QCOMPARE(run.last.size(), render);
}

void TestPlayer::playsSoundOnlySourcesQuietlyWithoutADevice()
{
    QFFPreviewWrapper player;
    Run run(&player);
    const CIInput input = inputFor(path("tone.wav"));
    QVERIFY(player.Init(false, QSize(100, 100), QSize(100, 100), QSize(100, 100), false, &input));
    QElapsedTimer clock;
    clock.start();
    QVERIFY(player.Play());
    QVERIFY(run.stopped.wait(10000));
    QCOMPARE(run.stopped.first().at(0).toBool(), false);
    QVERIFY(run.times.isEmpty());
    QCOMPARE(run.progressValues(), QList<int>({0, 1}));
    // The tone lasts 1500 ms, so with no pictures to pace it the run must still take about that
    // long.
    QVERIFY2(clock.elapsed() > 1200, qPrintable(QString::number(clock.elapsed())));
}

void TestPlayer::pausesAndResumes()
{
    QFFPreviewWrapper player;
    Run run(&player);
    const CIInput input = inputFor(path("clip.mp4"));
    QVERIFY(player.Init(true, QSize(), QSize(160, 120), QSize(), false, &input));
    QVERIFY(player.Play());
    // Pausing well inside the clip leaves pictures on both sides of the pause.
    QTRY_VERIFY_WITH_TIMEOUT(!run.times.isEmpty() && run.times.last() >= 0.5, 5000);
    player.Pause();
    QCOMPARE(player.ffPreviewState(), int(QFFPreviewWrapper::Paused));
    // The state changes at once but the signal comes later through the event loop. The spy's wait
    // sees only signals that arrive after it has begun.
    QVERIFY(run.paused.wait(2000));
    QTest::qWait(100);  // frames already on their way
    const qsizetype frames = run.times.size();
    QTest::qWait(500);
    // Half a second would bring about 12 more pictures if the player were still running.
    QCOMPARE(run.times.size(), frames);
    QVERIFY(run.stopped.isEmpty());

    QVERIFY(player.Play());
    QCOMPARE(player.ffPreviewState(), int(QFFPreviewWrapper::Playing));
    QVERIFY(run.stopped.wait(10000));
    // Resuming reports a start again, hence two. The total is still 50, so the pause neither
    // dropped nor repeated a picture.
    QCOMPARE(run.started.count(), 2);
    QCOMPARE(run.times.size(), 50);
}

void TestPlayer::seeksAndStepsWhilePaused()
{
    QFFPreviewWrapper player;
    Run run(&player);
    const CIInput input = inputFor(path("clip.mp4"));
    QVERIFY(pausedAfterFirstPicture(player, run, input));

    player.SeekPos(1);
    int position = -1;
    // The new position can be read straight after SeekPos, before the picture for it has been
    // shown, and the player stays paused.
    QCOMPARE(player.GetProgress(&position), int(QFFPreviewWrapper::Paused));
    QCOMPARE(position, 1);
    // A seek while paused shows the picture at the new place, and only that.
    QTRY_COMPARE_WITH_TIMEOUT(run.times.size(), 1, 5000);
    // Frame 25 lies at exactly 25 / 25 = 1.0 s; one step on is frame 26 at 1.04 s.
    QCOMPARE(run.times.first(), 1.0);
    player.SeekNext();
    QTRY_COMPARE_WITH_TIMEOUT(run.times.size(), 2, 5000);
    QCOMPARE(run.times.at(1), 1.04);
    // Gives a player that wrongly went on playing the time to show a third picture.
    QTest::qWait(300);
    QCOMPARE(run.times.size(), 2);
    QCOMPARE(player.ffPreviewState(), int(QFFPreviewWrapper::Paused));
    QVERIFY(run.progressValues().contains(1));
    player.Stop();
    QVERIFY(run.stopped.wait(5000));
}

void TestPlayer::seeksLandOnTheTargetsPicture_data()
{
    QTest::addColumn<QString>("source");
    QTest::newRow("MPEG-TS, MPEG-2") << "mpeg2.ts";
    QTest::newRow("MPEG-TS, H.264") << "h264.ts";
}

// A seek shows the first picture from the target on, the one FFmpeg's own
// decoder gives for that time, not a key frame after it.
void TestPlayer::seeksLandOnTheTargetsPicture()
{
    QFETCH(QString, source);
    QFFPreviewWrapper player;
    Run run(&player);
    const CIInput input = inputFor(path(source));
    QVERIFY(pausedAfterFirstPicture(player, run, input));

    player.SeekPos(1);
    QTRY_COMPARE_WITH_TIMEOUT(run.times.size(), 1, 5000);
    const double shown = run.times.first();
    // One frame lasts 0.04 s, so the window admits the first picture from the target on, with a
    // little slack for rounded timestamps. The next one, or a later key frame, falls outside.
    QVERIFY2(shown > 0.999 && shown < 1.041, qPrintable(QString::number(shown)));
    QString error;
    // The clip is already 160 x 120 like the render, so the reference needs no filter. It is taken
    // at the time the player reported, so the pictures themselves are compared.
    const QImage reference = mediacheck::frameAt(path(source), shown, QString(), &error);
    QVERIFY2(!reference.isNull(), qPrintable(error));
    const double psnr = mediacheck::psnr(run.last, reference);
    QVERIFY2(psnr > 28, qPrintable(QString::number(psnr)));
    player.Stop();
    QVERIFY(run.stopped.wait(5000));
}

void TestPlayer::cropAndEffectsChangeTheRenderedPicture()
{
    QFFPreviewWrapper player;
    Run run(&player);
    CIInput input = inputFor(path("clip.mp4"));
    // The middle of 320 x 240: (320 - 160) / 2 = 80 and (240 - 120) / 2 = 60.
    input.crop = CICrop {80, 60, 160, 120};
    // The original frame at the source's size, the render at the crop's: nothing is scaled.
    QVERIFY(player.Init(true, QSize(320, 240), QSize(160, 120), QSize(), true, &input));
    QMap<double, QImage> renders;
    connect(&player, &QFFPreviewWrapper::gotOutputRender, this, [&](double t) {
        QImage image;
        if (player.retrieveOutputRender(image))
            renders.insert(t, image);
        // The effect is set from within the render handler after the tenth picture, so one run
        // gives both untouched and brightened pictures.
        if (renders.size() == 10) {
            CIEffect brighter;
            brighter.brightness = 40;
            // The same volume as in the input record, so that only the brightness changes.
            brighter.volume = 256;
            player.SetEffect(&brighter);
        }
    });
    QVERIFY(player.Play());
    QVERIFY(run.stopped.wait(10000));
    QCOMPARE(renders.size(), 50);
    QCOMPARE(run.originals.size(), 50);

    // The first picture was shown before the effect and the last one after it; each is compared
    // with the original of its own time.
    const double early = renders.firstKey();
    const QImage cropped = run.originals.value(early).copy(80, 60, 160, 120);
    QCOMPARE(renders.value(early).size(), QSize(160, 120));
    QVERIFY2(difference(renders.value(early), cropped) < 3.0,
             qPrintable(QString::number(difference(renders.value(early), cropped))));
    // Not the same as another part of the picture: the crop took the middle.
    QVERIFY(difference(renders.value(early), run.originals.value(early).copy(0, 0, 160, 120)) > 3.0);

    const double late = renders.lastKey();
    const QImage lateCropped = run.originals.value(late).copy(80, 60, 160, 120);
    // The originals are delivered without the effect and so serve as the base: a brightness of 40
    // has to lift the mean grey by more than 40 steps.
    QVERIFY2(meanLuma(renders.value(late)) > meanLuma(lateCropped) + 40,
             qPrintable(QStringLiteral("%1 %2").arg(meanLuma(renders.value(late))).arg(meanLuma(lateCropped))));
}

void TestPlayer::watermarkIsLaidOverTheRenderedPicture()
{
    QFFPreviewWrapper player;
    Run run(&player);
    CIInput input = inputFor(path("clip.mp4"));
    QImage mark(8, 8, QImage::Format_ARGB32);
    mark.fill(QColor(255, 0, 0));
    input.watermark.picture = mark;
    // The position and size are in pixels of the 160 x 120 render, not of the source. The 8 x 8
    // mark is stretched to cover x 100 to 139 and y 20 to 49.
    input.watermark.left = 100;
    input.watermark.top = 20;
    input.watermark.width = 40;
    input.watermark.height = 30;
    // With 0 the mark hides the picture beneath it, so its pixels must come out nearly pure red.
    input.watermark.transparency = 0;
    QVERIFY(player.Init(true, QSize(), QSize(160, 120), QSize(), true, &input));
    input.watermark.picture = QImage();  // the player keeps its own
    QVERIFY(player.Play());
    QVERIFY(run.stopped.wait(10000));
    QCOMPARE(run.times.size(), 50);
    // (120, 35) is the middle of the mark; (20, 100) is well away from it and must not be red.
    const QRgb inside = run.last.pixel(120, 35);
    QVERIFY2(qRed(inside) > 200 && qGreen(inside) < 60 && qBlue(inside) < 60, qPrintable(QString::number(inside, 16)));
    const QRgb outside = run.last.pixel(20, 100);
    QVERIFY(!(qRed(outside) > 200 && qGreen(outside) < 60 && qBlue(outside) < 60));
}

void TestPlayer::playsOnlyTheTrimRange()
{
    QFFPreviewWrapper player;
    Run run(&player);
    CIInput input = inputFor(path("clip.mp4"));
    input.trimStart = 0.5;
    input.trimLength = 1.0;
    QVERIFY(player.Init(true, QSize(), QSize(160, 120), QSize(), true, &input));
    int position = -1;
    player.GetProgress(&position);
    QCOMPARE(position, 0);
    QVERIFY(player.Play());
    QVERIFY(run.stopped.wait(10000));
    QVERIFY(!run.times.isEmpty());
    // The range runs from 0.5 to 1.5 s. Frame 13 at 0.52 s is the first in it and frame 37 at 1.48
    // s the last, which makes 37 - 13 + 1 = 25 pictures. Times stay those of the source and do not
    // restart at 0.
    QVERIFY2(run.times.first() >= 0.5 && run.times.first() < 0.54, qPrintable(QString::number(run.times.first())));
    QVERIFY2(run.times.last() >= 1.44 && run.times.last() < 1.5, qPrintable(QString::number(run.times.last())));
    QCOMPARE(run.times.size(), 25);
    for (int value : run.progressValues())
        QVERIFY(value >= 0 && value <= 1);
}

void TestPlayer::failedInitRefusesPlay()
{
    QFFPreviewWrapper player;
    Run run(&player);
    CIInput missing = inputFor(path("none.mp4"));
    QVERIFY(!player.Init(true, QSize(), QSize(160, 120), QSize(), false, &missing));
    QVERIFY(!player.lastError().isEmpty());
    // Play has to refuse on its own after a failed Init and not rely on the caller having looked
    // at the result.
    QVERIFY(!player.Play());

    // A name that fills its field to the last byte was cut and is not opened.
    CIInput full = inputFor(path("clip.mp4"));
    std::memset(full.sourceName, 'a', sizeof full.sourceName);
    QVERIFY(!player.Init(true, QSize(), QSize(160, 120), QSize(), false, &full));
    QVERIFY(!player.Play());
    // A null input is a failed Init like the others, not a crash.
    QVERIFY(!player.Init(true, QSize(), QSize(160, 120), QSize(), false, nullptr));
    QVERIFY(!player.Play());
    QCOMPARE(player.ffPreviewState(), int(QFFPreviewWrapper::Stopped));
    // Signals may come through the event loop, so it gets a moment to deliver any before the spies
    // are found empty.
    QTest::qWait(50);
    QVERIFY(run.started.isEmpty());
    QVERIFY(run.stopped.isEmpty());
}

void TestPlayer::playersAreDeletedWhilePlayingOrFromTheirStopSignal()
{
    const CIInput input = inputFor(path("clip.mp4"));
    {
        auto* player = new QFFPreviewWrapper;
        Run run(player);
        QVERIFY(player->Init(true, QSize(), QSize(160, 120), QSize(), false, &input));
        QVERIFY(player->Play());
        QTRY_VERIFY_WITH_TIMEOUT(!run.times.isEmpty(), 5000);
        QElapsedTimer clock;
        clock.start();
        // Deleting must end the playback by itself. Most of the two-second clip is still to come,
        // so less than a second shows that the destructor does not play it out.
        delete player;
        QVERIFY(clock.elapsed() < 1000);
    }
    // A QPointer does not own the player but turns null when it is destroyed, which is how the end
    // of the test is seen.
    QPointer<QFFPreviewWrapper> player = new QFFPreviewWrapper;
    QVERIFY(player->Init(true, QSize(), QSize(160, 120), QSize(), true, &input));
    // deleteLater leaves the deletion to the event loop, so the player is not destroyed in the
    // middle of emitting its own signal.
    connect(player, &QFFPreviewWrapper::previewStopped, player, &QObject::deleteLater);
    QVERIFY(player->Play());
    QTRY_VERIFY_WITH_TIMEOUT(player.isNull(), 10000);
}

// Unlike a guiless main, this one starts a GUI application, so the tests need a Qt platform plugin
// to run.
QTEST_MAIN(TestPlayer)
#include "test_player.moc"
