/*
 * Checks how DVD and Blu-ray folders are read, probed and converted, using small discs from one
 * shared fixture. initTestCase makes the fixture first, and the tests then take its folders either
 * as they are or as copies with one table damaged. The same titles go down two paths: the info
 * readers list lengths and stream ids, while the preview probe and the converter open them by
 * udvd:, ubd: and ubf: names. Both paths must agree on the ids, because the converter picks its
 * sound by such an id. Converted files are judged from outside, with mediacheck and the ffmpeg
 * program.
 */
#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include "discfixture.h"
#include "inputrecord.h"
#include "mediacheck.h"
#include "qffbdinfowrapper.h"
#include "qffconverterwrapper.h"
#include "qffdvdinfowrapper.h"
#include "qffpreviewwrapper.h"

namespace {

// Stops at the first NUL or at the field's size, whichever comes first, so a field filled to its
// last byte is still read within its bounds.
QByteArray field(const char* text, size_t size)
{
    return QByteArray(text, int(qstrnlen(text, uint(size))));
}

// The input record of a disc title with its chosen sound, as the video list fills it.
CIInput titleInputFor(const QString& source, int audioId)
{
    CIInput input;
    setText(input.sourceName, source.toUtf8());
    input.inputOptions = kCodeclineInputOptions;
    input.volume = 256;
    input.zoomMode = ZoomLetterbox;
    // The probe's answer is not checked here; the videoCount tests below keep video[0] from being
    // read when no picture stream was found.
    QFFPreviewWrapper::GetFileInfo(source, &input.mediaInfo);
    // The trim spans the whole probed length, 4.0 s for title 2, so the length of the converted
    // file can be compared with the title's.
    input.trimLength = input.mediaInfo.duration;
    input.selectedVideoId = input.mediaInfo.videoCount ? input.mediaInfo.video[0].streamId : -1;
    input.selectedAudioId = audioId;
    input.selectedSubtitleId = -1;
    if (input.mediaInfo.videoCount)
        input.crop = {0, 0, input.mediaInfo.video[0].width, input.mediaInfo.video[0].height};
    return input;
}

// The catalogue's iPod video profile: 320 x 240 pictures of 4:3.
COOutput ipodOutput(const QString& path)
{
    COOutput output;
    setText(output.outputName, "ufile:" + path.toUtf8());
    setText(output.formatName, "ipod");
    setText(output.videoCodec, "libx264");
    output.width = 320;
    output.height = 240;
    output.frameRate = 29970;
    // 320 x 240 is itself 4:3, so the pixels are square, and a 16:9 picture letterboxed into the
    // frame covers 320 x 180 with bars of 30 lines above and below.
    output.aspectNumerator = 4;
    output.aspectDenominator = 3;
    output.videoBitRate = 768000;
    setText(output.audioCodec, "aac");
    output.audioValue1 = 44100;
    output.audioChannels = 2;
    output.audioValue2 = 128000;
    setText(output.extraOptions, "-profile:v baseline -level 1.3");
    return output;
}

// Runs one conversion to its end. True needs all of it: the engine set up and started, the stop
// signal within 120 seconds, and no error flag in that signal. Log lines are appended, so a caller
// that passes the same string twice gets both runs in it.
bool convert(const CIInput& source, const QString& target, QString* log)
{
    QFFConverterWrapper engine;
    bool stopped = false;
    bool failed = true;
    QObject::connect(&engine, &QFFConverterWrapper::convertStopped, [&](bool error, bool) {
        stopped = true;
        failed = error;
    });
    QObject::connect(&engine, &QFFConverterWrapper::gotOutputLog, [&](const QString& line) { *log += line + '\n'; });
    // AddTask gets the address of a local copy, so the caller's record stays as it was.
    CIInput input = source;
    const COOutput output = ipodOutput(target);
    // The three calls depend on each other in this order, and the first one that fails ends the
    // chain.
    if (!engine.Init(QString(), false, QSize(160, 120), 2) || !engine.AddTask(&output, &input) || !engine.Start())
        return false;
    // qWaitFor keeps the event loop running while it waits. The error flag starts as true and is
    // looked at only once the stop signal has set it.
    return QTest::qWaitFor([&] { return stopped; }, 120000) && !failed;
}

// The pitch of a file's sound, from the zero crossings of its middle second.
double pitchOf(const QString& path)
{
    // Half a second is skipped and one second decoded to mono 16-bit samples at 16000 Hz, which is
    // 32000 bytes or 16000 samples when the file is long enough.
    const mediacheck::ToolRun run = mediacheck::runTool(QStringLiteral("ffmpeg"),
                                                        {"-nostdin", "-v", "error", "-ss", "0.5", "-t", "1", "-i", path,
                                                         "-ac", "1", "-ar", "16000", "-f", "s16le", "-"});
    const auto* samples = reinterpret_cast<const qint16*>(run.out.constData());
    const int count = int(run.out.size() / 2);
    int crossings = 0;
    // Counts the places where the sign changes between neighbours, with zero taken as positive.
    // Each sample is compared with the one before it, hence the start at 1.
    for (int i = 1; i < count; ++i)
        crossings += (samples[i - 1] < 0) != (samples[i] < 0);
    // A tone crosses zero twice in each period: 1760 crossings in 16000 samples give 1760 / 2 / 1
    // s = 880 Hz. When ffmpeg gave no samples the answer is 0, which is outside the tolerance of
    // each caller and also avoids dividing by zero.
    return count ? crossings / 2.0 / (count / 16000.0) : 0;
}

}  // namespace

