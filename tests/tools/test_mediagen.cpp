// Media made by mediagen is probed back with libavformat: the codec, duration
// and tags must be what was asked for, and failures must leave nothing behind.

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

extern "C" {
#include <libavformat/avformat.h>
}

#include "mediagen.h"

namespace {

// What probe() could read from a file. ok stays false when the file cannot be opened or its
// streams cannot be analysed, and the other fields then keep their defaults.
struct Probe
{
    bool ok = false;
    double seconds = 0;
    QList<AVCodecID> codecs;  // ordinary streams
    bool attachedPicture = false;
    // Keys are lower-cased by probe(), so look them up in lower case whatever the container wrote.
    QHash<QString, QString> tags;
};

Probe probe(const QString& path)
{
    Probe result;
    AVFormatContext* format = nullptr;
    // On failure avformat_open_input() leaves no context behind, so there is nothing to close on
    // this early return.
    if (avformat_open_input(&format, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return result;
    if (avformat_find_stream_info(format, nullptr) >= 0) {
        result.ok = true;
        // The container duration counts in units of AV_TIME_BASE, a millionth of a second: 700000
        // becomes 0.7. An unknown duration is a negative value and is reported as 0.
        result.seconds = format->duration > 0 ? double(format->duration) / AV_TIME_BASE : 0;
        for (unsigned i = 0; i < format->nb_streams; ++i) {
            const AVStream* st = format->streams[i];
            // libavformat presents cover art as one more stream. Keeping it out of codecs lets a
            // song with a cover still compare equal to a list of one codec.
            if (st->disposition & AV_DISPOSITION_ATTACHED_PIC)
                result.attachedPicture = true;
            else
                result.codecs << st->codecpar->codec_id;
        }
        const AVDictionaryEntry* e = nullptr;
        // An empty key with AV_DICT_IGNORE_SUFFIX matches every entry, and passing the previous
        // entry continues after it. Only the container's own metadata is walked, not that of
        // single streams.
        while ((e = av_dict_get(format->metadata, "", e, AV_DICT_IGNORE_SUFFIX)))
            result.tags.insert(QString::fromUtf8(e->key).toLower(), QString::fromUtf8(e->value));
    }
    // Reached also when the stream analysis failed, because the context is open by then and has to
    // be released.
    avformat_close_input(&format);
    return result;
}

mediagen::Tags sampleTags()
{
    mediagen::Tags tags;
    // The letter outside ASCII makes the title check fail if text is not carried through as UTF-8.
    tags.title = QStringLiteral("Tide Line Ø");
    tags.artist = QStringLiteral("The Harbour Band");
    tags.album = QStringLiteral("Low Water");
    tags.genre = QStringLiteral("Jazz");
    tags.comment = QStringLiteral("made for tests");
    tags.year = 2021;
    tags.track = 3;
    QImage cover(64, 64, QImage::Format_RGB32);
    cover.fill(Qt::darkCyan);
    tags.cover = cover;
    return tags;
}

// Hidden files are listed too, so a temporary with a leading dot counts as a leftover.
QStringList leftovers(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

}  // namespace

class TestMediagen : public QObject
{
    Q_OBJECT

private slots:
    void tone_data();
    void tone();
    void video();
    void picture_data();
    void picture();
    void failuresLeaveNoFile_data();
    void failuresLeaveNoFile();
    void replacesExistingFile();

private:
    // Shared by tone(), video() and picture(), which use different file names. The tests that
    // count leftovers create a directory of their own, since files from other tests would spoil
    // the count.
    QTemporaryDir m_dir;
};

void TestMediagen::tone_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("codec");
    QTest::addColumn<bool>("hasTags");
    QTest::addColumn<bool>("hasCover");
    // The MP3 row exists only where an encoder is available; the remaining formats are expected in
    // every build.
    if (mediagen::hasMp3Encoder())
        QTest::newRow("mp3") << "song.mp3" << int(AV_CODEC_ID_MP3) << true << true;
    QTest::newRow("m4a") << "song.m4a" << int(AV_CODEC_ID_AAC) << true << true;
    QTest::newRow("m4b book") << "book.m4b" << int(AV_CODEC_ID_AAC) << true << true;
    QTest::newRow("m4r ringtone") << "ring.m4r" << int(AV_CODEC_ID_AAC) << true << true;
    QTest::newRow("wav") << "memo.wav" << int(AV_CODEC_ID_PCM_S16LE) << true << false;
    // With hasTags false the tag checks are skipped, but hasCover false is still compared, so a
    // cover turning up here would fail.
    QTest::newRow("adts") << "raw.aac" << int(AV_CODEC_ID_AAC) << false << false;
}

void TestMediagen::tone()
{
    QFETCH(QString, name);
    QFETCH(int, codec);
    QFETCH(bool, hasTags);
    QFETCH(bool, hasCover);
    const QString path = m_dir.filePath(name);
    QString error;
    // Every format is given the full set of tags and the cover, so a format that cannot store them
    // must still be written without error.
    QVERIFY2(mediagen::writeTone(path, 700, 523, sampleTags(), &error), qPrintable(error));
    const Probe p = probe(path);
    QVERIFY(p.ok);
    QCOMPARE(p.codecs, QList<AVCodecID> {AVCodecID(codec)});
    // Accepts 0.58 to 0.82 s for the 700 ms asked for, as encoders work in whole frames and may
    // pad the ends.
    QVERIFY2(qAbs(p.seconds - 0.7) < 0.12, qPrintable(QString::number(p.seconds)));
    QCOMPARE(p.attachedPicture, hasCover);
    if (hasTags) {
        QCOMPARE(p.tags.value("title"), QStringLiteral("Tide Line Ø"));
        QCOMPARE(p.tags.value("artist"), QStringLiteral("The Harbour Band"));
        QCOMPARE(p.tags.value("album"), QStringLiteral("Low Water"));
        QCOMPARE(p.tags.value("genre"), QStringLiteral("Jazz"));
        // Only the beginning is compared, which leaves room for a longer date or a track number
        // followed by a total.
        QVERIFY(p.tags.value("date").startsWith("2021"));
        QVERIFY(p.tags.value("track").startsWith("3"));
    }
}

void TestMediagen::video()
{
    const QString path = m_dir.filePath("clip.m4v");
    QString error;
    mediagen::Tags tags;
    tags.title = QStringLiteral("Harbour Clip");
    QVERIFY2(mediagen::writeVideo(path, 600, QSize(63, 47), 10, tags, &error), qPrintable(error));
    const Probe p = probe(path);
    QVERIFY(p.ok);
    // The expected codec depends on the encoders of the build: H.264 where present, otherwise
    // MPEG-4.
    const AVCodecID videoCodec = mediagen::hasH264Encoder() ? AV_CODEC_ID_H264 : AV_CODEC_ID_MPEG4;
    QVERIFY(p.codecs.contains(videoCodec));
    QVERIFY(p.codecs.contains(AV_CODEC_ID_AAC));
    QVERIFY2(qAbs(p.seconds - 0.6) < 0.15, qPrintable(QString::number(p.seconds)));
    QCOMPARE(p.tags.value("title"), QStringLiteral("Harbour Clip"));

    // Probe keeps no frame size, so the file is opened a second time to read it: 63x47 was asked
    // for and 64x48 must be stored.
    AVFormatContext* format = nullptr;
    QVERIFY(avformat_open_input(&format, QFile::encodeName(path).constData(), nullptr, nullptr) == 0);
    QVERIFY(avformat_find_stream_info(format, nullptr) >= 0);
    const int v = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    // A negative result is an error code and must not be used as a stream index.
    QVERIFY(v >= 0);
    // odd sizes are rounded up to the even size the encoder needs
    QCOMPARE(format->streams[v]->codecpar->width, 64);
    QCOMPARE(format->streams[v]->codecpar->height, 48);
    avformat_close_input(&format);
}

void TestMediagen::picture_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::newRow("png with text") << "a.png"
                                   << "Pier 4";
    QTest::newRow("jpeg plain") << "b.jpg" << QString();
}

void TestMediagen::picture()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    const QString path = m_dir.filePath(name);
    QString error;
    QVERIFY2(mediagen::writePicture(path, QSize(320, 240), QColor(200, 40, 40), text, &error), qPrintable(error));
    const QImage image(path);
    QCOMPARE(image.size(), QSize(320, 240));
    // Both rows expect the plain fill colour at this point, even the one with text. JPEG is lossy,
    // so each channel may be off by up to 11: red may lie between 189 and 211.
    const QColor sample = image.pixelColor(40, 120);
    QVERIFY(qAbs(sample.red() - 200) < 12 && qAbs(sample.green() - 40) < 12 && qAbs(sample.blue() - 40) < 12);
}

