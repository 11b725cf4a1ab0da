/*
 * Generates small media files in a temporary folder and checks what the engine's probe calls
 * report about them: streams, codecs, duration, thumbnails and refusals. initTestCase writes the
 * shared files first, and if one of its checks fails Qt Test runs none of the test functions. Some
 * tests add files of their own to the same folder, such as damaged or cut copies of clip.mp4. The
 * rest covers media held in memory, probing from many threads at once, FFmpeg's log output and the
 * queries for hardware acceleration.
 */
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QThread>

#include <QtConcurrent/QtConcurrent>

#include <cstdio>

#include <unistd.h>

#include "codecline.h"
#include "codeclinememorysource.h"
#include "mediacheck.h"
#include "mediagen.h"
#include "qffpreviewwrapper.h"

// Qt Test runs the private slots in the order declared here; a slot with a partner named "_data"
// runs once for each row that partner adds.
class TestProbe : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void probesGeneratedMedia_data();
    void probesGeneratedMedia();
    void thumbnailFitsTheBoxWithItsAspect();
    void thumbnailIsThePictureAtItsTime_data();
    void thumbnailIsThePictureAtItsTime();
    void refusesWhatIsNoMedia_data();
    void refusesWhatIsNoMedia();
    void pathsMustFitTheRecordsNameField();
    void memorySourcesResolveOnlyRegisteredHandles();
    void probesRunSideBySideOnWorkerThreads();
    void ffmpegSpeaksOnlyWhenAskedTo();
    void accelerationNeedsADeviceFFmpegOpens();

private:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    // Lives as long as the test object, so a file written by one test function is still there for
    // the later ones.
    QTemporaryDir m_dir;
};

void TestProbe::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QString error;
    mediagen::Tags tags;
    // Written into clip.mp4 and tone.mp3. The MP4 must report it back, while the MP3's row expects
    // no language.
    tags.language = QStringLiteral("fra");
    QVERIFY2(mediagen::writeVideo(path("clip.mp4"), 2000, QSize(320, 240), 25, tags, &error), qPrintable(error));
    QVERIFY2(mediagen::writeAviVideo(path("clip.avi"), 1500, QSize(176, 144), 15, {}, &error), qPrintable(error));
    QVERIFY2(mediagen::writeVideo(path("wide.mp4"), 1000, QSize(640, 160), 25, {}, &error), qPrintable(error));
    QVERIFY2(mediagen::writeTone(path("tone.mp3"), 3000, 440, tags, &error), qPrintable(error));
    QVERIFY2(mediagen::writeTone(path("tone.wav"), 1200, 440, {}, &error), qPrintable(error));
    QVERIFY2(mediagen::writeTone(path("tone.flac"), 2500, 440, {}, &error), qPrintable(error));
    QVERIFY2(mediagen::writePicture(path("photo.jpg"), QSize(400, 300), Qt::darkCyan, {}, &error), qPrintable(error));
    // Black for its first half second, as many a film starts.
    QVERIFY2(mediacheck::ffmpeg({"-f", "lavfi", "-i",
                                 "testsrc2=s=320x240:r=25:d=2,drawbox=c=black:t=fill:enable='lt(t,0.5)'", "-c:v",
                                 "libx264", "-g", "25", path("blackstart.mp4")},
                                &error),
             qPrintable(error));
}

void TestProbe::probesGeneratedMedia_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<double>("duration");
    QTest::addColumn<int>("videoCount");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("videoCodec");
    QTest::addColumn<int>("audioCount");
    QTest::addColumn<QString>("audioCodec");
    QTest::addColumn<int>("channels");
    QTest::addColumn<QString>("language");

    // The MP4's expected codec follows the encoder the generator finds on this machine; the AVI's
    // is fixed.
    const QString h264 = mediagen::hasH264Encoder() ? QStringLiteral("h264") : QStringLiteral("mpeg4");
    QTest::newRow("H.264/AAC MP4") << "clip.mp4" << 2.0 << 1 << QSize(320, 240) << h264 << 1 << "aac" << 2 << "fra";
    QTest::newRow("MPEG-4/MP3 AVI") << "clip.avi" << 1.5 << 1 << QSize(176, 144) << "mpeg4" << 1 << "mp3" << 2 << "";
    QTest::newRow("MP3") << "tone.mp3" << 3.0 << 0 << QSize() << "" << 1 << "mp3" << 2 << "";
    QTest::newRow("WAV") << "tone.wav" << 1.2 << 0 << QSize() << "" << 1 << "pcm_s16le" << 2 << "";
    QTest::newRow("FLAC") << "tone.flac" << 2.5 << 0 << QSize() << "" << 1 << "flac" << 2 << "";
    QTest::newRow("JPEG") << "photo.jpg" << 0.0 << 1 << QSize(400, 300) << "mjpeg" << 0 << "" << 0 << "";
    // Same file and same values as the AVI row above, so the prefix may change only how the source
    // is named.
    QTest::newRow("apple: device path") << "apple:" + path("clip.avi") << 1.5 << 1 << QSize(176, 144) << "mpeg4" << 1
                                        << "mp3" << 2 << "";
    QTest::newRow("ufile: name") << "ufile:" + path("tone.wav") << 1.2 << 0 << QSize() << "" << 1 << "pcm_s16le" << 2
                                 << "";
}