// Qt Test runs the private slots as tests in the order they are declared, with initTestCase ahead
// of them; a slot ending in _data supplies the rows for the test whose name it extends.
class TestDiscs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void dvdTitlesChaptersAndStreams_data();
    void dvdTitlesChaptersAndStreams();
    void dvdSourcesProbeWithTheReadersIds();
    void dvdReaderRefusesWhatIsNoDvd();
    void cancelFromAnotherThreadEndsTheLoad();
    void damagedIfoGivesAReasonNotACrash_data();
    void damagedIfoGivesAReasonNotACrash();
    void ripKeepsLengthAspectAndChosenSound();
    void bluRayPlaylistsFilesAndStreams();
    void bluRayPlaylistConverts();
    void damagedBluRayTablesGiveAReasonNotACrash_data();
    void damagedBluRayTablesGiveAReasonNotACrash();

private:
    // Null until initTestCase has run. The tests share it, so the damaged variants must go into
    // folders of their own and leave the two good discs as they are.
    DiscFixture* m_discs = nullptr;
};

void TestDiscs::initTestCase()
{
    m_discs = new DiscFixture;
    // An empty root is how the fixture tells that a disc could not be made. A failure here keeps
    // Qt Test from running the tests, so they can use both roots unchecked.
    QVERIFY2(!m_discs->dvdRoot.isEmpty() && !m_discs->bdRoot.isEmpty(), qPrintable(m_discs->error));
}

void TestDiscs::dvdTitlesChaptersAndStreams_data()
{
    // Both parse modes have to give the same titles, chapters and streams; the rows differ only in
    // the number of menu signals expected.
    QTest::addColumn<int>("mode");
    QTest::newRow("parser") << int(QFFDVDInfoWrapper::ParserMode);
    QTest::newRow("navigator") << int(QFFDVDInfoWrapper::NavigatorMode);
}

