// The picture as it is meant to be shown: turned as its display matrix says
// and fitted by its display aspect, alike in the probe, the thumbnail, the
// player and the converter. Every picture the engine gives is compared with
// the ffmpeg program's picture of the same source.

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>

#include "inputrecord.h"
#include "mediacheck.h"
#include "qffconverterwrapper.h"
#include "qffpreviewwrapper.h"

namespace {

// A picture letterboxed into `frame`: the filters of the ffmpeg program's reference.
QString letterbox(QSize picture, QSize frame)
{
    // Scales first, then centres the result on the frame with bars around it: 136 x 240 in 240 x
    // 240 starts at x = (240 - 136) / 2 = 52. setsar=1 marks the pixels as square, as the picture
    // size already takes their shape into account.
    return QStringLiteral("scale=%1:%2,setsar=1,pad=%3:%4:(ow-iw)/2:(oh-ih)/2")
        .arg(picture.width())
        .arg(picture.height())
        .arg(frame.width())
        .arg(frame.height());
}

// The area goes into the failure text so that a wrong shape or place can be told from mere loss of
// quality.
QString describe(double psnr, const QRect& area)
{
    return QStringLiteral("%1 dB, picture %2x%3 at %4,%5")
        .arg(psnr)
        .arg(area.width())
        .arg(area.height())
        .arg(area.x())
        .arg(area.y());
}

// Converts to H.264 in MP4, letterboxed into `frame` (empty: the source's size).
bool convert(const QString& source, const QString& target, QSize frame, QString* error)
{
    CIInput input = inputFor(source, ZoomLetterbox, false);
    COOutput output;
    setText(output.outputName, "ufile:" + target.toUtf8());
    setText(output.formatName, "mp4");
    setText(output.videoCodec, "libx264");
    // A default QSize is -1 x -1, and these values reach the engine when the caller leaves the
    // frame open.
    output.width = frame.width();
    output.height = frame.height();
    // A low CRF keeps the encoder's losses small, so the comparison with the reference mostly
    // measures geometry.
    setText(output.extraOptions, "-crf 16");

    QFFConverterWrapper engine;
    // Attached before Start, so that the stop signal cannot be missed.
    QSignalSpy stopped(&engine, &QFFConverterWrapper::convertStopped);
    QStringList log;
    QObject::connect(&engine, &QFFConverterWrapper::gotOutputLog, [&](const QString& line) { log << line; });
    // The steps run in this order and the first failure ends them. The signal's arguments are read
    // last, because the spy's list is empty until the wait has succeeded. Both flags must be false
    // for a normal end.
    if (!engine.Init(QString(), false, QSize(), 2) || !engine.AddTask(&output, &input) || !engine.Start()
        || !stopped.wait(30000) || stopped.first() != QVariantList {false, false}) {
        *error = engine.lastError() + QLatin1Char('\n') + log.join(QLatin1Char('\n'));
        return false;
    }
    return true;
}

}  // namespace

// The probe, the player and the converter are tested with one table of sources and sizes, so they
// cannot drift apart without a failure. A fourth test covers output without a frame size of its
// own.
class TestPicture : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void probeAndThumbnailShowThePicture_data();
    void probeAndThumbnailShowThePicture();
    void playerShowsThePicture_data();
    void playerShowsThePicture();
    void converterWritesThePicture_data();
    void converterWritesThePicture();
    void sourceSizeKeepsTheDisplayAspect_data();
    void sourceSizeKeepsTheDisplayAspect();

private:
    // Not a slot, so Qt Test does not take it for a test; the _data slots call it.
    void addRows();
    QString path(const QString& name) const { return m_dir.filePath(name); }
    // Holds the generated sources and the converted files, and removes them when the test object
    // is destroyed.
    QTemporaryDir m_dir;
};