void TestProbe::probesGeneratedMedia()
{
    QFETCH(QString, file);
    QFETCH(double, duration);
    QFETCH(int, videoCount);
    QFETCH(QSize, size);
    QFETCH(QString, videoCodec);
    QFETCH(int, audioCount);
    QFETCH(QString, audioCodec);
    QFETCH(int, channels);
    QFETCH(QString, language);
    // A name with a colon already holds its prefix and full path; a bare one such as "tone.mp3" is
    // looked up in the temporary folder.
    const QString source = file.contains(QLatin1Char(':')) ? file : path(file);

    AVFileMediaInfo info;
    QVERIFY(QFFPreviewWrapper::GetFileInfo(source, &info));
    // MP3 and AAC encoders pad the last frame.
    QVERIFY2(qAbs(info.duration - duration) < 0.08, qPrintable(QString::number(info.duration)));
    QCOMPARE(info.videoCount, videoCount);
    QCOMPARE(info.audioCount, audioCount);
    QCOMPARE(info.subtitleCount, 0);
    if (videoCount) {
        QCOMPARE(QSize(info.video[0].width, info.video[0].height), size);
        QCOMPARE(QString::fromLatin1(info.video[0].codecName), videoCodec);
        // This is the aspect of the whole picture, not of one pixel: 320x240 must give 4/3.
        // Comparing quotients accepts 4:3 as well as 320:240.
        QCOMPARE(double(info.video[0].aspectNum) / info.video[0].aspectDen, double(size.width()) / size.height());
    }
    if (audioCount) {
        QCOMPARE(QString::fromLatin1(info.audio[0].codecName), audioCodec);
        QCOMPARE(info.audio[0].channels, channels);
        QCOMPARE(info.audio[0].sampleRate, 44100);
        QCOMPARE(QString::fromLatin1(info.audio[0].channelText), QStringLiteral("stereo"));
        QCOMPARE(QString::fromLatin1(info.audio[0].language), language);
        // Audio and video of one file must not share a stream id. Without video there is nothing
        // to differ from, so the second condition lets the row pass.
        QVERIFY(info.audio[0].streamId != info.video[0].streamId || videoCount == 0);
    }
}

void TestProbe::thumbnailFitsTheBoxWithItsAspect()
{
    struct Case
    {
        const char* file;
        QSize box;
        QSize expected;
    };
    // The picture fills the box in one direction and keeps its shape in the other. 640x160 in a
    // 160x120 box is scaled by 1/4 to 160x40. 176x144 held to a height of 120 gives a width of 176
    // * 120 / 144 = 146.67, with the fraction dropped.
    const Case cases[] = {
        {"clip.mp4", QSize(160, 120), QSize(160, 120)},
        {"wide.mp4", QSize(160, 120), QSize(160, 40)},
        {"photo.jpg", QSize(160, 120), QSize(160, 120)},
        // A larger box than the engine gives is cut to its bound.
        {"clip.avi", QSize(800, 600), QSize(146, 120)},
    };
    for (const Case& c : cases) {
        AVFileMediaInfo info;
        QImage picture;
        bool valid = false;
        QVERIFY(QFFPreviewWrapper::GetFileInfoAndThumbnail(path(c.file), &info, c.box, picture, valid));
        QVERIFY2(valid, c.file);
        QCOMPARE(picture.size(), c.expected);
        // A decoded frame, not an empty picture: the pattern has colour.
        const QRgb centre = picture.pixel(picture.width() / 2, picture.height() / 2);
        QVERIFY2(qRed(centre) + qGreen(centre) + qBlue(centre) > 60, c.file);
    }
    AVFileMediaInfo info;
    // Picture and flag start with the opposite of the expected result: probing a sound file
    // succeeds, yet must clear both instead of leaving the caller's old values.
    QImage picture(10, 10, QImage::Format_RGB32);
    bool valid = true;
    QVERIFY(QFFPreviewWrapper::GetFileInfoAndThumbnail(path("tone.mp3"), &info, QSize(160, 120), picture, valid));
    QVERIFY(!valid);
    QVERIFY(picture.isNull());
}