// The name column also selects the bad argument in failuresLeaveNoFile(): for a tone, .m4a means a
// duration of 0; for a video, .mp4 means a 4x4 frame. The other rows pass ordinary values, so the
// suffix or the missing folder alone has to cause the failure.
void TestMediagen::failuresLeaveNoFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("name");
    QTest::newRow("tone unknown suffix") << "tone"
                                         << "x.wma";
    QTest::newRow("tone zero duration") << "tone"
                                        << "x.m4a";
    QTest::newRow("video unknown suffix") << "video"
                                          << "x.avi";
    QTest::newRow("video tiny frame") << "video"
                                      << "x.mp4";
    QTest::newRow("picture unknown suffix") << "picture"
                                            << "x.tiff";
    QTest::newRow("picture into missing folder") << "picture"
                                                 << "missing/x.png";
}

void TestMediagen::failuresLeaveNoFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, name);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    QString error;
    bool ok = true;
    if (kind == "tone")
        ok = mediagen::writeTone(path, name.endsWith(".m4a") ? 0 : 500, 440, {}, &error);
    else if (kind == "video")
        ok = mediagen::writeVideo(path, 500, name.endsWith(".mp4") ? QSize(4, 4) : QSize(64, 48), 10, {}, &error);
    else
        ok = mediagen::writePicture(path, QSize(10, 10), Qt::red, {}, &error);
    QVERIFY(!ok);
    QVERIFY(!error.isEmpty());
    QCOMPARE(leftovers(dir.path()), QStringList());
}

void TestMediagen::replacesExistingFile()
{
    // A failed rewrite keeps the old file; a successful one replaces it with no temporary left over.
    QTemporaryDir dir;
    const QString path = dir.filePath("song.m4a");
    QString error;
    QVERIFY2(mediagen::writeTone(path, 300, 440, {}, &error), qPrintable(error));
    // The path and suffix are fine and only the frequency of 0 is refused, so the call fails while
    // a good file already stands at the target.
    QVERIFY(!mediagen::writeTone(path, 300, 0, {}, &error));
    QVERIFY(probe(path).ok);
    mediagen::Tags tags;
    tags.title = QStringLiteral("second");
    QVERIFY2(mediagen::writeTone(path, 300, 440, tags, &error), qPrintable(error));
    // The first version was written without tags, so this title proves that the content was really
    // exchanged.
    QCOMPARE(probe(path).tags.value("title"), QStringLiteral("second"));
    QCOMPARE(leftovers(dir.path()), QStringList {"song.m4a"});
    // an ordinary file, not the private mode of the temporary it was written as
    QVERIFY(QFileInfo(path).permissions() & QFileDevice::ReadOther);
}

QTEST_MAIN(TestMediagen)
#include "test_mediagen.moc"
