/*
 * Checks the decisions about whether a media file can go to a device as it is, needs converting or
 * cannot be used. initTestCase writes sample files once into a temporary folder, and later slots
 * reach them by name through file(). The _data slots supply rows that pair a model code, a file or
 * an output profile with a device family and the expected answer. The profile tests need no media
 * file: they fill a ProfileCheckInfo by hand and pass it to profileValidForFamily.
 */
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include "audiofixture.h"
#include "convertcheck.h"
#include "mediagen.h"

extern "C" {
#include <libavutil/log.h>
}

#include <cstring>

class ConvertCheckTest : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object, so the files stay for all slots and are deleted at the
    // end.
    QTemporaryDir dir;
    QString file(const QString& name) const { return dir.filePath(name); }

private slots:
    // Qt Test runs this slot first and skips the tests if it fails, so they can rely on the files
    // made here.
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        QString error;
        const mediagen::Tags tags;
        QVERIFY2(mediagen::writeTone(file("tone.m4a"), 1500, 440, tags, &error), qPrintable(error));
        QVERIFY2(mediagen::writeTone(file("tone.wav"), 800, 440, tags, &error), qPrintable(error));
        QVERIFY2(mediagen::writeTone(file("tone.aac"), 800, 440, tags, &error), qPrintable(error));
        // The MP3 encoder is optional in FFmpeg. needConvert makes the same check and skips the
        // row that needs this file.
        if (mediagen::hasMp3Encoder())
            QVERIFY2(mediagen::writeTone(file("tone.mp3"), 1500, 440, tags, &error), qPrintable(error));
        QVERIFY2(writeCodecTone(file("tone.flac"), "flac", "flac", 800, 2, &error), qPrintable(error));
        // Six channels, for the 5.1 row. The suffix matches that of tone.m4a, so the name cannot
        // explain the different answer.
        QVERIFY2(writeCodecTone(file("surround.m4a"), "aac", "ipod", 800, 6, &error), qPrintable(error));
        QVERIFY2(mediagen::writeVideo(file("small.mp4"), 2000, QSize(320, 240), 15, tags, &error), qPrintable(error));
        QVERIFY2(mediagen::writeVideo(file("hd.m4v"), 1000, QSize(1280, 720), 15, tags, &error), qPrintable(error));
        // Video content under an audio name, to show whether the content or the suffix decides.
        QVERIFY(QFile::copy(file("small.mp4"), file("video-named.mp3")));
        QImage photo(32, 24, QImage::Format_RGB32);
        photo.fill(Qt::darkCyan);
        QVERIFY(photo.save(file("photo.jpg")));
        QFile garbage(file("garbage.mp3"));
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        // A fixed pattern, so each run gets the same bytes. The values stop at 250, so 0xFF, which
        // starts an MPEG audio frame, never occurs and no stretch can pass for MP3.
        for (int i = 0; i < 40000; ++i)
            garbage.putChar(char((i * 7919 + 13) % 251));
        // Closing flushes the data, which needConvert later copies and reads through other
        // handles.
        garbage.close();
        QFile pdf(file("book.pdf"));
        QVERIFY(pdf.open(QIODevice::WriteOnly));
        // Starts with the %PDF- signature, which fake.pdf below lacks; that pair tests content
        // against suffix.
        pdf.write("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj <<>> endobj\ntrailer <<>>\n%%EOF\n");
        pdf.close();
        QFile fakePdf(file("fake.pdf"));
        QVERIFY(fakePdf.open(QIODevice::WriteOnly));
        fakePdf.write("not a document");
        fakePdf.close();
    }

    void familiesOfModelCodes_data()
    {
        QTest::addColumn<int>("modelCode");
        // The families are cast to int in the rows because QFETCH must name exactly the type the
        // column was declared with.
        QTest::addColumn<int>("family");
        QTest::newRow("nano 2G") << 13 << int(FamilyAudioPhoto);
        QTest::newRow("shuffle 4G") << 22 << int(FamilyShuffle);
        QTest::newRow("iPod video") << 16 << int(FamilyIPodVideo);
        QTest::newRow("classic") << 18 << int(FamilyClassicNanoVideo);
        QTest::newRow("nano 3G") << 14 << int(FamilyClassicNanoVideo);
        QTest::newRow("iPhone 3GS") << 25 << int(FamilyIOSEarly);
        QTest::newRow("iPhone 4") << 26 << int(FamilyIOSHD);
        QTest::newRow("iPhone 5") << 40 << int(FamilyIOSFullHD);
        // No device and a code without an entry have to end in the same family.
        QTest::newRow("no device") << -1 << int(FamilyUnknown);
        QTest::newRow("not in the table") << 6 << int(FamilyUnknown);
    }

    void familiesOfModelCodes()
    {
        QFETCH(int, modelCode);
        QFETCH(int, family);
        QCOMPARE(deviceFamilyForModel(modelCode), family);
    }

    void needConvert_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("family");
        // Holds one of the NeedConvert values. Unsupported is a different answer from Yes: it is
        // expected where converting would not help, such as video on a shuffle.
        QTest::addColumn<int>("expected");
        QTest::newRow("AAC m4a on iPod video: as is") << "tone.m4a" << int(FamilyIPodVideo) << int(NeedConvertNo);
        QTest::newRow("AAC m4a on shuffle: as is") << "tone.m4a" << int(FamilyShuffle) << int(NeedConvertNo);
        QTest::newRow("MP3 on nano 2G: as is") << "tone.mp3" << int(FamilyAudioPhoto) << int(NeedConvertNo);
        QTest::newRow("WAV on classic: as is") << "tone.wav" << int(FamilyClassicNanoVideo) << int(NeedConvertNo);
        QTest::newRow("FLAC on iPod video: convert") << "tone.flac" << int(FamilyIPodVideo) << int(NeedConvertYes);
        // The suffix is the difference to look at here: tone.m4a is accepted as it is, while the
        // bare stream is to be converted.
        QTest::newRow("raw AAC stream: convert") << "tone.aac" << int(FamilyIOSHD) << int(NeedConvertYes);
        QTest::newRow("5.1 AAC: convert") << "surround.m4a" << int(FamilyIOSFullHD) << int(NeedConvertYes);
        QTest::newRow("320x240 H.264 on iPod video: as is")
            << "small.mp4" << int(FamilyIPodVideo) << int(NeedConvertNo);
        QTest::newRow("320x240 H.264 on iPhone 3GS: as is") << "small.mp4" << int(FamilyIOSEarly) << int(NeedConvertNo);
        // The same file gets different answers by family: convert on FamilyIPodVideo and
        // FamilyIOSEarly, as is on FamilyIOSHD.
        QTest::newRow("1280x720 H.264 on iPod video: convert")
            << "hd.m4v" << int(FamilyIPodVideo) << int(NeedConvertYes);
        QTest::newRow("1280x720 H.264 on iPhone 3GS: convert")
            << "hd.m4v" << int(FamilyIOSEarly) << int(NeedConvertYes);
        QTest::newRow("1280x720 H.264 on iPhone 4: as is") << "hd.m4v" << int(FamilyIOSHD) << int(NeedConvertNo);
        QTest::newRow("video on nano 2G: not supported")
            << "small.mp4" << int(FamilyAudioPhoto) << int(NeedConvertUnsupported);
        QTest::newRow("video on shuffle: not supported")
            << "small.mp4" << int(FamilyShuffle) << int(NeedConvertUnsupported);
        // Expected to be converted rather than refused, since the content is readable even though
        // the name is wrong.
        QTest::newRow("MP4 named .mp3: convert") << "video-named.mp3" << int(FamilyIPodVideo) << int(NeedConvertYes);
        QTest::newRow("garbage: not supported") << "garbage.mp3" << int(FamilyIPodVideo) << int(NeedConvertUnsupported);
        QTest::newRow("missing file") << "nothing.mp3" << int(FamilyIPodVideo) << int(NeedConvertMissing);
        // The name "." resolves to the temporary folder itself, which exists but must be answered
        // like a missing file.
        QTest::newRow("folder") << "." << int(FamilyIPodVideo) << int(NeedConvertMissing);
        QTest::newRow("photo on nano 2G: as is") << "photo.jpg" << int(FamilyAudioPhoto) << int(NeedConvertNo);
        QTest::newRow("photo on shuffle: not supported")
            << "photo.jpg" << int(FamilyShuffle) << int(NeedConvertUnsupported);
        // This file is not made in initTestCase; needConvert copies it from garbage.mp3 when the
        // row runs.
        QTest::newRow("garbage named .jpg: not supported")
            << "garbage.jpg" << int(FamilyIOSHD) << int(NeedConvertUnsupported);
        QTest::newRow("PDF on iPhone 4: as is") << "book.pdf" << int(FamilyIOSHD) << int(NeedConvertNo);
        QTest::newRow("PDF on classic: not supported")
            << "book.pdf" << int(FamilyClassicNanoVideo) << int(NeedConvertUnsupported);
        QTest::newRow("text named .pdf: not supported")
            << "fake.pdf" << int(FamilyIOSHD) << int(NeedConvertUnsupported);
    }

    void needConvert()
    {
        QFETCH(QString, name);
        QFETCH(int, family);
        QFETCH(int, expected);
        // The "tone" prefix limits the skip to the row that needs an encoded MP3. The rows for
        // garbage.mp3, video-named.mp3 and nothing.mp3 still run without the encoder.
        if (name.endsWith(QLatin1String(".mp3")) && name.startsWith(QLatin1String("tone"))
            && !mediagen::hasMp3Encoder())
            QSKIP("no MP3 encoder in this FFmpeg build");
        // QFile::copy refuses to overwrite, so the copy is made only while the target does not
        // exist yet.
        if (name == QLatin1String("garbage.jpg") && !QFile::exists(file(name)))
            QVERIFY(QFile::copy(file("garbage.mp3"), file(name)));
        QCOMPARE(needConvertForFamily(file(name).toUtf8().constData(), family), expected);
    }

    void needConvertWithoutDevice()
    {
        // With neither path nor device, the missing path decides the answer.
        QCOMPARE(isneedconvert(nullptr, nullptr), int(NeedConvertMissing));
        // No device: the plainest iPod decides, which still plays AAC but no video.
        QCOMPARE(isneedconvert(file("tone.m4a").toUtf8().constData(), nullptr), int(NeedConvertNo));
        QCOMPARE(isneedconvert(file("small.mp4").toUtf8().constData(), nullptr), int(NeedConvertUnsupported));
        // 0 means refused, so a null profile has to be turned down without being read.
        QCOMPARE(isValidProfile(nullptr, nullptr), 0);
    }

    void profileCheck_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<int>("audioOnly");
        QTest::addColumn<QString>("videoCodec");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        // In thousandths of a frame per second: 29970 stands for 29.97 and 60000 for 60.
        QTest::addColumn<int>("frameRate");
        QTest::addColumn<QString>("audioCodec");
        // In bits per second, so 320 kbps is 320000.
        QTest::addColumn<int>("bitRate");
        QTest::addColumn<int>("sampleRate");
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("family");
        QTest::addColumn<int>("expected");
        QTest::newRow("iPod video H.264 640x480") << "mp4" << 0 << "libx264" << 640 << 480 << 29970 << "aac" << 128000
                                                  << 44100 << 2 << int(FamilyIPodVideo) << 1;
        QTest::newRow("MPEG-4 in m4v") << "m4v" << 0 << "mpeg4" << 320 << 240 << 25000 << "aac" << 128000 << 48000 << 2
                                       << int(FamilyClassicNanoVideo) << 1;
        // Zero sizes and rates and a frame rate of -1 mean that no value was chosen, and they must
        // not count as out of range.
        QTest::newRow("keeps the source size")
            << "mp4" << 0 << "h264" << 0 << 0 << -1 << "aac" << 0 << 0 << 0 << int(FamilyIPodVideo) << 1;
        // Differs from the next row only in the family, so the picture size limit has to come from
        // there.
        QTest::newRow("720p too big for iPod video") << "mp4" << 0 << "libx264" << 1280 << 720 << 29970 << "aac"
                                                     << 128000 << 44100 << 2 << int(FamilyIPodVideo) << 0;
        QTest::newRow("720p on iPhone 4") << "mp4" << 0 << "libx264" << 1280 << 720 << 29970 << "aac" << 128000 << 44100
                                          << 2 << int(FamilyIOSHD) << 1;
        QTest::newRow("60 fps") << "mp4" << 0 << "libx264" << 640 << 480 << 60000 << "aac" << 128000 << 44100 << 2
                                << int(FamilyIPodVideo) << 0;
        // 256000 is too much beside video, yet the audio-only row for nano below accepts the same
        // rate. The limit therefore depends on audioOnly.
        QTest::newRow("video sound too rich") << "mp4" << 0 << "libx264" << 640 << 480 << 29970 << "aac" << 256000
                                              << 44100 << 2 << int(FamilyIPodVideo) << 0;
        QTest::newRow("AVI container") << "avi" << 0 << "mpeg4" << 320 << 240 << 25000 << "libmp3lame" << 128000
                                       << 44100 << 2 << int(FamilyIPodVideo) << 0;
        QTest::newRow("video for nano 2G") << "mp4" << 0 << "libx264" << 320 << 240 << 25000 << "aac" << 128000 << 44100
                                           << 2 << int(FamilyAudioPhoto) << 0;
        QTest::newRow("MP3 320 kbps") << "mp3" << 1 << "" << 0 << 0 << 0 << "libmp3lame" << 320000 << 44100 << 2
                                      << int(FamilyShuffle) << 1;
        QTest::newRow("AAC audio for nano")
            << "m4a" << 1 << "" << 0 << 0 << 0 << "aac" << 256000 << 48000 << 2 << int(FamilyAudioPhoto) << 1;
        QTest::newRow("Apple Lossless for shuffle")
            << "m4a" << 1 << "" << 0 << 0 << 0 << "alac" << 0 << 44100 << 2 << int(FamilyShuffle) << 0;
        QTest::newRow("5.1 sound") << "m4a" << 1 << "" << 0 << 0 << 0 << "aac" << 256000 << 48000 << 6
                                   << int(FamilyIOSFullHD) << 0;
        // The AAC row for nano passes at 48000, so here the sample rate alone has to cause the
        // refusal.
        QTest::newRow("96 kHz") << "m4a" << 1 << "" << 0 << 0 << 0 << "aac" << 256000 << 96000 << 2
                                << int(FamilyIOSFullHD) << 0;
        QTest::newRow("FLAC output") << "flac" << 1 << "" << 0 << 0 << 0 << "flac" << 0 << 44100 << 2
                                     << int(FamilyIOSFullHD) << 0;
        // Covers two things at once: the suffix is compared without regard to case, and the codec
        // may be called "mp3" as well as "libmp3lame".
        QTest::newRow("upper-case suffix")
            << "MP3" << 1 << "" << 0 << 0 << 0 << "mp3" << 192000 << 44100 << 2 << int(FamilyAudioMono) << 1;
    }

    void profileCheck()
    {
        QFETCH(QString, suffix);
        QFETCH(int, audioOnly);
        QFETCH(QString, videoCodec);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, frameRate);
        QFETCH(QString, audioCodec);
        QFETCH(int, bitRate);
        QFETCH(int, sampleRate);
        QFETCH(int, channels);
        QFETCH(int, family);
        QFETCH(int, expected);
        ProfileCheckInfo info;
        // Clears the whole record first, so a field this test does not set holds zero and not
        // leftovers from the stack.
        std::memset(&info, 0, sizeof info);
        // qstrncpy cuts a text that is too long and still terminates it, so these rows cannot
        // produce an unterminated field.
        qstrncpy(info.suffix, suffix.toUtf8().constData(), sizeof info.suffix);
        info.audioOnly = audioOnly;
        qstrncpy(info.videoCodec, videoCodec.toUtf8().constData(), sizeof info.videoCodec);
        info.width = width;
        info.height = height;
        // The field names do not tell their meaning: videoParam takes the frame rate, audioParam1
        // the bit rate and audioParam2 the sample rate.
        info.videoParam = frameRate;
        qstrncpy(info.audioCodec, audioCodec.toUtf8().constData(), sizeof info.audioCodec);
        info.audioParam1 = bitRate;
        info.audioParam2 = sampleRate;
        info.channels = channels;
        QCOMPARE(profileValidForFamily(&info, family), expected);
    }

    void profileTextsNeedNoTerminator()
    {
        // The record comes from another thread's stack; texts filled to the last byte must not be read past.
        ProfileCheckInfo info;
        // Leaves no zero byte in the record, so a reader that looks for a terminator would run out
        // of the field. The numbers are overwritten too and become 0x78787878.
        std::memset(&info, 'x', sizeof info);
        // Ordinary values again for these two, so the check takes the audio-only path with a plain
        // channel count and still has to refuse a suffix made of x.
        info.audioOnly = 1;
        info.channels = 2;
        QCOMPARE(profileValidForFamily(&info, FamilyIPodVideo), 0);
    }
};

int main(int argc, char** argv)
{
    av_log_set_level(AV_LOG_ERROR);  // the encoders' chatter hides test output
    // Created before the test object and therefore destroyed after it, so Qt is up for the whole
    // run.
    QGuiApplication app(argc, argv);
    ConvertCheckTest test;
    // Returns the number of failed tests, which makes the exit code nonzero when something fails.
    return QTest::qExec(&test, argc, argv);
}
#include "test_convertcheck.moc"