void TestProbe::thumbnailIsThePictureAtItsTime_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<double>("picture");  // the source's time shown; -1: black
    QTest::newRow("start") << 0.0 << -1.0;
    QTest::newRow("past the black start") << 1.2 << 1.2;
    // Frames are 0.04 s apart, so 0.7 falls between 0.68 and 0.72 and the later one is expected.
    // Key frames come at most 25 frames apart, so this frame has to be decoded from an earlier
    // one.
    QTest::newRow("between key frames") << 0.7 << 0.72;
    // Two seconds at 25 frames a second make 50 frames, the last at 49 * 0.04 = 1.96. A time past
    // the end must give that one, not a failure.
    QTest::newRow("after the end") << 5.0 << 1.96;
}

void TestProbe::thumbnailIsThePictureAtItsTime()
{
    QFETCH(double, seconds);
    QFETCH(double, picture);
    AVFileMediaInfo info;
    QImage thumbnail;
    bool valid = false;
    QVERIFY(QFFPreviewWrapper::GetFileInfoAndThumbnail(path("blackstart.mp4"), &info, QSize(160, 120), thumbnail, valid,
                                                       seconds));
    QVERIFY(valid);
    QCOMPARE(thumbnail.size(), QSize(160, 120));
    // A black frame has no picture area to find. The size and the flag were checked above, so a
    // missing thumbnail can't pass as black.
    if (picture < 0) {
        QCOMPARE(mediacheck::pictureArea(thumbnail), QRect());
        return;
    }
    QString error;
    const QImage reference = mediacheck::frameAt(path("blackstart.mp4"), picture, "scale=160:120", &error);
    QVERIFY2(!reference.isNull(), qPrintable(error));
    const double psnr = mediacheck::psnr(thumbnail, reference);
    // A limit on similarity instead of equality, since the two pictures are decoded and scaled by
    // separate paths and may differ slightly.
    QVERIFY2(psnr > 30, qPrintable(QString::number(psnr)));
}

void TestProbe::refusesWhatIsNoMedia_data()
{
    QTest::addColumn<QString>("source");
    QTest::newRow("missing file") << path("none.mp4");
    QTest::newRow("damaged file") << path("damaged.mp4");
    QTest::newRow("text file") << path("notes.txt");
    QTest::newRow("video stream of size 0") << path("nosize.h264");
    // The disc rows point at the temporary folder, into which no test writes a disc structure.
    QTest::newRow("DVD title") << QStringLiteral("udvd:%1/1").arg(m_dir.path());
    QTest::newRow("Blu-ray playlist") << QStringLiteral("ubd:%1/00001").arg(m_dir.path());
    QTest::newRow("Blu-ray stream file") << QStringLiteral("UBF:%1/00012").arg(m_dir.path());
    QTest::newRow("name longer than the record's field") << path(QString(600, QLatin1Char('a')) + ".mp4");
    QTest::newRow("network address") << QStringLiteral("http://127.0.0.1:9/clip.mp4");
}