void TestDiscs::dvdTitlesChaptersAndStreams()
{
    QFETCH(int, mode);
    QFFDVDInfoWrapper reader;
    // The spy is attached before the disc is opened, so a menu signal from any of the calls below
    // is counted.
    QSignalSpy menus(&reader, &QFFDVDInfoWrapper::displayDVDMenu);
    QVERIFY2(reader.loadDVD(m_discs->dvdRoot), qPrintable(reader.errorString()));
    reader.set_parse_mode(mode);
    QVERIFY2(reader.load_ifo(1), qPrintable(reader.errorString()));
    QCOMPARE(menus.count(), mode == QFFDVDInfoWrapper::ParserMode ? 0 : 1);

    QCOMPARE(reader.get_title_num(), 3);
    const QList<double> lengths {2.4, 4.0, 0.6};
    // Chapter lengths add up to their title's length: 1.6 + 0.4 + 2.0 = 4.0 s for the second
    // title.
    const QList<QList<double>> parts {{2.4}, {1.6, 0.4, 2.0}, {0.6}};
    for (int t = 0; t < 3; ++t) {
        // The reader's indexes start at 0 and the title ids at 1, so index 1 is title 2.
        QCOMPARE(reader.get_title_id(t), t + 1);
        QVERIFY2(qAbs(reader.get_title_time(t) - lengths[t]) < 0.05,
                 qPrintable(QString::number(reader.get_title_time(t))));
        QCOMPARE(reader.get_title_parts_num(t), int(parts[t].size()));
        for (int k = 0; k < parts[t].size(); ++k)
            QVERIFY(qAbs(reader.get_title_part_time(t, k) - parts[t][k]) < 0.05);

        QCOMPARE(reader.get_audio_stream_cnt(t), 2);
        dvd_audio_info_s audio;
        QVERIFY(reader.get_audio_stream_info(t, 1, &audio));
        QCOMPARE(audio.format, 1);
        // The first sound stream has id 0x80 and the next 0x81; index 1 therefore gives 0x81.
        // Subtitle ids start at 0x20.
        QCOMPARE(audio.streamId, 0x81);
        QCOMPARE(field(audio.language, sizeof audio.language), QByteArray("fr"));
        QCOMPARE(reader.get_subp_stream_cnt(t), 1);
        dvd_subtitle_info_s subtitle;
        QVERIFY(reader.get_subp_stream_info(t, 0, &subtitle));
        QCOMPARE(subtitle.streamId, 0x20);
        QCOMPARE(field(subtitle.language, sizeof subtitle.language), QByteArray("en"));
    }
    // Out of range answers nothing.
    dvd_audio_info_s audio;
    // Each call is one step past an end: sound streams are 0 and 1, titles 0 to 2, and the second
    // title's chapters 0 to 2.
    QVERIFY(!reader.get_audio_stream_info(0, 2, &audio));
    QVERIFY(!reader.get_audio_stream_info(3, 0, &audio));
    QCOMPARE(reader.get_title_id(-1), -1);
    QCOMPARE(reader.get_title_part_time(1, 3), 0.0);

    dvd_video_info_s video;
    QVERIFY(reader.get_video_info(&video));
    QCOMPARE(QSize(video.width, video.height), QSize(720, 576));
    QCOMPARE(QPair(video.aspectNum, video.aspectDen), QPair(16, 9));
    // A failed load must leave a reason even when a load on the same reader succeeded before it.
    QVERIFY(!reader.load_ifo(2));
    QVERIFY(!reader.errorString().isEmpty());
}

void TestDiscs::dvdSourcesProbeWithTheReadersIds()
{
    const QString root = m_discs->dvdRoot;
    struct Case
    {
        // The name is udvd:, the folder, a slash and the title number, with a colon and chapter
        // number after it when only one chapter is wanted.
        QString source;
        double duration;
        // Chapter 3 of title 2 begins at 1.6 + 0.4 = 2.0 s, after the subtitle has gone, so its
        // probe finds none, while the whole title and chapter 1 of title 1 have one.
        int subtitles;  // the subtitle shows in the first two seconds only
    };
    const QList<Case> cases {
        {"udvd:" + root + "/2", 4.0, 1}, {"udvd:" + root + "/2:3", 2.0, 0}, {"udvd:" + root + "/1:1", 2.4, 1}};
    for (const Case& c : cases) {
        AVFileMediaInfo info;
        QImage thumbnail;
        // The thumbnail has a flag of its own beside the return value, since the call reports on
        // the file's facts and on the picture separately.
        bool made = false;
        QVERIFY2(QFFPreviewWrapper::GetFileInfoAndThumbnail(c.source, &info, QSize(160, 120), thumbnail, made),
                 qPrintable(c.source));
        QVERIFY2(qAbs(info.duration - c.duration) < 0.1, qPrintable(c.source + ' ' + QString::number(info.duration)));
        QCOMPARE(info.videoCount, 1);
        QCOMPARE(info.audioCount, 2);
        QCOMPARE(info.audio[0].streamId, 0x80);
        QCOMPARE(info.audio[1].streamId, 0x81);
        // The count is compared first, so subtitle[0] is read only where a subtitle was found.
        QCOMPARE(info.subtitleCount, c.subtitles);
        if (c.subtitles)
            QCOMPARE(info.subtitle[0].streamId, 0x20);
        QVERIFY(made);
        // 16:9 pictures keep their shape in the thumbnail.
        QCOMPARE(thumbnail.size(), QSize(160, 90));
    }
    // A title past the third, a chapter past the third, a title that is no number, and a folder
    // that does not exist must each fail the probe.
    AVFileMediaInfo info;
    for (const QString& bad : {"udvd:" + root + "/7", "udvd:" + root + "/2:9", "udvd:" + root + "/x",
                               "udvd:" + m_discs->path("nowhere") + "/1"})
        QVERIFY2(!QFFPreviewWrapper::GetFileInfo(bad, &info), qPrintable(bad));
}

