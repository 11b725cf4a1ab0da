/*
 * Runs real conversions through QFFConverterWrapper and measures the files they write.
 * initTestCase generates the source media in one temporary folder, and the tests after it rely on
 * the lengths, sizes, rates and tags chosen there. A test fills a CIInput from a probe of its
 * source and a COOutput from a Profile, then either drives the engine itself with a Recorder
 * attached or leaves a single job to convert(). The results are checked by probing the output, by
 * decoding its pictures and sound, or by comparing the recorded event order.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>

#include "inputrecord.h"
#include "mediacheck.h"
#include "mediagen.h"
#include "qffconverterwrapper.h"
#include "qffpreviewwrapper.h"

namespace {

// Initialised by position, so the order of the fields matters. videoBitRate comes last with a
// default, which lets the sound profiles leave it out. frameRate is in thousandths of a frame per
// second: 29970 means 29.97.
struct Profile
{
    const char* format;
    const char* videoCodec;
    int width, height, frameRate;
    const char* audioCodec;
    int sampleRate, bitRate;
    const char* options;
    int videoBitRate = 0;
};

// The iPod video profile of the catalogue.
const Profile kIPodVideo {"ipod", "libx264", 320, 240, 29970, "aac", 44100, 128000, "-profile:v baseline -level 1.3",
                          768000};

// Builds the engine's output record from a profile. The sample rate goes into audioValue1 and the
// sound's bit rate into audioValue2, and the sound is stereo unless the caller changes it
// afterwards.
COOutput outputFor(const QString& path, const Profile& p)
{
    COOutput output;
    setText(output.outputName, "ufile:" + path.toUtf8());
    setText(output.formatName, p.format);
    // Reads the first character, so a profile without pictures needs an empty string here and not
    // a null pointer.
    output.audioOnly = *p.videoCodec ? 0 : 1;
    setText(output.videoCodec, p.videoCodec);
    output.width = p.width;
    output.height = p.height;
    output.videoBitRate = p.videoBitRate;
    output.frameRate = p.frameRate;
    // A profile with a frame width gets a 4:3 display aspect; one without gets 0:0.
    output.aspectNumerator = p.width ? 4 : 0;
    output.aspectDenominator = p.width ? 3 : 0;
    setText(output.audioCodec, p.audioCodec);
    output.audioValue1 = p.sampleRate;
    output.audioChannels = 2;
    output.audioValue2 = p.bitRate;
    setText(output.extraOptions, p.options);
    return output;
}

// What a converter says, in order, with the progress runs folded.
struct Recorder
{
    // The lambdas hold this pointer, so a recorder has to stay where it was built. The tests
    // create it before Start, so that the first report is not missed.
    explicit Recorder(QFFConverterWrapper* engine)
    {
        QObject::connect(engine, &QFFConverterWrapper::convertStarted, [this] { events << "started"; });
        QObject::connect(engine, &QFFConverterWrapper::progressChanged, [this](int seconds) {
            // Each position is kept, but a run of reports becomes a single "progress" event. Their
            // number depends on the machine's speed, and the folding makes the event lists
            // comparable. Another event ends the run, so a pause gives "progress", "paused",
            // "progress".
            positions << seconds;
            if (events.isEmpty() || events.last() != "progress")
                events << "progress";
        });
        QObject::connect(engine, &QFFConverterWrapper::convertPaused, [this] { events << "paused"; });
        QObject::connect(engine, &QFFConverterWrapper::convertStopped, [this](bool error, bool canceled) {
            // The flags print as digits: "stopped(0,0)" is success, "stopped(1,0)" an error and
            // "stopped(0,1)" a cancel. The tests compare these strings.
            events << QStringLiteral("stopped(%1,%2)").arg(error).arg(canceled);
        });
        QObject::connect(engine, &QFFConverterWrapper::gotOutputLog, [this](const QString& line) { log << line; });
    }
    int stops() const { return int(events.filter(QStringLiteral("stopped")).size()); }
    // Runs the event loop while waiting, and returns as soon as enough jobs have stopped, whatever
    // their outcome. Callers have to look at the event itself to tell success from failure.
    bool waitForStops(int count, int ms = 60000) const
    {
        return QTest::qWaitFor([&] { return stops() >= count; }, ms);
    }

    QStringList events;
    QList<int> positions;
    QStringList log;
};

// Names of the partial files in a folder. Hidden files are included, since a name with a leading
// dot would otherwise go unnoticed. A folder that does not exist gives an empty list.
QStringList leftovers(const QString& folder)
{
    return QDir(folder).entryList(QStringList {QStringLiteral("*.part")}, QDir::Files | QDir::Hidden);
}

// An MP4 output of the iPod video profile at another frame size, without
// a display aspect of its own.
COOutput mp4OutputFor(const QString& path, Profile profile, int width, int height)
{
    // The profile came by value, so the shared constant stays as it is. A size of 0 by 0 is passed
    // on as it stands, for outputs that take their size from the crop.
    profile.width = width;
    profile.height = height;
    COOutput output = outputFor(path, profile);
    setText(output.formatName, "mp4");
    // outputFor sets 4:3 for a profile with a width; this takes it back.
    output.aspectNumerator = output.aspectDenominator = 0;
    return output;
}

// Runs one job, a join when there are several inputs, to its end; false, with
// what went wrong, unless every step succeeded and the job ended without an
// error.
bool convert(const COOutput& output, CIInput* inputs, int count, int threads, QString* failure)
{
    QFFConverterWrapper engine;
    Recorder recorder(&engine);
    if (!engine.Init(QString(), false, QSize(), threads)) {
        *failure = QStringLiteral("the engine did not start");
        return false;
    }
    // The number of inputs chooses the call: one input is a plain task, two or more are joined
    // into one output in array order.
    if (!(count > 1 ? engine.AddMergeTask(&output, count, inputs) : engine.AddTask(&output, inputs))) {
        *failure = QStringLiteral("the job was refused: ") + engine.lastError();
        return false;
    }
    if (!engine.Start()) {
        *failure = QStringLiteral("the job did not start");
        return false;
    }
    if (!recorder.waitForStops(1)) {
        *failure = QStringLiteral("the job did not end");
        return false;
    }
    // A stop has been recorded by now, so the list is not empty and last() is valid. A cancel
    // counts as a failure here too, since it gives "stopped(0,1)".
    if (recorder.events.last() != QLatin1String("stopped(0,0)")) {
        *failure = recorder.events.last() + '\n' + recorder.log.join('\n');
        return false;
    }
    return true;
}

// Averages qGray over the pixels, from 0 for black to 255 for white. The picture must not be
// empty, because its pixel count is the divisor.
double meanLightness(const QImage& picture)
{
    double sum = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            sum += qGray(picture.pixel(x, y));
    return sum / (picture.width() * picture.height());
}

}  // namespace

// QtTest calls the private slots in the order of their declaration, with initTestCase before the
// rest. A slot ending in _data supplies the rows for the slot of the same name, which then runs
// once per row.
class TestConverter : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void convertsForTheIPod();
    void editsShowInTheOutput_data();
    void editsShowInTheOutput();
    void queuedJobsRunInTurnWithTheirEncoders();
    void videoBitRateReachesTheEncoder_data();
    void videoBitRateReachesTheEncoder();
    void soundKeepsItsPlaceBesideThePictures_data();
    void soundKeepsItsPlaceBesideThePictures();
    void joinedInputsKeepTheirSoundWithTheirPictures();
    void trimsStartAtTheirFirstPicture_data();
    void trimsStartAtTheirFirstPicture();
    void frameRateFollowsTheSourceUpToTheProfiles_data();
    void frameRateFollowsTheSourceUpToTheProfiles();
    void surroundSoundStaysWhereTheProfileSaysSo_data();
    void surroundSoundStaysWhereTheProfileSaysSo();
    void tagsGoWithTheSong_data();
    void tagsGoWithTheSong();
    void namedTagsReplaceTheFilesOwn();
    void pauseHoldsTheOutputAndCancelRemovesIt();
    void failuresEndTheJobAndLeaveNothing_data();
    void failuresEndTheJobAndLeaveNothing();

private:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    // Holds sources and outputs alike, and is deleted with its content when the test object goes.
    // As the tests share it, an output must not take the name of a source.
    QTemporaryDir m_dir;
};

// Writes the sources that the tests read. If a check in here fails, QtTest runs none of the test
// functions, so a missing encoder shows up as one failure and not as many.
void TestConverter::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(mediagen::hasH264Encoder());
    QString error;
    QVERIFY2(mediagen::writeVideo(path("clip.mp4"), 2000, QSize(320, 240), 25, {}, &error), qPrintable(error));
    // The three files of the join differ in frame size and frame rate. Their lengths of 1, 2 and
    // 1.5 s add up to the 4.5 s the merge row expects.
    QVERIFY2(mediagen::writeAviVideo(path("a.avi"), 1000, QSize(176, 144), 15, {}, &error), qPrintable(error));
    QVERIFY2(mediagen::writeVideo(path("b.mp4"), 2000, QSize(640, 360), 30, {}, &error), qPrintable(error));
    QVERIFY2(mediagen::writeVideo(path("c.mp4"), 1500, QSize(320, 240), 25, {}, &error), qPrintable(error));
    // Twenty seconds leave the pause test time to pause, continue and cancel before the conversion
    // reaches its end.
    QVERIFY2(mediagen::writeVideo(path("long.mp4"), 20000, QSize(640, 480), 25, {}, &error), qPrintable(error));
    QVERIFY2(mediagen::writeTone(path("tone.flac"), 2500, 440, {}, &error), qPrintable(error));
    QVERIFY2(mediagen::writeTone(path("tone.wav"), 1500, 440, {}, &error), qPrintable(error));
    QVERIFY2(mediacheck::ffmpeg({"-f", "lavfi", "-i", "sine=f=440:d=3", "-c:a", "wmav2", path("tone.wma")}, &error),
             qPrintable(error));
    // One second of pictures with a flash at 0.5 s, and 1.1 s of sound
    // with a beep at 0.5 s.
    QVERIFY2(
        mediacheck::ffmpeg({"-f", "lavfi", "-i",
                            "color=c=black:s=160x120:r=25:d=1,drawbox=c=white:t=fill:enable='between(t,0.49,0.52)'",
                            "-f", "lavfi", "-i", "sine=f=1000:d=1.1,volume=0:enable='not(between(t,0.5,0.6))'", "-c:v",
                            "libx264", "-c:a", "aac", path("longsound.mp4")},
                           &error),
        qPrintable(error));
    QVERIFY2(mediagen::writeMultiTrack(path("surround.mkv"), 1500, QSize(), 25, {6}, &error), qPrintable(error));
    QVERIFY2(mediagen::writeMultiTrack(path("stereo.mkv"), 1500, QSize(), 25, {2}, &error), qPrintable(error));
    // The slash is taken out of the file name, where it would separate folders: "30000/1001" is
    // written to rate300001001.mp4, the name the frame rate rows use.
    for (const char* rate : {"30", "25", "30000/1001"})
        QVERIFY2(mediacheck::ffmpeg({"-f", "lavfi", "-i", QStringLiteral("testsrc2=s=160x120:r=%1:d=3").arg(rate), "-f",
                                     "lavfi", "-i", "sine=f=440:d=3", "-c:v", "libx264", "-c:a", "aac",
                                     path(QStringLiteral("rate%1.mp4").arg(QString(rate).remove('/')))},
                                    &error),
                 qPrintable(error));
    // Noise compresses badly, and the low CRF keeps it in the source. An encoder then has enough
    // to spend its bits on, so the rate it reaches shows the rate it was told to reach.
    QVERIFY2(mediacheck::ffmpeg({"-f", "lavfi", "-i", "testsrc2=s=160x120:r=25:d=2,noise=alls=60:allf=t+u", "-c:v",
                                 "libx264", "-crf", "5", path("noise.mp4")},
                                &error),
             qPrintable(error));
    // Songs whose tags are the sound stream's (Ogg) or the container's (MP3).
    const QStringList tagged {"-f",
                              "lavfi",
                              "-i",
                              "sine=f=440:d=2",
                              "-metadata:s:a:0",
                              "title=Harbour Song",
                              "-metadata:s:a:0",
                              "artist=The Pilots",
                              "-metadata:s:a:0",
                              "album=Tides"};
    // The codec and the file name follow the shared arguments, since ffmpeg applies output options
    // to the file named after them.
    QVERIFY2(mediacheck::ffmpeg(tagged + QStringList {"-c:a", "libvorbis", path("song.ogg")}, &error),
             qPrintable(error));
    QVERIFY2(mediacheck::ffmpeg(tagged + QStringList {"-c:a", "libopus", path("song.opus")}, &error),
             qPrintable(error));
    mediagen::Tags tags;
    tags.title = QStringLiteral("Harbour Song");
    tags.artist = QStringLiteral("The Pilots");
    tags.album = QStringLiteral("Tides");
    QVERIFY2(mediagen::writeTone(path("song.mp3"), 2000, 440, tags, &error), qPrintable(error));
    // Moving pictures in MPEG program and transport streams, whose demuxers
    // seek to any packet rather than to a key frame.
    const QStringList moving {"-f", "lavfi", "-i", "testsrc2=s=160x120:r=25:d=3", "-f", "lavfi", "-i", "sine=f=440:d=3",
                              "-g", "12"};
    // "-g 12" puts key frames at most 12 pictures, or 0.48 s, apart. With key frames at 0.96 s and
    // 1.44 s, a trim from 1.0 s starts between two of them, which is the case the trim test is
    // about. The B pictures make the stored order differ from the shown order.
    QVERIFY2(mediacheck::ffmpeg(
                 moving + QStringList {"-c:v", "mpeg2video", "-bf", "2", "-q:v", "3", "-c:a", "mp2", path("moving.ts")},
                 &error),
             qPrintable(error));
    // The format is named because ffmpeg would otherwise choose its muxer by the .mpg extension,
    // and that is a different one from vob.
    QVERIFY2(mediacheck::ffmpeg(moving
                                    + QStringList {"-c:v", "mpeg2video", "-bf", "2", "-q:v", "3", "-c:a", "mp2", "-f",
                                                   "vob", path("moving.mpg")},
                                &error),
             qPrintable(error));
    QVERIFY2(
        mediacheck::ffmpeg(moving + QStringList {"-c:v", "libx264", "-c:a", "aac", path("moving-h264.ts")}, &error),
        qPrintable(error));
    // A flash at 1.0 s, and the sound, which starts 0.5 s after the
    // pictures, beeps at 1.0 s too.
    for (const char* late : {"late.mp4", "late.mkv"})
        QVERIFY2(
            mediacheck::ffmpeg({"-f", "lavfi", "-i",
                                "color=c=black:s=160x120:r=25:d=3,drawbox=c=white:t=fill:enable='between(t,0.99,1.02)'",
                                "-itsoffset", "0.5", "-f", "lavfi", "-i",
                                "sine=f=1000:d=2.5,volume=0:enable='not(between(t,0.5,0.6))'", "-c:v", "libx264",
                                "-c:a", QByteArray(late).endsWith("mkv") ? "flac" : "aac", path(late)},
                               &error),
            qPrintable(error));
}

// Takes one job through its whole life: the state while it runs, the order of its events, the
// properties of the file, the encoder's log and the live preview.
void TestConverter::convertsForTheIPod()
{
    const QString target = path("out/ipod.m4v");
    // The folder is made first, because a target in a missing folder makes the job fail, as the
    // "unwritable folder" row shows.
    QDir().mkpath(QFileInfo(target).path());
    QFFConverterWrapper engine;
    Recorder recorder(&engine);
    QVERIFY(engine.Init(QString(), true, QSize(200, 150), 2));
    // Attached before Start, so that pictures from the very beginning are counted.
    QSignalSpy pictures(&engine, &QFFConverterWrapper::gotOutputPicture);
    CIInput input = inputFor(path("clip.mp4"));
    const COOutput output = outputFor(target, kIPodVideo);
    QVERIFY(engine.AddTask(&output, &input));
    QVERIFY(engine.Start());
    QCOMPARE(engine.ffConverterState(), int(QFFConverterWrapper::Converting));
    QVERIFY(recorder.waitForStops(1));
    QCOMPARE(recorder.events, (QStringList {"started", "progress", "stopped(0,0)"}));
    // Positions are whole seconds, and the last one reaches the clip's full 2 s.
    QCOMPARE(recorder.positions.last(), 2);
    QCOMPARE(engine.ffConverterState(), int(QFFConverterWrapper::Idle));

    AVFileMediaInfo info;
    QVERIFY(QFFPreviewWrapper::GetFileInfo(target, &info));
    // The tolerance leaves room for padding by the sound encoder, whose AAC frames of 1024 samples
    // last 23 ms at 44100 Hz.
    QVERIFY2(qAbs(info.duration - 2.0) < 0.1, qPrintable(QString::number(info.duration)));
    QCOMPARE(info.videoCount, 1);
    QCOMPARE(QByteArray(info.video[0].codecName), QByteArray("h264"));
    QCOMPARE(QSize(info.video[0].width, info.video[0].height), QSize(320, 240));
    // The source's 25 frames a second, under the profile's cap of 29.97.
    QCOMPARE(double(info.video[0].frameRateNum) / info.video[0].frameRateDen, 25.0);
    QCOMPARE(info.audioCount, 1);
    QCOMPARE(QByteArray(info.audio[0].codecName), QByteArray("aac"));
    QCOMPARE(info.audio[0].sampleRate, 44100);
    QCOMPARE(info.audio[0].channels, 2);
    // The job writes to a .part file first, so one left behind would mean that the finished output
    // was not put in its place completely.
    QVERIFY(leftovers(QFileInfo(target).path()).isEmpty());
    // The encoder's own report is in the job's log.
    QVERIFY2(!recorder.log.filter(QStringLiteral("profile Constrained Baseline, level 1.3")).isEmpty(),
             qPrintable(recorder.log.join('\n')));

    // The live picture fits the preview box.
    QVERIFY(pictures.count() > 0);
    QImage picture;
    // The last picture can still be fetched after the job has ended. The 320x240 frame has the
    // same 4:3 shape as the box, so scaling by 0.625 fills 200x150 exactly.
    QVERIFY(engine.retrieveOutputPicture(picture));
    QCOMPARE(picture.size(), QSize(200, 150));
    // The preview was switched on in Init, so this toggle switches it off, and no picture may be
    // handed out from then on.
    engine.TogglePreview();
    QVERIFY(!engine.retrieveOutputPicture(picture));
}

// A trim length of 0, a brightness of 0 and a null crop mean that the edit is not made. The
// duration and size columns are what the output must have.
void TestConverter::editsShowInTheOutput_data()
{
    QTest::addColumn<QStringList>("sources");
    QTest::addColumn<double>("trimStart");
    QTest::addColumn<double>("trimLength");
    QTest::addColumn<double>("brightness");
    QTest::addColumn<QRect>("crop");
    QTest::addColumn<double>("duration");
    QTest::addColumn<QSize>("size");

    // Different sizes and rates join into one output of the profile's.
    QTest::newRow("merge of three") << QStringList {"a.avi", "b.mp4", "c.mp4"} << 0.0 << 0.0 << 0.0 << QRect() << 4.5
                                    << QSize(320, 240);
    QTest::newRow("trim 0.5 to 1.5") << QStringList {"clip.mp4"} << 0.5 << 1.0 << 0.0 << QRect() << 1.0
                                     << QSize(320, 240);
    // No frame size in the profile: the output takes the crop's.
    QTest::newRow("crop and brightness") << QStringList {"clip.mp4"} << 0.0 << 0.0 << 80.0 << QRect(40, 30, 160, 120)
                                         << 2.0 << QSize(160, 120);
}

void TestConverter::editsShowInTheOutput()
{
    QFETCH(QStringList, sources);
    QFETCH(double, trimStart);
    QFETCH(double, trimLength);
    QFETCH(double, brightness);
    QFETCH(QRect, crop);
    QFETCH(double, duration);
    QFETCH(QSize, size);

    // A vector keeps the records side by side in memory, as the engine takes a joined job's inputs
    // as a pointer and a count.
    std::vector<CIInput> inputs;
    for (const QString& source : sources) {
        inputs.push_back(inputFor(path(source)));
        // Without a trim the record keeps what inputFor set, which is the whole length of the
        // file.
        if (trimLength > 0) {
            inputs.back().trimStart = trimStart;
            inputs.back().trimLength = trimLength;
        }
        inputs.back().brightness = brightness;
        if (!crop.isNull())
            inputs.back().crop = {crop.x(), crop.y(), crop.width(), crop.height()};
    }
    // The row's name becomes part of the file name, so the rows do not overwrite each other: "trim
    // 0.5 to 1.5" gives edit-trim-0.5-to-1.5.mp4.
    const QString target = path(QStringLiteral("edit-%1.mp4").arg(QTest::currentDataTag()).replace(' ', '-'));
    // A cropped row passes 0 by 0, so that a size of 160x120 in the result can come from the crop
    // alone and not from the profile.
    const COOutput output = crop.isNull() ? mp4OutputFor(target, kIPodVideo, kIPodVideo.width, kIPodVideo.height)
                                          : mp4OutputFor(target, kIPodVideo, 0, 0);

    QString failure;
    QVERIFY2(convert(output, inputs.data(), int(inputs.size()), 0, &failure), qPrintable(failure));

    AVFileMediaInfo info;
    QImage converted;
    bool valid = false;
    QVERIFY(QFFPreviewWrapper::GetFileInfoAndThumbnail(target, &info, QSize(160, 120), converted, valid));
    QVERIFY2(qAbs(info.duration - duration) < 0.12, qPrintable(QString::number(info.duration)));
    QCOMPARE(QSize(info.video[0].width, info.video[0].height), size);
    QVERIFY(valid);
    // Sound and pictures stay together over the joins.
    QCOMPARE(info.audioCount, 1);
    // The margin of 60 is smaller than the 80 asked for. Bright pixels are cut off at 255, and the
    // output shows the cropped part while the source's thumbnail shows the full picture, so the
    // two means do not differ by exactly 80.
    if (brightness > 0) {
        AVFileMediaInfo sourceInfo;
        QImage original;
        QVERIFY(QFFPreviewWrapper::GetFileInfoAndThumbnail(path(sources.first()), &sourceInfo, QSize(160, 120),
                                                           original, valid));
        QVERIFY2(meanLightness(converted) > meanLightness(original) + 60,
                 qPrintable(QStringLiteral("%1 vs %2").arg(meanLightness(converted)).arg(meanLightness(original))));
    }
}

// Queues six jobs before a single Start and expects the engine to work through them without
// another call. The jobs mix containers, encoders and sample rates, so settings carried over from
// one job to the next would show in the probes.
void TestConverter::queuedJobsRunInTurnWithTheirEncoders()
{
    struct Job
    {
        const char* source;
        const char* target;
        Profile profile;
        QByteArray videoCodec;
        QByteArray audioCodec;
    };
    // The last two columns are the codec names the probe must report, which can differ from the
    // encoder's name: "libmp3lame" gives "mp3" and "pcm" gives "pcm_s16le". The clip turned into
    // pcm.wav has pictures, which its profile without a video codec must drop.
    const Job jobs[] = {
        {"tone.flac", "alac.m4a", {"ipod", "", 0, 0, 0, "alac", 44100, 0, ""}, "", "alac"},
        // The decoder gives its first sound 92 ms after the container's start.
        {"tone.wma", "fromwma.m4a", {"ipod", "", 0, 0, 0, "aac", 44100, 128000, ""}, "", "aac"},
        {"tone.flac", "fromflac.mp3", {"mp3", "", 0, 0, 0, "libmp3lame", 44100, 192000, ""}, "", "mp3"},
        {"tone.wav", "fromwav.flac", {"", "", 0, 0, 0, "flac", 44100, 0, ""}, "", "flac"},
        {"clip.mp4", "pcm.wav", {"wav", "", 0, 0, 0, "pcm", 22050, 0, ""}, "", "pcm_s16le"},
        {"clip.mp4",
         "xvid.avi",
         {"avi", "mpeg4", 640, 480, 25000, "libmp3lame", 44100, 128000, "-vtag XVID", 1200000},
         "mpeg4",
         "mp3"},
    };
    QFFConverterWrapper engine;
    Recorder recorder(&engine);
    QVERIFY(engine.Init(QString(), true, QSize(100, 100), 1));
    for (const Job& job : jobs) {
        // input and output go out of scope at the end of each pass, before Start runs the queue.
        CIInput input = inputFor(path(job.source));
        const COOutput output = outputFor(path(job.target), job.profile);
        QVERIFY2(engine.AddTask(&output, &input), qPrintable(engine.lastError()));
    }
    QVERIFY(engine.Start());
    QVERIFY(recorder.waitForStops(int(std::size(jobs))));
    // Compares the complete list, so one failed or cancelled job among the six fails the test and
    // its place in the list tells which it was.
    QCOMPARE(recorder.events.filter("stopped"),
             QStringList(qsizetype(std::size(jobs)), QStringLiteral("stopped(0,0)")));
    QCOMPARE(recorder.events.count("started"), int(std::size(jobs)));
    for (const Job& job : jobs) {
        AVFileMediaInfo info;
        QVERIFY2(QFFPreviewWrapper::GetFileInfo(path(job.target), &info), job.target);
        // A job with no expected video codec must have no video stream at all, so pictures that
        // slipped through into a sound file are noticed.
        QCOMPARE(info.videoCount, job.videoCodec.isEmpty() ? 0 : 1);
        if (info.videoCount)
            QCOMPARE(QByteArray(info.video[0].codecName), job.videoCodec);
        QCOMPARE(QByteArray(info.audio[0].codecName), job.audioCodec);
        QCOMPARE(info.audio[0].sampleRate, job.profile.sampleRate);
        // MP3 encoders pad their last frame (26 ms).
        const double duration = inputFor(path(job.source)).mediaInfo.duration;
        // The bound of 50 ms is below the 92 ms by which the WMA sound starts late, so an output
        // shortened by that gap would fail.
        QVERIFY2(qAbs(info.duration - duration) < 0.05,
                 qPrintable(QStringLiteral("%1: %2 s for %3 s").arg(job.target).arg(info.duration).arg(duration)));
    }
}

void TestConverter::videoBitRateReachesTheEncoder_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QByteArray>("encoder");
    QTest::addColumn<QByteArray>("options");
    // Without the record's rate the encoders' own defaults apply: about
    // 220 kb/s for VP8 here, three times the rate for H.264's constant
    // quality on noise.
    QTest::newRow("VP8 in WebM") << QByteArray("webm") << QByteArray("libvpx") << QByteArray();
    // A profile is given but no level, so no level limit can hold the rate down in place of the
    // record's own value.
    QTest::newRow("H.264 without a level")
        << QByteArray("mp4") << QByteArray("libx264") << QByteArray("-profile:v main");
}

// The record's bit rate is what the encoder aims at, for every encoder.
void TestConverter::videoBitRateReachesTheEncoder()
{
    QFETCH(QByteArray, format);
    QFETCH(QByteArray, encoder);
    QFETCH(QByteArray, options);
    CIInput input = inputFor(path("noise.mp4"));
    const QString target = path(QStringLiteral("rate-%1.%2").arg(QString(encoder), QString(format)));
    // Filled by hand and not through outputFor, so the size, frame rate and sound fields keep the
    // record's defaults and the bit rate is what the test sets.
    COOutput output;
    setText(output.outputName, "ufile:" + target.toUtf8());
    setText(output.formatName, format);
    setText(output.videoCodec, encoder);
    output.videoBitRate = 500000;
    setText(output.extraOptions, options);
    QString failure;
    QVERIFY2(convert(output, &input, 1, 2, &failure), qPrintable(failure));
    // This is the rate of the whole file, container included. The noise source was made without
    // sound, so the figure stands for the pictures.
    const double rate = mediacheck::number(mediacheck::probe(target).format, "bit_rate");
    // The window around 500 kb/s shuts out both defaults: 220 kb/s lies below it, and three times
    // the rate, about 1500 kb/s, lies above it.
    QVERIFY2(rate > 300000 && rate < 750000, qPrintable(QString::number(rate)));
}

// The sources have their sound 0.5 s behind the pictures, stored by two different containers. In
// the trimmed row the sound starts 0.2 s into the output, and the flash expected at 1.0 s moves to
// 0.7 s.
void TestConverter::soundKeepsItsPlaceBesideThePictures_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<double>("trimStart");
    QTest::newRow("MP4") << "late.mp4" << 0.0;
    QTest::newRow("Matroska") << "late.mkv" << 0.0;
    // The trim starts before the sound does.
    QTest::newRow("Matroska from 0.3 s") << "late.mkv" << 0.3;
}

// The flash and the beep of the source stay together in the output, as
// FFmpeg's own decoders find them there.
void TestConverter::soundKeepsItsPlaceBesideThePictures()
{
    QFETCH(QString, source);
    QFETCH(double, trimStart);
    CIInput input = inputFor(path(source));
    if (trimStart > 0) {
        input.trimStart = trimStart;
        // The length has to shrink with the start. The full duration counted from 0.3 s would
        // reach 0.3 s past the end of the file.
        input.trimLength = input.mediaInfo.duration - trimStart;
    }
    const QString target = path(QStringLiteral("sync-%1.mp4").arg(QTest::currentDataTag()).replace(' ', '-'));
    // The frame size is the source's own, so no scaling is involved.
    const COOutput output = mp4OutputFor(target, kIPodVideo, 160, 120);

    QString failure;
    QVERIFY2(convert(output, &input, 1, 2, &failure), qPrintable(failure));

    // Both times are measured in the written file, the flash in decoded pictures and the beep in
    // decoded sound, so timestamps that merely look right in the container do not help.
    const double flash = mediacheck::firstAbove(mediacheck::pictureLuma(target), 128);
    const double beep = mediacheck::firstAbove(mediacheck::soundLevel(target, 0.005), -30);
    // Both times go into the message of either check, since one of them alone does not tell which
    // stream moved. The first bound of 0.041 s is just over one picture at 25 a second, which is
    // 0.040 s.
    const QString times = QStringLiteral("flash at %1 s, beep at %2 s").arg(flash).arg(beep);
    // Pictures fall on the output's frame times: within a frame of their own.
    QVERIFY2(qAbs(flash - (1.0 - trimStart)) < 0.041, qPrintable(times));
    // Tighter than the check before it: both streams may shift together by a picture, but not
    // against each other. Sound moved to the start of an untrimmed output would be 0.5 s off and
    // fail clearly.
    QVERIFY2(qAbs(beep - flash) < 0.025, qPrintable(times));
}

// Each joined input's sound ends with its pictures, so that the sound of the
// next one starts with the next one's pictures instead of drifting by the
// difference at every join.
void TestConverter::joinedInputsKeepTheirSoundWithTheirPictures()
{
    // The same file three times, each copy with 1 s of pictures and 1.1 s of sound. The flashes
    // belong at 0.5, 1.5 and 2.5 s. If the extra sound were kept, the second beep would come at
    // 1.6 s and the third at 2.7 s, 0.1 s later at each join.
    std::vector<CIInput> inputs(3, inputFor(path("longsound.mp4")));
    const QString target = path("joined-sync.mp4");
    const COOutput output = mp4OutputFor(target, kIPodVideo, 160, 120);
    QString failure;
    QVERIFY2(convert(output, inputs.data(), int(inputs.size()), 2, &failure), qPrintable(failure));

    const QList<double> flashes = mediacheck::rises(mediacheck::pictureLuma(target), 128);
    const QList<double> beeps = mediacheck::rises(mediacheck::soundLevel(target, 0.005), -30);
    // Checked before the loop, which indexes both lists up to 2. The counts also reveal a flash or
    // beep that was lost or doubled at a join.
    QCOMPARE(flashes.size(), 3);
    QCOMPARE(beeps.size(), 3);
    for (int i = 0; i < 3; ++i)
        QVERIFY2(
            qAbs(beeps.at(i) - flashes.at(i)) < 0.025,
            qPrintable(
                QStringLiteral("input %1: flash at %2 s, beep at %3 s").arg(i).arg(flashes.at(i)).arg(beeps.at(i))));
}

// Two containers and two video codecs, so that a fault can be traced to the demuxer or to the
// decoder by the rows that fail.
void TestConverter::trimsStartAtTheirFirstPicture_data()
{
    QTest::addColumn<QString>("source");
    QTest::newRow("MPEG-TS, MPEG-2") << "moving.ts";
    QTest::newRow("MPEG-PS, MPEG-2") << "moving.mpg";
    QTest::newRow("MPEG-TS, H.264") << "moving-h264.ts";
}

// A trim from 1.0 s shows the source's pictures from 1.0 s on, not the
// first key frame after it held still until the pictures catch up.
void TestConverter::trimsStartAtTheirFirstPicture()
{
    QFETCH(QString, source);
    CIInput input = inputFor(path(source));
    // The trim covers 1.0 s to 2.2 s of the 3 s source, which leaves pictures behind it and
    // includes the three moments compared below.
    input.trimStart = 1.0;
    input.trimLength = 1.2;
    const QString target = path(QStringLiteral("trim-%1.mp4").arg(QTest::currentDataTag()).replace(' ', '-'));
    Profile profile = kIPodVideo;
    // The cap equals the source's 25 pictures a second, so picture n of the output is picture n +
    // 25 of the source and the two can be compared one to one.
    profile.frameRate = 25000;
    // Replaces the baseline profile and level with a setting for finer quality, as the comparison
    // is about which picture is shown and not about how well it was compressed.
    profile.options = "-crf 12";
    const COOutput output = mp4OutputFor(target, profile, 160, 120);

    QString failure;
    QVERIFY2(convert(output, &input, 1, 2, &failure), qPrintable(failure));

    // If the key frame at 1.44 s were held from the start, the output would show that picture at
    // 0.0 and 0.2 s and be right again by 0.6 s. The early moments catch this, and the late one
    // shows that the pictures keep in step afterwards.
    for (const double at : {0.0, 0.2, 0.6}) {
        QString error;
        const QImage written = mediacheck::frameAt(target, at, QString(), &error);
        // A picture that could not be read is reported with its own error here, and is not passed
        // on to the comparison.
        QVERIFY2(!written.isNull(), qPrintable(error));
        const QImage original = mediacheck::frameAt(path(source), 1.0 + at, QString(), &error);
        QVERIFY2(!original.isNull(), qPrintable(error));
        const double psnr = mediacheck::psnr(written, original);
        // The test pattern moves, so a picture from another moment differs from the expected one
        // and lowers the value.
        QVERIFY2(psnr > 28, qPrintable(QStringLiteral("%1 dB at %2 s").arg(psnr).arg(at)));
    }
}

// The profile's cap is 29.97, written 2997/100. The frame counts are three seconds at the output's
// rate: 3 x 29.97 is 89.91, which gives 90 pictures, and 3 x 25 gives 75.
void TestConverter::frameRateFollowsTheSourceUpToTheProfiles_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<int>("frames");
    QTest::newRow("30 under 29.97") << "rate30.mp4"
                                    << "2997/100" << 90;
    QTest::newRow("25 under 29.97") << "rate25.mp4"
                                    << "25/1" << 75;
    // 30000/1001 is 29.97003, a hair above the cap. The row expects the source's exact rate to be
    // kept and not replaced by 2997/100.
    QTest::newRow("30000/1001 under 29.97") << "rate300001001.mp4"
                                            << "30000/1001" << 90;
}

// Three seconds of pictures give three seconds' worth at the output's rate,
// the last picture too, without frames the source does not have.
void TestConverter::frameRateFollowsTheSourceUpToTheProfiles()
{
    QFETCH(QString, source);
    QFETCH(QString, rate);
    QFETCH(int, frames);
    CIInput input = inputFor(path(source));
    // The source's name already begins with "rate", so rate30.mp4 is written to rate-rate30.mp4
    // and the source is left alone.
    const QString target = path("rate-" + source);
    const COOutput output = mp4OutputFor(target, kIPodVideo, 160, 120);
    QString failure;
    QVERIFY2(convert(output, &input, 1, 2, &failure), qPrintable(failure));
    const QJsonObject video = mediacheck::probe(target).stream("video");
    // Compared as the fraction's text, because 2997/100 and 30000/1001 are too close together to
    // tell apart by a rounded number.
    QCOMPARE(video.value("avg_frame_rate").toString(), rate);
    // This is the number of frames read from the stream, so a last picture that was lost or one
    // that was repeated changes it by one.
    QCOMPARE(mediacheck::number(video, "nb_read_frames"), double(frames));
}

// The expected count is the smaller of the source's and the profile's channels. Six become two
// under a stereo profile, but two stay two under a 5.1 profile, as no channels are to be made up.
void TestConverter::surroundSoundStaysWhereTheProfileSaysSo_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("profileChannels");
    QTest::addColumn<int>("channels");
    QTest::newRow("5.1 through a 5.1 profile") << "surround.mkv" << 6 << 6;
    QTest::newRow("5.1 through a stereo profile") << "surround.mkv" << 2 << 2;
    QTest::newRow("stereo through a 5.1 profile") << "stereo.mkv" << 6 << 2;
}

void TestConverter::surroundSoundStaysWhereTheProfileSaysSo()
{
    QFETCH(QString, source);
    QFETCH(int, profileChannels);
    QFETCH(int, channels);
    CIInput input = inputFor(path(source));
    const QString target = path(QStringLiteral("channels-%1.m4a").arg(QTest::currentDataTag()).replace(' ', '-'));
    COOutput output = outputFor(target, {"ipod", "", 0, 0, 0, "aac", 48000, 384000, ""});
    // outputFor has set two channels; the row's value replaces them.
    output.audioChannels = profileChannels;
    QString failure;
    QVERIFY2(convert(output, &input, 1, 1, &failure), qPrintable(failure));
    const QJsonObject audio = mediacheck::probe(target).stream("audio");
    QCOMPARE(audio.value("channels").toInt(), channels);
}

// The first two rows cover tags stored with the sound stream, the last one tags stored with the
// container. The expected values are the same in each row, as the three songs were written with
// the same tags.
void TestConverter::tagsGoWithTheSong_data()
{
    QTest::addColumn<QString>("source");
    QTest::newRow("Ogg Vorbis") << "song.ogg";
    QTest::newRow("Ogg Opus") << "song.opus";
    QTest::newRow("MP3") << "song.mp3";
}

// A song converted for the device keeps its title, artist and album,
// wherever its file kept them.
void TestConverter::tagsGoWithTheSong()
{
    QFETCH(QString, source);
    CIInput input = inputFor(path(source));
    const QString target = path(QStringLiteral("tagged-%1.m4a").arg(QTest::currentDataTag()).replace(' ', '-'));
    const COOutput output = outputFor(target, {"ipod", "", 0, 0, 0, "aac", 44100, 128000, ""});
    QString failure;
    QVERIFY2(convert(output, &input, 1, 1, &failure), qPrintable(failure));
    const mediacheck::Probe probe = mediacheck::probe(target);
    QCOMPARE(probe.tag("title"), QStringLiteral("Harbour Song"));
    QCOMPARE(probe.tag("artist"), QStringLiteral("The Pilots"));
    QCOMPARE(probe.tag("album"), QStringLiteral("Tides"));
}

// A CUE sheet's track names itself: the tags it brings replace those of
// the album's file, and an empty one leaves the file's.
void TestConverter::namedTagsReplaceTheFilesOwn()
{
    // This source brings title, artist and album of its own, so there is something both to replace
    // and to keep.
    CIInput input = inputFor(path(QStringLiteral("song.ogg")));
    // Covers the three cases in one job: title and album replace existing values, the track number
    // is new to the file, and the artist is empty.
    input.tags = {{QStringLiteral("title"), QStringLiteral("Zweite Spur")},
                  {QStringLiteral("album"), QStringLiteral("Live at the Pier")},
                  {QStringLiteral("track"), QStringLiteral("2/5")},
                  {QStringLiteral("artist"), QString()}};
    const QString target = path(QStringLiteral("named-tags.m4a"));
    const COOutput output = outputFor(target, {"ipod", "", 0, 0, 0, "aac", 44100, 128000, ""});
    QString failure;
    QVERIFY2(convert(output, &input, 1, 1, &failure), qPrintable(failure));
    const mediacheck::Probe probe = mediacheck::probe(target);
    QCOMPARE(probe.tag("title"), QStringLiteral("Zweite Spur"));
    QCOMPARE(probe.tag("album"), QStringLiteral("Live at the Pier"));
    QCOMPARE(probe.tag("track"), QStringLiteral("2/5"));
    // "The Pilots" comes from the source. An empty value passed through as it stands would have
    // wiped it.
    QCOMPARE(probe.tag("artist"), QStringLiteral("The Pilots"));
}

// Follows one long job through pause, continue and cancel, watching its partial file as well as
// its events, and checks that an older file under the target's name survives.
void TestConverter::pauseHoldsTheOutputAndCancelRemovesIt()
{
    // A folder of its own, so that a partial file found in it belongs to this job.
    const QString folder = path("cancel");
    QDir().mkpath(folder);
    const QString target = folder + "/long.m4v";
    // A file of that name from before is the user's: a cancelled job leaves it be.
    {
        // The inner block closes the file before the engine starts, which gets the text onto the
        // disk and leaves no handle open on the target.
        QFile before(target);
        QVERIFY(before.open(QIODevice::WriteOnly));
        before.write("kept");
    }
    QFFConverterWrapper engine;
    Recorder recorder(&engine);
    QVERIFY(engine.Init(QString(), false, QSize(), 1));
    CIInput input = inputFor(path("long.mp4"));
    Profile profile = kIPodVideo;
    // The source's full size on one thread means more work than the iPod's 320x240, which helps to
    // keep the job running through the steps below.
    profile.width = 640;
    profile.height = 480;
    const COOutput output = outputFor(target, profile);
    QVERIFY(engine.AddTask(&output, &input));
    QVERIFY(engine.Start());
    // Waits until a second of output is done, so that the pause meets a job that is really
    // writing.
    QVERIFY(QTest::qWaitFor([&] { return !recorder.positions.isEmpty() && recorder.positions.last() >= 1; }, 30000));
    engine.Pause();
    // The state is waited for and not checked at once, since the call may return before the
    // running job has come to rest.
    QVERIFY(QTest::qWaitFor([&] { return engine.ffConverterState() == QFFConverterWrapper::Paused; }, 5000));
    const QStringList parts = leftovers(folder);
    QCOMPARE(parts.size(), 1);
    const QString part = folder + '/' + parts.first();
    const qint64 held = QFileInfo(part).size();
    const int position = recorder.positions.last();
    QTest::qWait(600);
    // A new QFileInfo reads the size afresh, where one kept from before could answer from its
    // cache. Size and position must both stand still for the 600 ms.
    QCOMPARE(QFileInfo(part).size(), held);
    QCOMPARE(recorder.positions.last(), position);

    engine.Continue();
    // Has to pass the position held during the pause, which proves that the job goes on and has
    // not just reported its old position again.
    QVERIFY(QTest::qWaitFor([&] { return recorder.positions.last() > position; }, 30000));
    // Makes sure the job has not ended by itself, so that the Stop below really cancels something.
    QVERIFY(recorder.stops() == 0);
    engine.Stop();
    QVERIFY(recorder.waitForStops(1));
    // The cancel is reported with the error flag off, which lets a listener tell it from a
    // failure. The second "progress" shows that reports resumed after the pause.
    QCOMPARE(recorder.events, (QStringList {"started", "progress", "paused", "progress", "stopped(0,1)"}));
    QVERIFY(leftovers(folder).isEmpty());
    QFile kept(target);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    // The older content is still there, so the job neither opened the target for writing nor moved
    // its partial file over it.
    QCOMPARE(kept.readAll(), QByteArray("kept"));
}

// The short code selects the branches in the test that set up the fault. Each row must end in the
// same way, with one error report, whether the fault shows before the job starts or while it runs.
void TestConverter::failuresEndTheJobAndLeaveNothing_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("start without init") << "init";
    QTest::newRow("start without a job") << "nojob";
    QTest::newRow("unknown encoder") << "encoder";
    QTest::newRow("unwritable folder") << "folder";
    QTest::newRow("input gone") << "input";
    // Callers measure progress against whole seconds: a shorter job never starts.
    QTest::newRow("shorter than a second") << "short";
}

void TestConverter::failuresEndTheJobAndLeaveNothing()
{
    QFETCH(QString, fault);
    const QString folder = path("fail-" + fault);
    QDir().mkpath(folder);
    const QString source = folder + "/source.mp4";
    // Works on a copy, as the "input" row deletes its source and other tests still need the clip.
    QVERIFY(QFile::copy(path("clip.mp4"), source));
    CIInput input = inputFor(source);
    QString target = folder + "/out.m4v";
    Profile profile = kIPodVideo;
    if (fault == "encoder")
        profile.videoCodec = "nosuchencoder";
    if (fault == "folder")
        target = folder + "/missing/out.m4v";
    const COOutput output = outputFor(target, profile);

    QFFConverterWrapper engine;
    Recorder recorder(&engine);
    // The "init" row leaves this out but still adds its job below, so adding has to work on an
    // engine that was not set up, and Start is where it fails.
    if (fault != "init")
        QVERIFY(engine.Init(QString(), false, QSize(), 1));
    if (fault == "short") {
        // 0.5 s to 1.1 s lies well inside the 2 s clip, so the length of 0.6 s is the reason for
        // the refusal and not a range beyond the end.
        input.trimStart = 0.5;
        input.trimLength = 0.6;
        // The refused job is not queued, so the Start below finds nothing to run, as in the
        // "nojob" row.
        QVERIFY(!engine.AddTask(&output, &input));
    } else if (fault != "nojob") {
        QVERIFY(engine.AddTask(&output, &input));
    }
    // Removed after it has been probed and queued, so the fault appears when the engine comes to
    // open the file.
    if (fault == "input")
        QVERIFY(QFile::remove(source));
    // The result is not looked at, because a fault may show at once or later. The stop report is
    // what the rows have in common, and a caller waiting for it must get it in either case.
    engine.Start();
    QVERIFY(recorder.waitForStops(1, 10000));
    QCOMPARE(recorder.events.last(), QStringLiteral("stopped(1,0)"));
    // The log must say something, so that a user can be told more than that the job failed.
    QVERIFY(!recorder.log.isEmpty());
    QCOMPARE(engine.ffConverterState(), int(QFFConverterWrapper::Idle));
    QVERIFY(!QFileInfo::exists(target));
    // The "folder" row's directory does not exist, so its list is empty in any event; for the
    // other rows this shows that the partial file was cleaned up.
    QVERIFY(leftovers(QFileInfo(target).path()).isEmpty());
}

// Creates a core application without a GUI, so the test needs no display but still has the event
// loop that the waits depend on.
QTEST_GUILESS_MAIN(TestConverter)
#include "test_converter.moc"