void TestProbe::refusesWhatIsNoMedia()
{
    QFETCH(QString, source);
    {
        // Runs again for each row. The block closes the files at its end, which flushes what was
        // written before the probe opens them.
        QFile original(path("clip.mp4"));
        QVERIFY(original.open(QIODevice::ReadOnly));
        QByteArray bytes = original.readAll();
        // The header survives, the media data is noise.
        for (qsizetype i = 64; i < bytes.size(); i += 3)
            bytes[i] = char(i * 7);
        QFile damaged(path("damaged.mp4"));
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write(bytes.left(bytes.size() / 3));
        QFile notes(path("notes.txt"));
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("not media at all\n");
        // An H.264 stream of delimiters and no picture: the demuxer gives it a size of 0 x 0.
        QFile noSize(path("nosize.h264"));
        QVERIFY(noSize.open(QIODevice::WriteOnly));
        for (int i = 0; i < 200; ++i)
            noSize.write(QByteArray::fromHex("0000000109f0000000010605010080"));
    }
    AVFileMediaInfo info;
    // Stale values on purpose: a refused source must still reset the record and the flag, so that
    // a caller can't take an earlier result for this one.
    info.duration = 99;
    QImage picture;
    bool valid = true;
    QVERIFY(!QFFPreviewWrapper::GetFileInfoAndThumbnail(source, &info, QSize(160, 120), picture, valid));
    QVERIFY(!valid);
    QCOMPARE(info.duration, 0.0);
    QCOMPARE(info.videoCount + info.audioCount, 0);
    QString reason;
    // Asks again through the call that also hands back a reason, which must not be empty for any
    // of the rows.
    QVERIFY(!QFFPreviewWrapper::GetFileInfoInternal(source, &info, &reason));
    QVERIFY(!reason.isEmpty());
}

void TestProbe::pathsMustFitTheRecordsNameField()
{
    // Real files whose "ufile:" names take 511 bytes (the field's room) and 512.
    const auto longPath = [this](int nameBytes) {
        QString folder = m_dir.path();
        // Length left for the folder: 6 bytes go to "ufile:" and 6 to "/t.wav", so 511 leaves 499.
        // Characters equal bytes only while the path is plain ASCII, which the byte count below
        // confirms for the shorter file.
        const int room = nameBytes - 6 - int(QStringLiteral("/t.wav").size());
        // Adds folders of 100 characters, as a single name of the full length would break the file
        // system's limit. The strict comparison leaves at least one character for the slash of the
        // last folder, which takes up the exact remainder.
        while (folder.size() + 101 < room)
            folder += QLatin1Char('/') + QString(100, QLatin1Char('d'));
        folder += QLatin1Char('/') + QString(room - folder.size() - 1, QLatin1Char('e'));
        QDir().mkpath(folder);
        const QString file = folder + QStringLiteral("/t.wav");
        QFile::copy(path("tone.wav"), file);
        return file;
    };
    const QString fits = longPath(511);
    const QString tooLong = longPath(512);
    QCOMPARE(("ufile:" + fits).toUtf8().size(), 511);
    QVERIFY(QFile::exists(fits) && QFile::exists(tooLong));
    AVFileMediaInfo info;
    QVERIFY(QFFPreviewWrapper::GetFileInfo(fits, &info));
    // The plain path has only 506 bytes and is refused all the same: the prefix counts towards the
    // limit even when the caller leaves it out.
    QVERIFY(!QFFPreviewWrapper::GetFileInfo(tooLong, &info));
    QString reason;
    QVERIFY(!QFFPreviewWrapper::GetFileInfoInternal("ufile:" + tooLong, &info, &reason));
    QVERIFY(reason.contains(QStringLiteral("longer")));
}