void TestPicture::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QString error;
    // A landscape picture a phone held upright stores with a display matrix.
    QVERIFY2(mediacheck::ffmpeg({"-f", "lavfi", "-i", "testsrc2=s=320x180:r=25:d=1", "-c:v", "libx264", "-g", "5",
                                 path("landscape.mp4")},
                                &error),
             qPrintable(error));
    // A DVD's 16:9 picture in 720 x 480 pixels, and a 640 x 480 picture of
    // the same wide pixels.
    QVERIFY2(mediacheck::ffmpeg({"-f", "lavfi", "-i", "testsrc2=s=720x480:r=25:d=1,setsar=32/27", "-c:v", "mpeg2video",
                                 "-q:v", "2", "-f", "vob", path("dvd.mpg")},
                                &error),
             qPrintable(error));
    // With pixels of 32:27, 720 x 480 shows as 1.5 x 32 / 27 = 16:9, but 640 x 480 as 1.58, a
    // shape that is neither 4:3 nor 16:9.
    QVERIFY2(mediacheck::ffmpeg({"-f", "lavfi", "-i", "testsrc2=s=640x480:r=25:d=1,setsar=32/27", "-c:v", "libx264",
                                 path("wide-pixels.mp4")},
                                &error),
             qPrintable(error));
    // The turned files are stream copies of landscape.mp4, so that file must exist first. The
    // coded pictures stay 320 x 180; only the rotation in the metadata differs.
    for (const char* turn : {"90", "180", "270"})
        QVERIFY2(
            mediacheck::ffmpeg({"-i", path("landscape.mp4"), "-c", "copy", "-metadata:s:v:0",
                                QStringLiteral("rotate=%1").arg(turn), path(QStringLiteral("turn%1.mp4").arg(turn))},
                               &error),
            qPrintable(error));
}

// Each source with the size in pixels it is shown at and its display
// aspect, and its picture letterboxed into a 160 x 120 box and into a
// 240 x 240 frame.
void TestPicture::addRows()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QSize>("shown");
    QTest::addColumn<double>("aspect");
    QTest::addColumn<QSize>("inBox");
    QTest::addColumn<QSize>("inSquare");

    // A quarter turn swaps the sides. In the box the width is 120 x 180 / 320 = 67.5, cut to 67;
    // in the square frame it is 240 x 180 / 320 = 135, brought to the even 136.
    QTest::newRow("matrix turned 90") << "turn90.mp4" << QSize(180, 320) << 180.0 / 320 << QSize(67, 120)
                                      << QSize(136, 240);
    QTest::newRow("matrix turned 180") << "turn180.mp4" << QSize(320, 180) << 320.0 / 180 << QSize(160, 90)
                                       << QSize(240, 136);
    QTest::newRow("matrix turned 270") << "turn270.mp4" << QSize(180, 320) << 180.0 / 320 << QSize(67, 120)
                                       << QSize(136, 240);
    // The shown size stays in stored pixels while the aspect carries their shape. The fitted sizes
    // follow the aspect: 160 / (16 / 9) = 90, where 720 : 480 alone would give 107.
    QTest::newRow("DVD 16:9") << "dvd.mpg" << QSize(720, 480) << 16.0 / 9 << QSize(160, 90) << QSize(240, 136);
    QTest::newRow("pixels 32:27") << "wide-pixels.mp4" << QSize(640, 480) << 640.0 * 32 / (480 * 27) << QSize(160, 101)
                                  << QSize(240, 152);
}

void TestPicture::probeAndThumbnailShowThePicture_data()
{
    addRows();
}

void TestPicture::probeAndThumbnailShowThePicture()
{
    QFETCH(QString, source);
    QFETCH(QSize, shown);
    QFETCH(double, aspect);
    QFETCH(QSize, inBox);

    AVFileMediaInfo info;
    QImage thumbnail;
    bool valid = false;
    QVERIFY(QFFPreviewWrapper::GetFileInfoAndThumbnail(path(source), &info, QSize(160, 120), thumbnail, valid));
    QCOMPARE(QSize(info.video[0].width, info.video[0].height), shown);
    // Compared as a quotient, so the probe is free in how it writes the fraction; QCOMPARE allows
    // for rounding between doubles.
    QCOMPARE(double(info.video[0].aspectNum) / info.video[0].aspectDen, aspect);
    QVERIFY(valid);
    QCOMPARE(thumbnail.size(), inBox);
    QString error;
    // The thumbnail is the fitted picture without bars, so the reference is only scaled to that
    // size and not padded.
    const QImage reference = mediacheck::frameAt(
        path(source), 0, QStringLiteral("scale=%1:%2").arg(inBox.width()).arg(inBox.height()), &error);
    QVERIFY2(!reference.isNull(), qPrintable(error));
    const double psnr = mediacheck::psnr(thumbnail, reference);
    QVERIFY2(psnr > 25, qPrintable(QString::number(psnr)));
}

void TestPicture::playerShowsThePicture_data()
{
    addRows();
}