void TestDiscs::dvdReaderRefusesWhatIsNoDvd()
{
    QFFDVDInfoWrapper reader;
    QVERIFY(!reader.loadDVD(m_discs->path("nowhere/")));
    QVERIFY(!reader.errorString().isEmpty());
    // After a failed loadDVD the reader has no disc: loading a title set fails too and the title
    // count stays 0.
    QVERIFY(!reader.load_ifo(1));
    QCOMPARE(reader.get_title_num(), 0);
    // The Blu-ray folder holds no VIDEO_TS.
    QVERIFY(!reader.loadDVD(m_discs->bdRoot + '/'));
}

void TestDiscs::cancelFromAnotherThreadEndsTheLoad()
{
    QFFDVDInfoWrapper reader;
    QThread* canceler = QThread::create([&] { reader.setUserCanceled(true); });
    canceler->start();
    // The wait makes certain that the flag is set before the load begins, so the outcome does not
    // depend on timing, and that the thread has ended before it is deleted.
    canceler->wait();
    delete canceler;
    QVERIFY(reader.isUserCanceled());
    QVERIFY(!reader.loadDVD(m_discs->dvdRoot));
    // The cancel flag stays set until it is cleared by hand; loading does not reset it. Set again
    // between the two steps, it stops load_ifo on a disc that is already open.
    reader.setUserCanceled(false);
    QVERIFY(reader.loadDVD(m_discs->dvdRoot));
    reader.setUserCanceled(true);
    QVERIFY(!reader.load_ifo(1));
}

void TestDiscs::damagedIfoGivesAReasonNotACrash_data()
{
    using Damage = std::function<void(QByteArray&)>;
    QTest::addColumn<QString>("ifo");
    // The damage is a function that edits the table's bytes in place. The last column tells
    // whether title 1 has to vanish; false makes no demand, so the title may stay or go.
    QTest::addColumn<Damage>("damage");
    QTest::addColumn<bool>("titleOneGone");
    // DVD tables point to each other by sector number, and a sector has 2048 bytes: a stored 1
    // means byte 2048.
    const auto at = [](const QByteArray& b, int pointer) { return int(DiscFixture::get32(b, pointer)) * 2048; };
    // The pointer at 0xc4, byte 196, survives the cut at 300, but a table in sector 1 or later,
    // from byte 2048 on, does not.
    QTest::newRow("VIDEO_TS.IFO cut short") << "VIDEO_TS.IFO" << Damage([](QByteArray& b) { b.truncate(300); }) << true;
    // 2100 bytes keep the first sector and just 52 bytes of the second.
    QTest::newRow("VTS IFO cut short") << "VTS_01_0.IFO" << Damage([](QByteArray& b) { b.truncate(2100); }) << true;
    QTest::newRow("65535 titles") << "VIDEO_TS.IFO"
                                  << Damage([at](QByteArray& b) { DiscFixture::put16(b, at(b, 0xc4), 0xffff); })
                                  << false;
    QTest::newRow("65535 chapter tables")
        << "VTS_01_0.IFO" << Damage([at](QByteArray& b) { DiscFixture::put16(b, at(b, 0xc8), 0xffff); }) << false;
    QTest::newRow("65535 program chains")
        << "VTS_01_0.IFO" << Damage([at](QByteArray& b) { DiscFixture::put16(b, at(b, 0xcc), 0xffff); }) << false;
    // Steps over the 8-byte head of the chapter table to the first title's offset, which counts
    // from the table's own start. An offset of 20 there gives table + 20.
    const auto firstChapter = [at](const QByteArray& b) {
        const int table = at(b, 0xc8);
        return table + int(DiscFixture::get32(b, table + 8));
    };
    QTest::newRow("chapter in chain 65535")
        << "VTS_01_0.IFO" << Damage([firstChapter](QByteArray& b) { DiscFixture::put16(b, firstChapter(b), 0xffff); })
        << true;
    // A chapter entry is two 16-bit numbers, the chain and then the program, so this row writes 2
    // bytes further on than the one before.
    QTest::newRow("chapter in program 65535")
        << "VTS_01_0.IFO"
        << Damage([firstChapter](QByteArray& b) { DiscFixture::put16(b, firstChapter(b) + 2, 0xffff); }) << true;
    QTest::newRow("255 programs and cells") << "VTS_01_0.IFO" << Damage([at](QByteArray& b) {
        const int chains = at(b, 0xcc);
        const int chain = chains + int(DiscFixture::get32(b, chains + 8 + 4));
        // Bytes 2 and 3 of the chain hold the two counts. The bound covers both writes, so a chain
        // that lies outside the file is left alone.
        if (chain + 4 <= b.size())
            b[chain + 2] = b[chain + 3] = char(0xff);
    }) << false;
}

