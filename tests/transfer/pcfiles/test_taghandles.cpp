/*
 * Generates small media files in a temporary folder and exercises the tag handle functions on
 * them, along with the fact, artwork and file size readers. A typical test makes a file, loads a
 * handle, changes values, saves, frees the handle and loads the file again, so that results are
 * read from disk and not from memory. Setters, save and free return 1 for success and 0 for
 * failure, and freeing a handle also writes changes still pending. All tests share the one folder,
 * so a file name used twice means the same file.
 */
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include "audiofixture.h"
#include "id3info.h"
#include "mediafacts.h"
#include "mediagen.h"

extern "C" {
#include <libavutil/log.h>
}

#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray utf8(const QString& s)
{
    return s.toUtf8();
}

// Gives an empty array when the file cannot be opened, so a comparison of two digests means
// something only while the file stays readable.
QByteArray digest(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Pairs the setter and getter of one text field, so that a test can run the same steps over the
// whole table; name labels a failing field.
struct Text
{
    const char* name;
    int (*set)(ID3Handle, const char*);
    const char* (*get)(ID3Handle);
};

// The order counts: tagsRoundTrip takes index 3 to be the album.
const Text kTexts[] = {
    {"title", settitle, gettitle},
    {"artist", setartist, getartist},
    {"album artist", setalbumartist, getalbumartist},
    {"album", setalbum, getalbum},
    {"grouping", setgrouping, getgrouping},
    {"composer", setcomposer, getcomposer},
    {"comments", setcomments, getcomments},
    {"genre", setgenre, getgenre},
    {"sort name", setsortName, getsortName},
    {"sort artist", setsortArtist, getsortArtist},
    {"sort album", setsortAlbum, getsortAlbum},
    {"sort album artist", setsortAlbumArtist, getsortAlbumArtist},
    {"sort composer", setsortComposer, getsortComposer},
    {"lyrics", setlyrics, getlyrics},
};

struct Number
{
    const char* name;
    int (*set)(ID3Handle, int);
    int (*get)(ID3Handle);
    int value;
};

// Track 3 of 12 and disc 1 of 2 use unequal numbers, so a writer that swaps position and total is
// caught.
const Number kNumbers[] = {
    {"year", setyear, getyear, 1987},
    {"track", settrack_nr, gettrack_nr, 3},
    {"tracks", settracks, gettracks, 12},
    {"disc", setcdnr, getcdnr, 1},
    {"discs", setcds, getcds, 2},
    {"bpm", setbpm, getbpm, 120},
    {"compilation", setcompilation, getcompilation, 1},
};

// The field's name is part of the value, which makes each text different; a value stored under the
// wrong field then fails the comparison.
QString valueFor(const Text& t)
{
    // Non-Latin text makes the writers pick a Unicode encoding.
    return QStringLiteral("%1 – Grüße 東京").arg(QString::fromUtf8(t.name));
}

}  // namespace

class TagHandleTest : public QObject
{
    Q_OBJECT

private:
    // The folder and its contents are deleted when the test object is destroyed.
    QTemporaryDir dir;
    // Only builds the path; nothing is created.
    QString file(const QString& name) const { return dir.filePath(name); }

    // Picks encoder and container from the suffix; mp3, m4a, wav and aac names fall through to
    // writeTone. Only files from writeTone and writeVideo are given the title Original, as
    // writeCodecTone takes no tags. On false, error holds the text shown by the caller.
    bool make(const QString& name, QString* error)
    {
        const QString path = file(name);
        // Names such as song.flac are used by more than one test, and tags or artwork left by an
        // earlier one would break the checks on a fresh file.
        if (QFile::exists(path))
            QFile::remove(path);
        const QString suffix = QFileInfo(name).suffix();
        mediagen::Tags tags;
        tags.title = QStringLiteral("Original");
        if (suffix == QLatin1String("flac"))
            return writeCodecTone(path, "flac", "flac", 700, 2, error);
        if (suffix == QLatin1String("wma"))
            return writeCodecTone(path, "wmav2", "asf", 700, 2, error);
        if (suffix == QLatin1String("aiff"))
            return writeCodecTone(path, "pcm_s16be", "aiff", 700, 2, error);
        if (suffix == QLatin1String("mp4"))
            return mediagen::writeVideo(path, 1000, QSize(320, 240), 15, tags, error);
        return mediagen::writeTone(path, 1200, 440, tags, error);
    }