void TestPicture::playerShowsThePicture()
{
    QFETCH(QString, source);
    QFETCH(QSize, inSquare);

    const QSize view(240, 240);
    const CIInput input = inputFor(path(source), ZoomLetterbox, false);
    QFFPreviewWrapper player;
    // The middle picture, with its time.
    QImage shownPicture;
    // Negative means that no picture has been taken yet. The handler keeps the first one from 0.4
    // s on, together with its real time, so that ffmpeg can be asked for the same moment.
    double shownAt = -1;
    connect(&player, &QFFPreviewWrapper::gotOutputRender, this, [&](double seconds) {
        if (shownAt < 0 && seconds >= 0.4) {
            player.retrieveOutputRender(shownPicture);
            shownAt = seconds;
        }
    });
    QSignalSpy stopped(&player, &QFFPreviewWrapper::previewStopped);
    QVERIFY(player.Init(true, QSize(), view, QSize(), true, &input));
    QVERIFY(player.Play());
    QVERIFY(stopped.wait(10000));
    // If no picture was taken this fails on the empty image, before the time of -1 could reach
    // ffmpeg.
    QCOMPARE(shownPicture.size(), view);
    QString error;
    const QImage reference = mediacheck::frameAt(path(source), shownAt, letterbox(inSquare, view), &error);
    QVERIFY2(!reference.isNull(), qPrintable(error));
    const double psnr = mediacheck::psnr(shownPicture, reference);
    QVERIFY2(psnr > 25, qPrintable(describe(psnr, mediacheck::pictureArea(shownPicture))));
}

void TestPicture::converterWritesThePicture_data()
{
    addRows();
}

void TestPicture::converterWritesThePicture()
{
    QFETCH(QString, source);
    QFETCH(QSize, inSquare);

    const QSize frame(240, 240);
    // Each row writes to a file named after itself, so no row reads another's output.
    const QString target = path(QString(QTest::currentDataTag()).replace(' ', '-') + ".mp4");
    QString error;
    QVERIFY2(convert(path(source), target, frame, &error), qPrintable(error));

    // Upright pixels: a player that ignores display matrices shows it right too.
    const mediacheck::Probe probe = mediacheck::probe(target);
    const QJsonObject video = probe.stream("video");
    QCOMPARE(QSize(video.value("width").toInt(), video.value("height").toInt()), frame);
    // The turn must be in the pixels themselves and no longer in the metadata, or it would be
    // applied twice.
    QCOMPARE(mediacheck::rotation(video), 0);
    // Both pictures are taken at 0.4 s, because the test pattern moves and another moment would
    // differ.
    const QImage written = mediacheck::frameAt(target, 0.4, QString(), &error);
    QVERIFY2(!written.isNull(), qPrintable(error));
    const QImage reference = mediacheck::frameAt(path(source), 0.4, letterbox(inSquare, frame), &error);
    QVERIFY2(!reference.isNull(), qPrintable(error));
    const double psnr = mediacheck::psnr(written, reference);
    QVERIFY2(psnr > 25, qPrintable(describe(psnr, mediacheck::pictureArea(written))));
}

void TestPicture::sourceSizeKeepsTheDisplayAspect_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("aspect");
    // The 720 x 480 pixels alone would be 3:2; a display aspect of 16:9 in the output shows that
    // the pixel shape was written too.
    QTest::newRow("DVD 16:9") << "dvd.mpg" << QSize(720, 480) << "16:9";
    // After the turn 180:320 reduces to 9:16 with square pixels.
    QTest::newRow("matrix turned 90") << "turn90.mp4" << QSize(180, 320) << "9:16";
}

// Without a frame size of its own the output takes the source's pixels, and
// with them their shape.
void TestPicture::sourceSizeKeepsTheDisplayAspect()
{
    QFETCH(QString, source);
    QFETCH(QSize, size);
    QFETCH(QString, aspect);
    const QString target = path("own-" + source + ".mp4");
    QString error;
    QVERIFY2(convert(path(source), target, QSize(), &error), qPrintable(error));
    const QJsonObject video = mediacheck::probe(target).stream("video");
    QCOMPARE(QSize(video.value("width").toInt(), video.value("height").toInt()), size);
    QCOMPARE(video.value("display_aspect_ratio").toString(), aspect);
}

QTEST_GUILESS_MAIN(TestPicture)
#include "test_picture.moc"