void TestDiscs::damagedIfoGivesAReasonNotACrash()
{
    using Damage = std::function<void(QByteArray&)>;
    QFETCH(QString, ifo);
    QFETCH(Damage, damage);
    QFETCH(bool, titleOneGone);
    // The row's name, with its spaces replaced, names the folder, so each row damages its own
    // copy.
    const QString root =
        m_discs->damagedDvd(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_'), ifo, damage);
    QVERIFY(!root.isEmpty());
    QFFDVDInfoWrapper reader;
    // Damage may or may not stop the load; both are accepted, but a refusal must come with a
    // reason.
    const bool loaded = reader.loadDVD(root) && reader.load_ifo(1);
    QVERIFY(loaded || !reader.errorString().isEmpty());
    bool titleOne = false;
    for (int t = 0; loaded && t < reader.get_title_num(); ++t) {
        titleOne = titleOne || reader.get_title_id(t) == 1;
        // These caps must hold whatever the tables claim, so a count of 65535 or 255 written by
        // the damage may not come through as it is.
        QVERIFY(reader.get_title_parts_num(t) <= 999);
        QVERIFY(reader.get_audio_stream_cnt(t) <= 8);
        QVERIFY(reader.get_subp_stream_cnt(t) <= 32);
    }
    if (titleOneGone)
        QVERIFY(!titleOne);
    // The engine's own reading of the titles holds too.
    AVFileMediaInfo info;
    // The result is dropped on purpose: the probe may succeed or fail on such a disc, and the test
    // asks only that the call returns.
    for (const QString& source : {"udvd:" + root + "/1", "udvd:" + root + "/2:3"})
        QFFPreviewWrapper::GetFileInfo(source, &info);
}

void TestDiscs::ripKeepsLengthAspectAndChosenSound()
{
    const QString source = "udvd:" + m_discs->dvdRoot + "/2";
    const QString target = m_discs->path("rip/title2.m4v");
    // The target lies in a subfolder, which has to exist before the converter writes into it.
    QDir().mkpath(QFileInfo(target).path());
    // The second track, French, is the 880 Hz one.
    QString log;
    QVERIFY2(convert(titleInputFor(source, 0x81), target, &log), qPrintable(log));
    const mediacheck::Probe probe = mediacheck::probe(target);
    QVERIFY(probe.ok);
    QVERIFY2(qAbs(probe.duration() - 4.0) < 0.15, qPrintable(QString::number(probe.duration())));
    // The title has two sound tracks; only the selected one may be in the output.
    QCOMPARE(probe.count(QStringLiteral("audio")), 1);
    const double pitch = pitchOf(target);
    QVERIFY2(qAbs(pitch - 880) < 40, qPrintable(QString::number(pitch)));
    // 16:9 pictures letterboxed into the profile's 4:3 frame.
    QString error;
    const QImage frame = mediacheck::frameAt(target, 1.0, QString(), &error);
    QVERIFY2(!frame.isNull(), qPrintable(error));
    // The area without the bars is measured. A full 320 x 180 gives 1.78; a picture stretched over
    // the whole 320 x 240 would give 1.33 and fail.
    const QRect area = mediacheck::pictureArea(frame);
    QVERIFY2(qAbs(double(area.width()) / area.height() - 16.0 / 9.0) < 0.06,
             qPrintable(QStringLiteral("%1x%2").arg(area.width()).arg(area.height())));

    // The first track is the 440 Hz one.
    const QString english = m_discs->path("rip/title2-en.m4v");
    // The same title with the other id must change the pitch, which shows that the id and not a
    // default decides the track.
    QVERIFY2(convert(titleInputFor(source, 0x80), english, &log), qPrintable(log));
    QVERIFY(qAbs(pitchOf(english) - 440) < 40);
}

void TestDiscs::bluRayPlaylistsFilesAndStreams()
{
    const QString root = m_discs->bdRoot;
    QFFBDInfoWrapper reader;
    QVERIFY2(reader.openBDDisc(root), qPrintable(reader.errorString()));
    QCOMPARE(reader.getPlaylistCount(), 2);
    QStringList ids {reader.getPlaylistID(0), reader.getPlaylistID(1)};
    // Sorted because the order in which the reader lists the playlists is not part of what is
    // tested.
    ids.sort();
    QCOMPARE(ids, (QStringList {"00800.mpls", "00801.mpls"}));
    QVERIFY(reader.getPlaylistID(2).isEmpty());

    QVERIFY2(reader.openPlaylist("00800.mpls"), qPrintable(reader.errorString()));
    QCOMPARE(reader.getPlaylistVideoStreamCount("00800.mpls"), 1);
    QCOMPARE(reader.getPlaylistAudioStreamCount("00800.mpls"), 2);
    QFFBDInfoWrapper::StreamInfo_s info;
    QVERIFY(reader.getPlaylistAudioStreamInfo("00800.mpls", 1, &info));
    QCOMPARE(info.streamId, 0x1101);
    QCOMPARE(field(info.codecName, sizeof info.codecName), QByteArray("ac3"));
    QCOMPARE(field(info.language, sizeof info.language), QByteArray("fra"));
    QVERIFY(!reader.getPlaylistAudioStreamInfo("00800.mpls", 2, &info));
    QVERIFY(!reader.openPlaylist("00999.mpls"));
    reader.closePlaylist();
    // Once closed, the playlist's streams are no longer counted, even when it is asked for by
    // name.
    QCOMPARE(reader.getPlaylistAudioStreamCount("00800.mpls"), 0);

    QVERIFY2(reader.openBDFile(root, "00001.m2ts"), qPrintable(reader.errorString()));
    QCOMPARE(reader.getBDFileVideoStreamCount(), 1);
    QCOMPARE(reader.getBDFileAudioStreamCount(), 2);
    QVERIFY(reader.getBDFileAudioStreamInfo(0, &info));
    QCOMPARE(info.streamId, 0x1100);
    QCOMPARE(field(info.language, sizeof info.language), QByteArray("eng"));
    // The clip has to be one in the disc's own stream folder: a name with a path in it is refused,
    // and so is a clip the disc does not hold.
    QVERIFY(!reader.openBDFile(root, "../../etc/passwd"));
    QVERIFY(!reader.openBDFile(root, "00077.m2ts"));

    // The probe's ids are the reader's.
    for (const QString& source : {"ubd:" + root + "/800", "ubf:" + root + "/1"}) {
        AVFileMediaInfo probe;
        QVERIFY2(QFFPreviewWrapper::GetFileInfo(source, &probe), qPrintable(source));
        QVERIFY2(qAbs(probe.duration - 3.0) < 0.15, qPrintable(source + ' ' + QString::number(probe.duration)));
        QCOMPARE(probe.videoCount, 1);
        QCOMPARE(probe.audioCount, 2);
        QCOMPARE(probe.audio[0].streamId, 0x1100);
        QCOMPARE(probe.audio[1].streamId, 0x1101);
    }
    AVFileMediaInfo probe;
    QVERIFY(!QFFPreviewWrapper::GetFileInfo("ubd:" + root + "/802", &probe));
    QVERIFY(!reader.openBDDisc(m_discs->path("nowhere")));
}

void TestDiscs::bluRayPlaylistConverts()
{
    const QString target = m_discs->path("rip/playlist800.m4v");
    QDir().mkpath(QFileInfo(target).path());
    QString log;
    QVERIFY2(convert(titleInputFor("ubd:" + m_discs->bdRoot + "/800", 0x1101), target, &log), qPrintable(log));
    const mediacheck::Probe probe = mediacheck::probe(target);
    QVERIFY2(qAbs(probe.duration() - 3.0) < 0.15, qPrintable(QString::number(probe.duration())));
    // The chosen 0x1101 is the 880 Hz track here too, as the second one is on the DVD.
    QVERIFY(qAbs(pitchOf(target) - 880) < 40);
}

void TestDiscs::damagedBluRayTablesGiveAReasonNotACrash_data()
{
    using Damage = std::function<void(QByteArray&)>;
    QTest::addColumn<QString>("file");
    QTest::addColumn<Damage>("damage");
    // Unlike the DVD's sector pointers, the one at byte 8 is already a byte offset and is used
    // without scaling.
    const auto listAt = [](const QByteArray& b) { return int(DiscFixture::get32(b, 8)); };
    QTest::newRow("playlist cut short") << "PLAYLIST/00800.mpls" << Damage([](QByteArray& b) { b.truncate(60); });
    QTest::newRow("65535 play items") << "PLAYLIST/00800.mpls" << Damage([listAt](QByteArray& b) {
        DiscFixture::put16(b, listAt(b) + 6, 0xffff);
    });
    QTest::newRow("255 sound streams") << "PLAYLIST/00800.mpls" << Damage([listAt](QByteArray& b) {
        // The steps add up to 49 bytes past the start of the list, where the first play item has
        // its sound stream count. The write is skipped if that lies outside the file.
        const int at = listAt(b) + 10 + 2 + 32 + 2 + 2 + 1;
        if (at < b.size())
            b[at] = char(0xff);
    });
    QTest::newRow("65535 marks") << "PLAYLIST/00800.mpls" << Damage([](QByteArray& b) {
        DiscFixture::put16(b, int(DiscFixture::get32(b, 12)) + 4, 0xffff);
    });
    QTest::newRow("clip information cut short")
        << "CLIPINF/00001.clpi" << Damage([](QByteArray& b) { b.truncate(50); });
    QTest::newRow("255 clip streams") << "CLIPINF/00001.clpi" << Damage([](QByteArray& b) {
        const int at = int(DiscFixture::get32(b, 12)) + 12;
        if (at < b.size())
            b[at] = char(0xff);
    });
}

void TestDiscs::damagedBluRayTablesGiveAReasonNotACrash()
{
    using Damage = std::function<void(QByteArray&)>;
    QFETCH(QString, file);
    QFETCH(Damage, damage);
    const QString root =
        m_discs->damagedBluRay(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_'), file, damage);
    QVERIFY(!root.isEmpty());
    QFFBDInfoWrapper reader;
    // A disc that does not open ends this part of the test. On one that does, each playlist must
    // either open or give a reason.
    if (reader.openBDDisc(root)) {
        for (int i = 0; i < reader.getPlaylistCount(); ++i) {
            const QString id = reader.getPlaylistID(i);
            if (reader.openPlaylist(id)) {
                // The count is a single byte in the table, so 255 is the most it can claim.
                QVERIFY(reader.getPlaylistAudioStreamCount(id) <= 255);
            } else {
                QVERIFY(!reader.errorString().isEmpty());
            }
        }
    }
    AVFileMediaInfo info;
    QFFPreviewWrapper::GetFileInfo("ubd:" + root + "/800", &info);
}

// No window system is needed: QImage works without one, and the core application still gives the
// event loop that the converter's signals need. The moc file is included below because the
// Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestDiscs)
#include "test_discs.moc"