    // Draws the picture on first use and returns the same file afterwards. It is 40 by 30 and not
    // square, so exchanged width and height are noticed.
    QString redPicture()
    {
        const QString path = file("cover.png");
        if (!QFile::exists(path)) {
            QImage image(40, 30, QImage::Format_RGB32);
            image.fill(QColor(250, 10, 10));
            image.save(path);
        }
        return path;
    }

private slots:
    // When this check fails, Qt Test does not run the other test functions, which would have
    // nowhere to write.
    void initTestCase() { QVERIFY(dir.isValid()); }

    // Shared table of the formats that can hold tags. Qt Test does not run functions ending in
    // _data as tests, so this one serves only the two that call it.
    void formats_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("mp3") << "song.mp3";
        QTest::newRow("m4a") << "song.m4a";
        QTest::newRow("flac") << "song.flac";
        QTest::newRow("wma") << "song.wma";
        QTest::newRow("wav") << "song.wav";
        QTest::newRow("aiff") << "song.aiff";
        QTest::newRow("mp4 video") << "clip.mp4";
    }

    void tagsRoundTrip_data() { formats_data(); }

    void tagsRoundTrip()
    {
        QFETCH(QString, name);
        // The skip ends only the current row; the other formats still run.
        if (name.endsWith(QLatin1String(".mp3")) && !mediagen::hasMp3Encoder())
            QSKIP("no MP3 encoder in this FFmpeg build");
        QString error;
        QVERIFY2(make(name, &error), qPrintable(error));
        const QByteArray path = utf8(file(name));
        // Taken before any tag is written, to be compared with the facts after two rewrites of the
        // file.
        MediaFacts before;
        QVERIFY(readMediaFacts(path.constData(), &before));

        ID3Handle h = loadID3Info(path.constData());
        QVERIFY(h);
        // Every field is set before the single save, so the file has to carry all of them
        // together.
        for (const Text& t : kTexts)
            QVERIFY2(t.set(h, utf8(valueFor(t)).constData()) == 1, t.name);
        for (const Number& n : kNumbers)
            QVERIFY2(n.set(h, n.value) == 1, n.name);
        QCOMPARE(saveID3Info(h), 1);
        QCOMPARE(freeID3Info(h), 1);

        // A new handle is needed here: the old one could answer from memory even if nothing had
        // reached the file.
        h = loadID3Info(path.constData());
        QVERIFY(h);
        for (const Text& t : kTexts)
            QCOMPARE(QString::fromUtf8(t.get(h)), valueFor(t));
        for (const Number& n : kNumbers)
            QVERIFY2(n.get(h) == n.value, n.name);

        // Clearing removes the values.
        QCOMPARE(settitle(h, ""), 1);
        QCOMPARE(setcompilation(h, 0), 1);
        QCOMPARE(setyear(h, 0), 1);
        QCOMPARE(freeID3Info(h), 1);  // unsaved changes are written on release
        h = loadID3Info(path.constData());
        QVERIFY(h);
        // A cleared text reads back as a null pointer, not as an empty string, whereas cleared
        // numbers read back as 0.
        QVERIFY(!gettitle(h));
        QCOMPARE(getcompilation(h), 0);
        QCOMPARE(getyear(h), 0);
        // The album was not touched in the second round, so it must survive a save that removes
        // other fields.
        QCOMPARE(QString::fromUtf8(getalbum(h)), valueFor(kTexts[3]));
        freeID3Info(h);

        // The file still plays: the same streams, the same length.
        MediaFacts after;
        QVERIFY(readMediaFacts(path.constData(), &after));
        QCOMPARE(after.hasAudio, before.hasAudio);
        QCOMPARE(after.hasVideo, before.hasVideo);
        // Durations are in milliseconds; the margin of 100 allows for small differences in how the
        // length is worked out after the rewrite.
        QVERIFY(qAbs(after.durationMs - before.durationMs) < 100);
        // No temporary file is left beside it.
        QCOMPARE(QDir(dir.path()).entryList({QStringLiteral(".tagsave-*")}, QDir::Hidden | QDir::Files).size(), 0);
    }

    void mp3IsWrittenAsId3v23()
    {
        if (!mediagen::hasMp3Encoder())
            QSKIP("no MP3 encoder in this FFmpeg build");
        QString error;
        QVERIFY2(make("v23.mp3", &error), qPrintable(error));
        const QByteArray path = utf8(file("v23.mp3"));
        ID3Handle h = loadID3Info(path.constData());
        QVERIFY(h);
        QCOMPARE(settitle(h, "Зима"), 1);
        QCOMPARE(saveID3Info(h), 1);
        // The version is asked of the handle that did the saving, without loading the file again,
        // so it must be up to date after a save.
        QCOMPARE(QByteArray(getID3Version(h)), QByteArray("ID3v2.3"));
        freeID3Info(h);
        QFile f(file("v23.mp3"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // An ID3v2 tag starts with a ten-byte header: the letters ID3, then the major version in
        // byte 3. A value of 3 there means ID3v2.3.
        const QByteArray head = f.read(10);
        QCOMPARE(head.left(3), QByteArray("ID3"));
        QCOMPARE(int(head.at(3)), 3);
    }

    void artworkRoundTrip_data() { formats_data(); }

    void artworkRoundTrip()
    {
        QFETCH(QString, name);
        if (name.endsWith(QLatin1String(".mp3")) && !mediagen::hasMp3Encoder())
            QSKIP("no MP3 encoder in this FFmpeg build");
        QString error;
        QVERIFY2(make(name, &error), qPrintable(error));
        const QByteArray path = utf8(file(name));
        ID3Handle h = loadID3Info(path.constData());
        QVERIFY(h);
        // A file without a cover gives a null buffer; this also proves that the picture found
        // later was put there by setartwork.
        QVERIFY(!getartworkbuf(h));
        QCOMPARE(setartwork(h, utf8(redPicture()).constData()), 1);
        QCOMPARE(saveID3Info(h), 1);
        freeID3Info(h);

        h = loadID3Info(path.constData());
        QVERIFY(h);
        QCOMPARE(getartworkwidth(h), 40);
        QCOMPARE(getartworkheight(h), 30);
        const unsigned char* pixels = getartworkbuf(h);
        QVERIFY(pixels);
        // For 40 by 30 pixels at three bytes each the buffer has 3600 bytes, and the last pixel
        // starts at (1200 - 1) * 3 = 3597. Padded rows would put something else there.
        const int last = (30 * 40 - 1) * 3;  // rows are packed: the last pixel ends the buffer
        // Bytes run red, green, blue. The picture was filled with 250, 10, 10, and the loose
        // limits leave room for small changes from recompression.
        QVERIFY(pixels[last] > 200 && pixels[last + 1] < 60 && pixels[last + 2] < 60);
        QCOMPARE(removeartwork(h), 1);
        // No save comes before this, so the removal reaches the file only through the write on
        // release.
        QCOMPARE(freeID3Info(h), 1);

        h = loadID3Info(path.constData());
        QVERIFY(h);
        QVERIFY(!getartworkbuf(h));
        QCOMPARE(getartworkwidth(h), 0);
        QCOMPARE(getartworkheight(h), 0);
        freeID3Info(h);
    }

    // The cover is embedded by the generator and not by setartwork, so reading is tested apart
    // from this library's own way of writing.
    void readsCoverWrittenByOthers()
    {
        mediagen::Tags tags;
        tags.title = QStringLiteral("With cover");
        tags.cover = QImage(64, 48, QImage::Format_RGB32);
        tags.cover.fill(Qt::blue);
        QString error;
        QVERIFY2(mediagen::writeTone(file("covered.m4a"), 800, 440, tags, &error), qPrintable(error));
        ID3Handle h = loadID3Info(utf8(file("covered.m4a")).constData());
        QVERIFY(h);
        QCOMPARE(QByteArray(gettitle(h)), QByteArray("With cover"));
        QCOMPARE(getartworkwidth(h), 64);
        QCOMPARE(getartworkheight(h), 48);
        freeID3Info(h);
    }

    void refusesWhatIsNoMediaFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty") << "empty.mp3" << QByteArray();
        QTest::newRow("text as m4a") << "text.m4a" << QByteArray("this is no music at all\n").repeated(50);
        QByteArray noise;
        // The formula gives the same bytes on every run, beginning 13, 151. The remainder stays
        // below 251, so the byte 0xFF, with which an MPEG audio frame header starts, never
        // appears.
        for (int i = 0; i < 30000; ++i)
            noise.append(char((i * 7919 + 13) % 251));
        QTest::newRow("noise as mp3") << "noise.mp3" << noise;
        QTest::newRow("noise as flac") << "noise.flac" << noise;
        // The explicit length of 12 is needed because the data begins with zero bytes, where a
        // plain string would end. The literal is split after \x20 since the f of ftyp is a hex
        // digit and would be read as part of the escape. The box announces 0x20 = 32 bytes, but
        // only 12 are present.
        QTest::newRow("truncated MP4 header") << "cut.m4a"
                                              << QByteArray("\0\0\0\x20"
                                                            "ftypM4A ",
                                                            12);
    }

    void refusesWhatIsNoMediaFile()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFile f(file(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        // Closing flushes the buffered bytes, so the loader sees the whole content.
        f.close();
        QVERIFY(!loadID3Info(utf8(file(name)).constData()));
    }

    void formatWithoutTags()
    {
        // Raw AAC and pictures: the streams are described, tags cannot be kept.
        QString error;
        QVERIFY2(mediagen::writeTone(file("raw.aac"), 800, 440, mediagen::Tags(), &error), qPrintable(error));
        ID3Handle h = loadID3Info(utf8(file("raw.aac")).constData());
        QVERIFY(h);
        QVERIFY(getDuration(h) > 0);
        QCOMPARE(getaduio_or_video(h), 0);
        // The setter itself refuses, so no change is pending and the release below can report
        // success.
        QCOMPARE(settitle(h, "Nowhere to go"), 0);
        QCOMPARE(setartwork(h, utf8(redPicture()).constData()), 0);
        QCOMPARE(freeID3Info(h), 1);
        // A picture is refused at loading, unlike raw AAC, which gets a handle that can be read
        // but not tagged.
        QVERIFY(!loadID3Info(utf8(redPicture()).constData()));
    }

    void nullAndMissing()
    {
        QVERIFY(!loadID3Info(nullptr));
        QVERIFY(!loadID3Info(""));
        QVERIFY(!loadID3Info(utf8(file("missing.mp3")).constData()));
        // A folder exists but is not a file, and must be refused like a missing path.
        QVERIFY(!loadID3Info(utf8(dir.path()).constData()));
        // Every call takes a null handle without harm.
        QVERIFY(!gettitle(nullptr));
        QCOMPARE(settitle(nullptr, "x"), 0);
        QCOMPARE(setyear(nullptr, 1), 0);
        QVERIFY(!getartworkbuf(nullptr));
        QCOMPARE(setartwork(nullptr, "x.png"), 0);
        QCOMPARE(getDuration(nullptr), 0);
        QCOMPARE(getfilesize(nullptr), qint64(0));
        // 2 stands apart from the answers for real files, which are 0 for audio and 1 for video.
        QCOMPARE(getaduio_or_video(nullptr), 2);
        QCOMPARE(saveID3Info(nullptr), 0);
        // Releasing null counts as success, as there is nothing that could fail to be written.
        QCOMPARE(freeID3Info(nullptr), 1);
    }

    void failedSaveIsReported()
    {
        QString error;
        QVERIFY2(make("locked.m4a", &error), qPrintable(error));
        const QString path = file("locked.m4a");
        ID3Handle h = loadID3Info(utf8(path).constData());
        QVERIFY(h);
        // Write permission is taken away only after loading, so the handle is valid and the
        // failure has to come from the save.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        const QByteArray original = digest(path);
        // Setting succeeds because it changes only the handle; the file is not touched until the
        // save.
        QCOMPARE(settitle(h, "Changed"), 1);
        QCOMPARE(saveID3Info(h), 0);
        QCOMPARE(digest(path), original);
        QCOMPARE(freeID3Info(h), 0);  // the pending change is still not written, and says so
        QCOMPARE(digest(path), original);
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));

        // A file that disappeared after loading.
        QVERIFY2(make("gone.m4a", &error), qPrintable(error));
        h = loadID3Info(utf8(file("gone.m4a")).constData());
        QVERIFY(h);
        // With the file gone, the save must fail and must not create a new one under the old name,
        // as the checks below show.
        QVERIFY(QFile::remove(file("gone.m4a")));
        QCOMPARE(setalbum(h, "Changed"), 1);
        QCOMPARE(saveID3Info(h), 0);
        QVERIFY(!QFile::exists(file("gone.m4a")));
        // The album change could not be written, so the release reports 0, though the handle must
        // not be used after it.
        QCOMPARE(freeID3Info(h), 0);
    }

    void unchangedFileIsNotRewritten()
    {
        QString error;
        QVERIFY2(make("same.m4a", &error), qPrintable(error));
        const QString path = file("same.m4a");
        struct stat before;
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &before), 0);
        ID3Handle h = loadID3Info(utf8(path).constData());
        QVERIFY(h);
        // make gave the file this very title, so setting it again must not count as a change, yet
        // still returns 1.
        QCOMPARE(settitle(h, "Original"), 1);  // the value it already has
        QCOMPARE(saveID3Info(h), 1);
        QCOMPARE(freeID3Info(h), 1);
        struct stat after;
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &after), 0);
        // A save that swaps in a temporary file would give a new inode number, and one that writes
        // in place would move the modification time; both must stay the same.
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    }

    void mediaInformation()
    {
        QString error;
        QVERIFY2(make("info.m4a", &error), qPrintable(error));
        ID3Handle h = loadID3Info(utf8(file("info.m4a")).constData());
        QVERIFY(h);
        // make asks writeTone for 1200 ms; encoders work in whole frames, so the length is not
        // compared exactly.
        QVERIFY(qAbs(getDuration(h) - 1200) < 100);
        QCOMPARE(getaduio_or_video(h), 0);
        QCOMPARE(getSampleRate(h), 44100);
        QCOMPARE(QByteArray(getchannel(h)), QByteArray("Stereo"));
        QCOMPARE(QByteArray(getFileKind(h)), QByteArray("AAC audio file"));
        QVERIFY(getAudioBitRate(h) > 32 && getAudioBitRate(h) < 400);
        QCOMPARE(getfilesize(h), qint64(QFileInfo(file("info.m4a")).size()));
        // An M4A keeps its tags in MP4 atoms, so there is no ID3 version and the answer is null.
        QVERIFY(!getID3Version(h));
        // Despite its name, the call describes the audio codec when the file has no video.
        QVERIFY(getVideoFormat(h) && QByteArray(getVideoFormat(h)).contains("AAC"));
        freeID3Info(h);

        QVERIFY2(make("info.mp4", &error), qPrintable(error));
        h = loadID3Info(utf8(file("info.mp4")).constData());
        QVERIFY(h);
        QCOMPARE(getaduio_or_video(h), 1);
        QCOMPARE(getFrameWith(h), 320);
        QCOMPARE(getFrameHight(h), 240);
        QVERIFY(getVideoBitRate(h) > 0);
        QCOMPARE(QByteArray(getFileKind(h)), QByteArray("MPEG-4 video file"));
        // Without an H.264 encoder the clip is made with some other codec, so the name is checked
        // only when one exists.
        if (mediagen::hasH264Encoder())
            QVERIFY(QByteArray(getVideoFormat(h)).contains("H.264"));
        freeID3Info(h);
    }

    // PCM's facts come from its header alone; they must be those a full read of the stream gives.
    void pcmFacts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("encoder");
        QTest::addColumn<QByteArray>("muxer");
        QTest::addColumn<int>("channels");
        QTest::addColumn<QByteArray>("container");
        QTest::addColumn<int>("bitRate");  // kbit/s, 0: not checked
        // Uncompressed rates follow from the format: 44100 samples * 16 bits * 2 channels =
        // 1411200 bit/s, given as 1411. Mono is 705600 bit/s and is expected as 705, cut off and
        // not rounded up.
        QTest::newRow("wav stereo") << "pcm-stereo.wav" << QByteArray("pcm_s16le") << QByteArray("wav") << 2
                                    << QByteArray("wav") << 1411;
        QTest::newRow("wav mono") << "pcm-mono.wav" << QByteArray("pcm_s16le") << QByteArray("wav") << 1
                                  << QByteArray("wav") << 705;
        QTest::newRow("aiff") << "pcm.aiff" << QByteArray("pcm_s16be") << QByteArray("aiff") << 2 << QByteArray("aiff")
                              << 1411;
        // ADPCM sits in the same WAV container but is compressed, so the plain product of rate,
        // bits and channels does not apply and the bit rate is left unchecked.
        QTest::newRow("wav of ADPCM") << "adpcm.wav" << QByteArray("adpcm_ms") << QByteArray("wav") << 2
                                      << QByteArray("wav") << 0;
    }

    void pcmFacts()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, encoder);
        QFETCH(QByteArray, muxer);
        QFETCH(int, channels);
        QFETCH(QByteArray, container);
        QFETCH(int, bitRate);
        QString error;
        QVERIFY2(writeCodecTone(file(name), encoder.constData(), muxer.constData(), 2000, channels, &error),
                 qPrintable(error));
        MediaFacts facts;
        QVERIFY(readMediaFacts(utf8(file(name)).constData(), &facts));
        QCOMPARE(facts.mediaClass, int(MediaClassAudio));
        QVERIFY2(qAbs(facts.durationMs - 2000) < 30, qPrintable(QString::number(facts.durationMs)));
        QCOMPARE(facts.sampleRate, 44100);
        QCOMPARE(facts.channels, channels);
        QCOMPARE(QByteArray(facts.container), container);
        QCOMPARE(QByteArray(facts.audioCodecName), encoder);
        if (bitRate) {
            QCOMPARE(facts.audioBitRate, bitRate);
            // The file has a single stream, so the total must equal the audio rate, without
            // counting the header.
            QCOMPARE(facts.totalBitRate, bitRate);
        }
        ID3Handle h = loadID3Info(utf8(file(name)).constData());
        QVERIFY(h);
        // The handle must report the same length as readMediaFacts did for this file.
        QVERIFY(qAbs(getDuration(h) - 2000) < 30);
        freeID3Info(h);
    }

    void videoArtwork()
    {
        QString error;
        mediagen::Tags tags;
        tags.cover = QImage(50, 50, QImage::Format_RGB32);
        tags.cover.fill(Qt::green);
        QVERIFY2(mediagen::writeVideo(file("covered.mp4"), 1000, QSize(640, 360), 15, tags, &error), qPrintable(error));
        QVERIFY2(make("plain.mp4", &error), qPrintable(error));

        unsigned char* data = nullptr;
        int size = 0, width = 0, height = 0;
        QCOMPARE(getArtworkForVideo(utf8(file("covered.mp4")).constData(), &data, &size, &width, &height), 1);
        QVERIFY(data && size > 0);
        QImage cover;
        // getArtworkForVideo returns the cover as an encoded picture, which QImage can decode;
        // getartworkForVideoMeta further down returns bare pixels.
        QVERIFY(cover.loadFromData(data, size));
        QCOMPARE(cover.size(), QSize(50, 50));
        // The caller owns the buffer and must free it before data is used for the next call, which
        // overwrites the pointer.
        freeVideoArtwork(data);

        // A video without a cover gives 0 and resets data and size, so nothing stale from the call
        // before remains.
        QCOMPARE(getArtworkForVideo(utf8(file("plain.mp4")).constData(), &data, &size, &width, &height), 0);
        QVERIFY(!data);
        QCOMPARE(size, 0);

        // A frame of the video itself, fitted into 320x240 with its shape kept.
        QCOMPARE(getartworkForVideoMeta(utf8(file("covered.mp4")).constData(), &data, &size, &width, &height), 1);
        // The frame is 640 by 360; scaling by 320 / 640 = 0.5 gives 320 by 180, which is within
        // the 240 allowed.
        QCOMPARE(width, 320);
        QCOMPARE(height, 180);
        // Three bytes per pixel without row padding: 320 * 180 * 3 = 172800.
        QCOMPARE(size, width * height * 3);
        freeVideoArtwork(data);

        QVERIFY2(make("audio.m4a", &error), qPrintable(error));
        QCOMPARE(getartworkForVideoMeta(utf8(file("audio.m4a")).constData(), &data, &size, &width, &height), 0);
        QCOMPARE(getartworkForVideoMeta(utf8(file("missing.mp4")).constData(), &data, &size, &width, &height), 0);
        QCOMPARE(getartworkForVideoMeta(nullptr, &data, &size, &width, &height), 0);
        // data still held the freed address after the last success, so null here proves that the
        // failing calls reset it.
        QVERIFY(!data);
        freeVideoArtwork(nullptr);
    }

    void sizesOfFiles()
    {
        QFile empty(file("empty.bin"));
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();
        // An empty file has the valid size 0; -1 is kept for a missing path, a folder and null.
        QCOMPARE(fileSize(utf8(file("empty.bin")).constData()), qint64(0));
        QCOMPARE(fileSize(utf8(file("missing.bin")).constData()), qint64(-1));
        QCOMPARE(fileSize(utf8(dir.path()).constData()), qint64(-1));
        QCOMPARE(fileSize(nullptr), qint64(-1));
        // Beyond 4 GiB, made sparse so the test stays fast.
        QFile big(file("big.bin"));
        QVERIFY(big.open(QIODevice::WriteOnly));
        // The cast comes before the shift because 5 * 2^30 = 5368709120 does not fit in a 32-bit
        // int.
        const qint64 fiveGiB = qint64(5) << 30;
        if (!big.resize(fiveGiB))
            QSKIP("the temporary folder's file system takes no sparse 5 GiB file");
        big.close();
        QCOMPARE(fileSize(utf8(file("big.bin")).constData()), fiveGiB);
        // Removed at once and not left for the folder's cleanup, so a file this large does not
        // linger through later tests.
        QFile::remove(file("big.bin"));
    }
};

// A main of its own in place of the Qt Test macro, so that the FFmpeg log level is set before any
// test runs. The result of qExec becomes the exit code, which is nonzero when a test fails.
int main(int argc, char** argv)
{
    av_log_set_level(AV_LOG_ERROR);  // the encoders' chatter hides test output
    QGuiApplication app(argc, argv);
    TagHandleTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_taghandles.moc"