void TestProbe::memorySourcesResolveOnlyRegisteredHandles()
{
    QFile file(path("clip.mp4"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const quint64 handle = CodeclineMemorySource::registerBuffer(bytes);
    const QString name = CodeclineMemorySource::sourceName(handle, QStringLiteral("mp4"));
    QCOMPARE(name, QStringLiteral("mem:%1/%2.mp4").arg(handle).arg(bytes.size()));

    AVFileMediaInfo info;
    QImage picture;
    bool valid = false;
    QVERIFY(QFFPreviewWrapper::GetFileInfoAndThumbnail(name, &info, QSize(160, 120), picture, valid));
    QVERIFY(valid);
    QCOMPARE(info.video[0].width, 320);
    // The size and suffix are optional; the handle alone finds the buffer.
    QVERIFY(QFFPreviewWrapper::GetFileInfo(QStringLiteral("mem:%1").arg(handle), &info));

    // The application's old form carried an address; such a number is no handle.
    const QString addressLike = QStringLiteral("mem:%1/%2.mp4").arg(quintptr(bytes.constData())).arg(bytes.size());
    QVERIFY(!QFFPreviewWrapper::GetFileInfo(addressLike, &info));
    // A size that is given must match the registered one, so one byte too many is refused despite
    // the valid handle.
    QVERIFY(!QFFPreviewWrapper::GetFileInfo(QStringLiteral("mem:%1/%2.mp4").arg(handle).arg(bytes.size() + 1), &info));
    QVERIFY(!QFFPreviewWrapper::GetFileInfo(QStringLiteral("mem:%1").arg(handle + 1000), &info));
    QVERIFY(!QFFPreviewWrapper::GetFileInfo(QStringLiteral("mem:zero"), &info));

    QVERIFY(CodeclineMemorySource::releaseBuffer(handle));
    // Only the first release succeeds, and from then on the name that worked above no longer
    // resolves.
    QVERIFY(!CodeclineMemorySource::releaseBuffer(handle));
    QVERIFY(!QFFPreviewWrapper::GetFileInfo(name, &info));
}

void TestProbe::probesRunSideBySideOnWorkerThreads()
{
    // damaged.mp4 comes from an earlier test. When this test runs alone the file is missing, which
    // is refused just the same.
    const QStringList files = {path("clip.mp4"),  path("clip.avi"),  path("tone.mp3"),
                               path("tone.flac"), path("photo.jpg"), path("damaged.mp4")};
    QStringList sources;
    for (int i = 0; i < 8; ++i)
        sources += files;
    const QList<int> found = QtConcurrent::blockingMapped(sources, [](const QString& source) {
        AVFileMediaInfo info;
        QImage picture;
        bool valid = false;
        if (!QFFPreviewWrapper::GetFileInfoAndThumbnail(source, &info, QSize(160, 120), picture, valid))
            return -1;
        // Packs the result into one number: clip.mp4 with one video, one audio and a thumbnail
        // gives 111, a sound file 10, the photo 101. A refusal is -1.
        return info.videoCount * 100 + info.audioCount * 10 + (valid ? 1 : 0);
    });
    // blockingMapped keeps the order of its input, so the 48 results are compared in 8 slices of
    // 6.
    for (int i = 0; i < sources.size(); i += files.size())
        QCOMPARE(found.mid(i, files.size()), QList<int>({111, 111, 10, 10, 101, -1}));
}

// FFmpeg's complaints about a damaged file reach the terminal only through
// the engine's logging category, when someone turns it on.
void TestProbe::ffmpegSpeaksOnlyWhenAskedTo()
{
    {
        QFile original(path("clip.mp4"));
        QVERIFY(original.open(QIODevice::ReadOnly));
        QFile cut(path("cut.mp4"));
        QVERIFY(cut.open(QIODevice::WriteOnly));
        cut.write(original.readAll().chopped(original.size() / 2));
    }
    const auto probeCut = [this] {
        AVFileMediaInfo info;
        QImage picture;
        bool valid = false;
        // The result is dropped, since only the messages matter here. 1.5 s lies past the middle
        // of the 2 s clip, of which the file keeps the first half of the bytes.
        QFFPreviewWrapper::GetFileInfoAndThumbnail(path("cut.mp4"), &info, QSize(160, 120), picture, valid, 1.5);
    };

    QTemporaryFile terminal;
    QVERIFY(terminal.open());
    // Empties the buffer first, so that earlier text doesn't land in the temporary file. The flush
    // after the probe does the reverse and brings its text in before stderr is restored.
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    dup2(terminal.handle(), STDERR_FILENO);
    probeCut();
    std::fflush(stderr);
    // Restored before any check: a failing QVERIFY returns at once and would leave stderr pointing
    // at the file.
    dup2(saved, STDERR_FILENO);
    close(saved);
    QFile written(terminal.fileName());
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), QByteArray());

    // Static because a message handler is a plain function pointer, so the lambda can't capture a
    // local.
    static QStringList heard;
    heard.clear();
    QLoggingCategory::setFilterRules(QStringLiteral("codecline.ffmpeg*=true"));
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& text) {
            if (QByteArray(context.category) == "codecline.ffmpeg")
                heard << text;
        });
    probeCut();
    // Handler and rules are put back before the check, so a failure doesn't carry them into later
    // tests.
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
    QVERIFY(!heard.isEmpty());
}

// The outcome depends on the machine: where either query finds a device, this test fails.
void TestProbe::accelerationNeedsADeviceFFmpegOpens()
{
    // The project's machines have no graphics card FFmpeg could open.
    QVERIFY(!Codecline::isCUDASystemSupported());
    QVERIFY(!Codecline::isATISystemSupported());
}

// Needs no display: QImage works without a GUI application.
QTEST_GUILESS_MAIN(TestProbe)
#include "test_probe.moc"
