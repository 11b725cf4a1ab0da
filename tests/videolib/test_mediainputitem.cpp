/*
 * Tests media input items: loading a source by probing it or from a ready-made record, checking it
 * against output profiles, scaling its watermark, saving snapshots and copying. One run generates
 * small media files in a temporary folder, and the tests load them by name, so initTestCase has to
 * succeed first. The items are built on one shared model but live inside a single test, and what a
 * test sees is the item's input record, its column data and the error text. Table-driven tests
 * take their rows from the slot of the same name ending in _data. Message boxes are answered by a
 * responder installed through ZuTestSeam, which cleanup takes out again.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

#include "ffmediainputitem.h"
#include "ffvideomodel.h"
#include "mediagen.h"
#include "presetryitem.h"
#include "zusettings.h"
#include "zutestseam.h"

namespace {

// The list ends with a null pointer in place of a length, so a new column has to go in before it.
const char* const kColumns[] = {
    FfVideoModelItem::ffvideo_column_name,     FfVideoModelItem::ffvideo_column_resolution,
    FfVideoModelItem::ffvideo_column_duration, FfVideoModelItem::ffvideo_column_trimmed_length,
    FfVideoModelItem::ffvideo_column_filepath, nullptr};

// Builds a profile holding just what the checks here read. The 640 x 480 frame matters to the
// watermark test, whose expected pixels are ratios of it, so changing it means working those
// numbers out again. audioOnly is an int used as a flag, 0 or 1.
std::unique_ptr<PresetryItem> profileWith(const QString& extension, const QString& format, int channels,
                                          int audioOnly = 0)
{
    auto profile = std::make_unique<PresetryItem>(4242, QStringLiteral("test"));
    profile->extension = extension;
    profile->formatName = format;
    profile->audioChannels = channels;
    profile->audioOnly = audioOnly;
    profile->width = 640;
    profile->height = 480;
    return profile;
}

// Asks the item itself by column key instead of going through a model index, so the item needs no
// row in the model. An invalid QVariant comes back as an empty string here, which is why tests for
// missing data call data() directly and check isValid().
QString text(const FfMediaInputItem& item, const char* key, int role = Qt::DisplayRole)
{
    return item.data(QString::fromLatin1(key), role).toString();
}

}  // namespace

class TestMediaInputItem : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs initTestCase once before the tests, and cleanup after each test function and
    // each of its data rows.
    void initTestCase();
    void cleanup();
    void loadRefusesUnusableSources_data();
    void loadRefusesUnusableSources();
    void loadFillsTheRecordFromTheProbe();
    void sourceNamesCarryTheirScheme_data();
    void sourceNamesCarryTheirScheme();
    void sourceNameMustFitWithItsTerminator();
    void audioTrackChoiceDrivesTheChannelCheck();
    void profileChecksRefuseWhatTheSourceLacks_data();
    void profileChecksRefuseWhatTheSourceLacks();
    void outputProfileChangeRescalesTheWatermark();
    void snapshotIsNamedAfterTheItemAndTheTime();
    void snapshotsTakenAtOnceAreAllKept();
    void snapshotThatCannotBeWrittenIsReported();
    void copiesGetTheirOwnWatermarkPicture();

private:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    // Destroyed after m_model, since members go in reverse order of declaration; the generated
    // files are deleted with it.
    QTemporaryDir m_dir;
    FfVideoModel m_model;
};

void TestMediaInputItem::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_model.setShownColumns(kColumns);
    QString error;
    // The files sit on both sides of the limits loadFile checks. 900 ms is just below one second
    // and 1000 ms exactly on it; a width of 15 is one below the minimum of 16, and 16 x 16 meets
    // it in both directions.
    QVERIFY2(mediagen::writeTone(path("short.wav"), 900, 440, {}, &error), qPrintable(error));
    QVERIFY2(mediagen::writeTone(path("second.wav"), 1000, 440, {}, &error), qPrintable(error));
    QVERIFY2(mediagen::writeVideo(path("clip.mp4"), 2000, QSize(320, 240), 25, {}, &error), qPrintable(error));
    QVERIFY2(mediagen::writeMultiTrack(path("narrow.mkv"), 1500, QSize(15, 240), 10, {2}, &error), qPrintable(error));
    QVERIFY2(mediagen::writeMultiTrack(path("square.mkv"), 1500, QSize(16, 16), 10, {2}, &error), qPrintable(error));
    // The list in braces gives the channel count per audio track: empty for a silent file, {2, 6}
    // for a stereo track followed by a six-channel one.
    QVERIFY2(mediagen::writeMultiTrack(path("silent.mkv"), 1500, QSize(64, 48), 10, {}, &error), qPrintable(error));
    QVERIFY2(mediagen::writeMultiTrack(path("tracks.mkv"), 1500, QSize(64, 48), 10, {2, 6}, &error), qPrintable(error));
    // The destructor closes the file at the end of the function, which flushes the text to disk
    // before a test reads it.
    QFile notMedia(path("notes.txt"));
    QVERIFY(notMedia.open(QIODevice::WriteOnly));
    notMedia.write("not a media file\n");
}

void TestMediaInputItem::cleanup()
{
    // The responder set in audioTrackChoiceDrivesTheChannelCheck captures a local list by
    // reference. Left installed, it would write to a dead object at the next message box.
    ZuTestSeam::reset();
}

void TestMediaInputItem::loadRefusesUnusableSources_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("needAudio");
    QTest::addColumn<QString>("error");  // empty: accepted
    QTest::newRow("0.9 s") << "short.wav" << false << "File duration is less than 1 second.";
    QTest::newRow("1.0 s") << "second.wav" << true << "";
    QTest::newRow("15 x 240") << "narrow.mkv" << false << "Video width or height is less than 16.";
    QTest::newRow("16 x 16") << "square.mkv" << false << "";
    // The silent file appears twice with needAudio switched, which shows that missing audio is an
    // error just when the caller asks for audio.
    QTest::newRow("no audio, none needed") << "silent.mkv" << false << "";
    QTest::newRow("no audio, audio needed") << "silent.mkv" << true << "No audio track found.";
    QTest::newRow("missing") << "gone.mp4" << false << "File doesn't exist.";
    QTest::newRow("not media") << "notes.txt" << false << "Load file failed.";
}

void TestMediaInputItem::loadRefusesUnusableSources()
{
    QFETCH(QString, file);
    QFETCH(bool, needAudio);
    QFETCH(QString, error);
    FfMediaInputItem item(&m_model, nullptr);
    QString reason;
    // The load has to succeed exactly when the row has no error text. The second comparison also
    // makes sure that a successful load leaves the reason empty.
    QCOMPARE(item.loadFile(path(file), reason, needAudio), error.isEmpty());
    QCOMPARE(reason, error);
}

void TestMediaInputItem::loadFillsTheRecordFromTheProbe()
{
    FfMediaInputItem item(&m_model, nullptr);
    QString error;
    QVERIFY2(item.loadFile(path("clip.mp4"), error, false), qPrintable(error));
    const CIInput* input = item.input();
    // The record keeps the name as UTF-8 bytes with a scheme in front, not as the bare path.
    QCOMPARE(QByteArray(input->sourceName), QByteArray("ufile:") + path("clip.mp4").toUtf8());
    QCOMPARE(input->inputOptions, 458782);
    QCOMPARE(input->volume, 256);
    // An untrimmed item has a trim length equal to the probed duration, not zero.
    QCOMPARE(input->trimLength, input->mediaInfo.duration);
    QCOMPARE(input->crop.width, 320);
    QCOMPARE(input->crop.height, 240);
    QCOMPARE(input->zoomMode, 1);
    QCOMPARE(input->watermark.transparency, 50);
    QVERIFY(input->watermark.picture.isNull());
    // The selections hold stream ids taken from the probe, not positions in the video and audio
    // arrays; -1 means that no stream is selected.
    QCOMPARE(input->selectedVideoId, input->mediaInfo.video[0].streamId);
    QCOMPARE(input->selectedAudioId, input->mediaInfo.audio[0].streamId);
    QCOMPARE(input->selectedSubtitleId, -1);
    // The value is in thousandths of a frame per second: the clip was written at 25, which gives
    // 25000.
    QCOMPARE(item.getKeepOriginalFrameRateValue(), 25000);
    QVERIFY(item.isRealThumbnail());
    QCOMPARE(item.decorationThumbnail().size(), QSize(48, 36));

    QCOMPARE(text(item, FfVideoModelItem::ffvideo_column_name), QStringLiteral("clip.mp4"));
    QCOMPARE(text(item, FfVideoModelItem::ffvideo_column_name, Qt::ToolTipRole), path("clip.mp4"));
    QCOMPARE(text(item, FfVideoModelItem::ffvideo_column_resolution), QStringLiteral("320*240"));
    QCOMPARE(text(item, FfVideoModelItem::ffvideo_column_duration), QStringLiteral("00:00:02"));
    QCOMPARE(text(item, FfVideoModelItem::ffvideo_column_filepath), path("clip.mp4"));
    // Writing to the record is enough to change the column, because data() works from the current
    // value: 61 seconds reads 00:01:01.
    item.input()->trimLength = 61.0;
    QCOMPARE(text(item, FfVideoModelItem::ffvideo_column_trimmed_length), QStringLiteral("00:01:01"));
    // A trim length as short as 0.2 s is not reported as such; the column's raw value falls back
    // to the full duration.
    item.input()->trimLength = 0.2;
    QCOMPARE(item.data(FfVideoModelItem::ffvideo_column_trimmed_length, Qt::UserRole).toDouble(),
             input->mediaInfo.duration);
    QCOMPARE(item.data(FfVideoModelItem::ffvideo_column_filepath, Qt::TextAlignmentRole).toInt(), 129);
    QVERIFY(!item.data(FfVideoModelItem::ffvideo_column_profile, Qt::DisplayRole).isValid());

    // An audio file has no resolution and skips the size test.
    FfMediaInputItem tone(&m_model, nullptr);
    QVERIFY(tone.loadFile(path("second.wav"), error, true));
    QVERIFY(!tone.data(FfVideoModelItem::ffvideo_column_resolution, Qt::DisplayRole).isValid());
    // Without a video stream the selected id is -1 and the frame rate 0, so callers have to expect
    // both.
    QCOMPARE(tone.input()->selectedVideoId, -1);
    QCOMPARE(tone.getKeepOriginalFrameRateValue(), 0);

    // A null array is allowed and yields just the count, whatever size is passed with it. With
    // room for two records a single input still fills one, and the second keeps the empty name it
    // was built with.
    CIInput copies[2];
    QCOMPARE(item.inputList(nullptr, 5), 1);
    QCOMPARE(item.inputList(copies, 2), 1);
    QCOMPARE(QByteArray(copies[0].sourceName), QByteArray(input->sourceName));
    QVERIFY(QByteArray(copies[1].sourceName).isEmpty());
}

void TestMediaInputItem::sourceNamesCarryTheirScheme_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("recordName");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("disc");
    // A path without a known scheme gets "ufile:" in front, and the shown name is its last
    // component.
    QTest::newRow("file") << "C:/v/a.avi"
                          << "ufile:C:/v/a.avi"
                          << "a.avi" << false;
    QTest::newRow("title") << "udvd:D:/VIDEO_TS/3"
                           << "udvd:D:/VIDEO_TS/3"
                           << "Title_3" << true;
    // The part after the last slash is "3:2", title 3 and chapter 2, and both numbers go into the
    // shown name.
    QTest::newRow("chapter") << "udvd:D:/VIDEO_TS/3:2"
                             << "udvd:D:/VIDEO_TS/3:2"
                             << "Chapter_3_2" << true;
    QTest::newRow("playlist") << "ubd:E:/BDMV/00800"
                              << "ubd:E:/BDMV/00800"
                              << "Playlist_00800" << true;
    QTest::newRow("stream file") << "ubf:E:/BDMV/00012"
                                 << "ubf:E:/BDMV/00012"
                                 << "m2ts_00012" << true;
    QTest::newRow("stream file, any case") << "UBF:E:/BDMV/7"
                                           << "UBF:E:/BDMV/7"
                                           << "m2ts_7" << true;
    // The two decisions differ in how they treat case. The upper-case scheme is still recognised
    // as a disc and named Title_4, but the record name does not count it as a scheme and puts
    // "ufile:" in front.
    QTest::newRow("title, exact case only") << "UDVD:D:/VIDEO_TS/4"
                                            << "ufile:UDVD:D:/VIDEO_TS/4"
                                            << "Title_4" << true;
    // The device scheme is kept as it is in the record, yet the item is treated as an ordinary
    // file: no disc, and named after the last path component.
    QTest::newRow("device scheme") << "Apple:/Music/F00/x.m4v"
                                   << "Apple:/Music/F00/x.m4v"
                                   << "x.m4v" << false;
    QTest::newRow("utf-8") << "/home/ü/ß.mp4"
                           << "ufile:/home/ü/ß.mp4"
                           << "ß.mp4" << false;
}

void TestMediaInputItem::sourceNamesCarryTheirScheme()
{
    QFETCH(QString, source);
    QFETCH(QString, recordName);
    QFETCH(QString, shown);
    QFETCH(bool, disc);
    // A hand-made probe record replaces the probing, so none of the paths in the table has to
    // exist on the machine.
    auto info = std::make_unique<AVFileMediaInfo>();
    info->duration = 30;
    FfMediaInputItem item(&m_model, nullptr);
    QVERIFY(item.loadFromInfo(source, info.get(), QImage(), false));
    QCOMPARE(QString::fromUtf8(item.input()->sourceName), recordName);
    QCOMPARE(item.name(), shown);
    QCOMPARE(item.isDVDSource() || item.isBDSource(), disc);
    // The tool tip of a file is its full source path. For a disc source it repeats the shown name.
    QCOMPARE(text(item, FfVideoModelItem::ffvideo_column_name, Qt::ToolTipRole), disc ? shown : source);
    // A name set by hand replaces the one derived from the source.
    item.setName(QStringLiteral("renamed"));
    QCOMPARE(item.name(), QStringLiteral("renamed"));
}

void TestMediaInputItem::sourceNameMustFitWithItsTerminator()
{
    auto info = std::make_unique<AVFileMediaInfo>();
    info->duration = 30;
    // "ufile:" and the path take 511 bytes, leaving room for the NUL.
    const QString fits = QLatin1Char('/') + QString(504, QLatin1Char('a'));
    // The count is 1 for the slash, 504 letters and 6 for "ufile:", 511 in total.
    FfMediaInputItem item(&m_model, nullptr);
    QVERIFY(item.loadFromInfo(fits, info.get(), QImage(), false));
    QCOMPARE(qstrlen(item.input()->sourceName), 511u);
    // One more letter makes 512 bytes, which leaves no room for the terminator. The load is
    // refused, not cut short, and the record still holds the earlier name of 511 bytes.
    QVERIFY(!item.loadFromInfo(fits + QLatin1Char('b'), info.get(), QImage(), false));
    QCOMPARE(qstrlen(item.input()->sourceName), 511u);

    // A real file whose path does not fit is refused before probing.
    QString folder = m_dir.path();
    // Three nested folders with names of 200 letters add 603 characters to the path, well past the
    // limit, while each single name stays short enough for common file systems.
    for (int i = 0; i < 3; ++i)
        folder += QLatin1Char('/') + QString(200, QLatin1Char('d' + i));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QFile::copy(path("second.wav"), folder + "/long.wav"));
    QString error;
    FfMediaInputItem longOne(&m_model, nullptr);
    // The file is a copy of second.wav, which loads without trouble from its short path, so the
    // refusal can come from nothing but the length.
    QVERIFY(!longOne.loadFile(folder + "/long.wav", error, false));
    QCOMPARE(error, QStringLiteral("The file path is too long."));
}

void TestMediaInputItem::audioTrackChoiceDrivesTheChannelCheck()
{
    FfMediaInputItem item(&m_model, nullptr);
    QString error;
    QVERIFY2(item.loadFile(path("tracks.mkv"), error, true), qPrintable(error));
    const AVFileMediaInfo& info = item.input()->mediaInfo;
    QCOMPARE(info.audioCount, 2);
    QCOMPARE(info.audio[0].channels, 2);
    QCOMPARE(info.audio[1].channels, 6);
    // Track choices are made by stream id, so the ids are read from the probe and not assumed to
    // be 0 and 1.
    const int stereo = info.audio[0].streamId;
    const int surround = info.audio[1].streamId;
    QCOMPARE(item.input()->selectedAudioId, stereo);

    // Collects the message boxes the item asks for. The responder answers Ok at once, so no dialog
    // waits for a user, and the list shows how many boxes came up and with what text.
    QList<ZuMessageRequest> shown;
    ZuTestSeam::setMessageResponder([&](const ZuMessageRequest& request) {
        shown << request;
        return QDialogButtonBox::Ok;
    });
    const auto sixChannels = profileWith(".mkv", "matroska", 6);
    // The stereo track is selected while the profile wants six channels. With the second argument
    // false the check does not switch tracks by itself, so it fails and reports the text both in
    // error and in a message box.
    QVERIFY(!item.checkProfileUsablity(sixChannels.get(), false, true, error));
    QCOMPARE(error,
             QStringLiteral("For \"tracks.mkv\". Make sure your selected audio track input has the same "
                            "channels when using 5.1 channels or higher audio output."));
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.at(0).kind, ZuMessageKind::Critical);
    QCOMPARE(shown.at(0).title, QStringLiteral("Profile"));
    QCOMPARE(shown.at(0).text, error);

    // Without an output to check against, the choice is kept but not confirmed.
    QVERIFY(!item.setAudioTrack(surround));
    QCOMPARE(item.input()->selectedAudioId, surround);
    // The same check passes now that the selected track has six channels.
    QVERIFY(item.checkProfileUsablity(sixChannels.get(), false, true, error));
    QVERIFY(!item.setAudioTrack(surround));
    // No stream has the id 999, so the selection stays on the surround track. The return value
    // cannot tell this from the line before, where it is false as well; the selected id has to be
    // read.
    QVERIFY(!item.setAudioTrack(999));
    QCOMPARE(item.input()->selectedAudioId, surround);
    // -1 deselects the audio and, unlike a real track, is confirmed even without an output.
    QVERIFY(item.setAudioTrack(-1));
    QCOMPARE(item.input()->selectedAudioId, -1);
    // Still the one box from the first check: neither the later check nor the setAudioTrack calls
    // brought up another.
    QCOMPARE(shown.size(), 1);

    // The automatic choice takes the first stream with the profile's channels.
    item.setAudioTrack(stereo);
    // With the second argument true the check may change the selection. It moves from the stereo
    // track to the surround one and passes, where the first check failed.
    QVERIFY(item.checkProfileUsablity(sixChannels.get(), true, false, error));
    QCOMPARE(item.input()->selectedAudioId, surround);
    const auto stereoProfile = profileWith(".mp4", "mp4", 2);
    item.setAudioTrack(stereo);
    QVERIFY(item.checkProfileUsablity(stereoProfile.get(), false, false, error));

    // setSubtitleTrack differs from setAudioTrack here: it returns false for -1 too.
    QVERIFY(!item.setSubtitleTrack(-1));
    QVERIFY(!item.setSubtitleTrack(3));
}

void TestMediaInputItem::profileChecksRefuseWhatTheSourceLacks_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("audioOnly");
    // The messages are compared in full, so a change of wording in the item has to be repeated
    // here to the letter.
    QTest::addColumn<QString>("error");  // %1 is the item's name; empty: usable
    QTest::newRow("psp without audio") << "silent.mkv"
                                       << ".mp4"
                                       << "psp" << 0
                                       << "\"%1\" doesn't have a video stream or audio stream, so it cann't be "
                                          "converted with PSP/PS3 mp4 profiles.";
    QTest::newRow("psp with both") << "clip.mp4"
                                   << ".mp4"
                                   << "psp" << 0 << "";
    QTest::newRow("dv without video") << "second.wav"
                                      << ".dv"
                                      << "dv" << 0
                                      << "The file \"%1\" doesn't have video stream, DV Profile needs video stream "
                                         "exsiting, so it can't be converted.";
    QTest::newRow("audio profile without audio") << "silent.mkv"
                                                 << ".m4a"
                                                 << "ipod" << 1
                                                 << "\"%1\" doesn't have a audio stream, so it cann't be converted "
                                                    "with a audio output profile.";
    QTest::newRow("audio profile with audio") << "second.wav"
                                              << ".m4a"
                                              << "ipod" << 1 << "";
}

void TestMediaInputItem::profileChecksRefuseWhatTheSourceLacks()
{
    QFETCH(QString, file);
    QFETCH(QString, extension);
    QFETCH(QString, format);
    QFETCH(int, audioOnly);
    QFETCH(QString, error);
    FfMediaInputItem item(&m_model, nullptr);
    QString reason;
    // Loaded without asking for audio, so that the silent file gets through and the refusal comes
    // from the profile check.
    QVERIFY2(item.loadFile(path(file), reason, false), qPrintable(reason));
    const auto profile = profileWith(extension, format, 2, audioOnly);
    reason.clear();
    QCOMPARE(item.checkProfileUsablity(profile.get(), false, false, reason), error.isEmpty());
    // The item's name is the file name without its folder, so putting the file name into %1 gives
    // the expected text.
    QCOMPARE(reason, error.isEmpty() ? QString() : error.arg(file));
    // Neither null nor an input item is accepted where an output item is expected.
    QVERIFY(!item.checkConvertProfile(nullptr, reason));
    QVERIFY(!item.checkConvertProfile(&item, reason));
}

void TestMediaInputItem::outputProfileChangeRescalesTheWatermark()
{
    FfMediaInputItem item(&m_model, nullptr);
    QString error;
    QVERIFY(item.loadFile(path("clip.mp4"), error, false));
    FfWatermarkHelper* watermark = item.ffWatermarkHelper();
    // The position and size are kept as fractions of the frame, so they can be turned into pixels
    // again for whichever output is chosen.
    watermark->ratioLeft = 0.1;
    watermark->ratioTop = 0.2;
    watermark->ratioWidth = 0.5;
    watermark->ratioHeight = 0.25;
    const auto video = profileWith(".mp4", "mp4", 2);
    // Without a picture there is nothing to scale: the call succeeds and the width stays 0.
    QVERIFY(item.onPrevOutputItemChanged(&item, video.get(), false, true, error));
    QCOMPARE(item.input()->watermark.width, 0);

    // The pixels are left unset on purpose; what counts is that the picture is not null. Its 8 x 8
    // size has no part in the result.
    item.input()->watermark.picture = QImage(8, 8, QImage::Format_ARGB32);
    QVERIFY(item.onPrevOutputItemChanged(&item, video.get(), false, true, error));
    const AVWaterMark& mark = item.input()->watermark;
    // Measured against the profile's 640 x 480: 0.1 * 640 = 64, 0.2 * 480 = 96, 0.5 * 640 = 320
    // and 0.25 * 480 = 120.
    QCOMPARE(QList<int>({mark.left, mark.top, mark.width, mark.height}), QList<int>({64, 96, 320, 120}));
    // An audio-only output keeps the source's frame as the reference.
    const auto audio = profileWith(".m4a", "ipod", 2, 1);
    // The same fractions of the 320 x 240 source give 32, 48, 160 and 60, although the audio
    // profile carries a 640 x 480 frame as well. mark is a reference into the record, so it shows
    // the new values.
    QVERIFY(item.onPrevOutputItemChanged(&item, audio.get(), false, true, error));
    QCOMPARE(QList<int>({mark.left, mark.top, mark.width, mark.height}), QList<int>({32, 48, 160, 60}));
    QVERIFY(!item.onPrevOutputItemChanged(nullptr, audio.get(), false, true, error));
}

void TestMediaInputItem::snapshotIsNamedAfterTheItemAndTheTime()
{
    ZuSettings* settings = ZuSettings::instance();
    settings->setSnapshotDir(m_dir.filePath("snaps"));
    settings->setSnapshotFormat(QStringLiteral("JPEG"));
    // The folder has to be there beforehand, since saving does not create it. A folder of its own
    // also lets the test count the files in it.
    QVERIFY(QDir().mkpath(m_dir.filePath("snaps")));
    FfMediaInputItem item(&m_model, nullptr);
    QString error;
    QVERIFY(item.loadFile(path("clip.mp4"), error, false));
    QImage picture(200, 100, QImage::Format_RGB32);
    picture.fill(Qt::darkRed);

    // The time is taken before and after the call, because the clock may tick in between. The
    // strings have a fixed width with the largest unit first, so comparing them as text compares
    // the times.
    const QString before = QDateTime::currentDateTime().toString("yyyyMMddhhmmss");
    item.saveSnapshotPicture(picture, true);
    const QString after = QDateTime::currentDateTime().toString("yyyyMMddhhmmss");
    const QStringList files = QDir(m_dir.filePath("snaps")).entryList(QDir::Files);
    QCOMPARE(files.size(), 1);
    const QRegularExpressionMatch match = QRegularExpression("^clip\\.mp4_(\\d{14})\\.jpeg$").match(files.first());
    QVERIFY2(match.hasMatch(), qPrintable(files.first()));
    QVERIFY(match.captured(1) >= before && match.captured(1) <= after);
    QCOMPARE(QImage(m_dir.filePath("snaps/") + files.first()).size(), QSize(200, 100));
    // The second argument true makes the snapshot the item's thumbnail in its full size.
    QCOMPARE(item.thumbnail().size(), QSize(200, 100));
    // The small picture keeps its fixed size although a 200 x 100 image in proportion would give
    // 48 x 24.
    QCOMPARE(item.decorationThumbnail().size(), QSize(48, 36));
}

// Three snapshots within a second or two: each keeps its own picture.
void TestMediaInputItem::snapshotsTakenAtOnceAreAllKept()
{
    const QString folder = m_dir.filePath("burst");
    ZuSettings::instance()->setSnapshotDir(folder);
    ZuSettings::instance()->setSnapshotFormat(QStringLiteral("PNG"));
    QVERIFY(QDir().mkpath(folder));
    FfMediaInputItem item(&m_model, nullptr);
    QString error;
    QVERIFY(item.loadFile(path("clip.mp4"), error, false));
    // Three distinct colours tell the pictures apart. PNG is lossless, so one pixel read back is
    // enough to identify each of them.
    const QList<QColor> colours {Qt::red, Qt::green, Qt::blue};
    for (const QColor& colour : colours) {
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(colour);
        QVERIFY(item.saveSnapshotPicture(picture, false));
    }
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files, QDir::Name);
    QCOMPARE(files.size(), 3);
    QList<QRgb> kept;
    for (const QFileInfo& file : files) {
        // Snapshots from the same second would share a name; the optional "-" and number keeps
        // them apart. It is optional in the pattern because the clock may tick between two saves.
        QVERIFY2(QRegularExpression("^clip\\.mp4_\\d{14}(-\\d+)?\\.png$").match(file.fileName()).hasMatch(),
                 qPrintable(file.fileName()));
        kept << QImage(file.filePath()).pixel(0, 0);
    }
    // The order of the file names need not be the order in which the snapshots were taken, so both
    // lists are sorted and compared as sets of colours.
    std::sort(kept.begin(), kept.end());
    QList<QRgb> expected {QColor(Qt::red).rgb(), QColor(Qt::green).rgb(), QColor(Qt::blue).rgb()};
    std::sort(expected.begin(), expected.end());
    QCOMPARE(kept, expected);
}

void TestMediaInputItem::snapshotThatCannotBeWrittenIsReported()
{
    // Neither "not" nor "not/there" exists, so the file cannot be opened for writing.
    ZuSettings::instance()->setSnapshotDir(m_dir.filePath("not/there"));
    ZuSettings::instance()->setSnapshotFormat(QStringLiteral("PNG"));
    FfMediaInputItem item(&m_model, nullptr);
    QString error;
    QVERIFY(item.loadFile(path("clip.mp4"), error, false));
    const QImage before = item.thumbnail();
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::yellow);
    // The thumbnail is asked for here too, but a failed save must leave the old one in place, and
    // the missing folders must not be created along the way.
    QVERIFY(!item.saveSnapshotPicture(picture, true));
    QCOMPARE(item.thumbnail(), before);
    QVERIFY(!QFileInfo::exists(m_dir.filePath("not")));
}

void TestMediaInputItem::copiesGetTheirOwnWatermarkPicture()
{
    // Held by pointer so that the test can destroy the original while its copy lives on.
    auto original = std::make_unique<FfMediaInputItem>(&m_model, nullptr);
    QString error;
    QVERIFY(original->loadFile(path("clip.mp4"), error, false));
    FfWatermarkHelper* mark = original->ffWatermarkHelper();
    // Gives the helper its path in the temporary output folder; the test then writes the picture
    // there itself.
    mark->ensureTempPicture();
    const QString first = mark->tempPicturePath;
    QVERIFY(QFileInfo(first).absolutePath() == QDir(ZuSettings::instance()->outputTempDir()).absolutePath());
    QImage rendered(40, 20, QImage::Format_ARGB32);
    rendered.fill(Qt::yellow);
    QVERIFY(rendered.save(first, "PNG"));
    mark->enabled = true;
    mark->text = QStringLiteral("Harbor");
    // Holds the path of the temporary picture as UTF-8, so a copy has to change it together with
    // tempPicturePath or it would still point to the original's file.
    mark->pictureBytes = first.toUtf8();
    mark->ratioWidth = 0.3;
    original->input()->watermark.picture = rendered;
    original->input()->brightness = 7;

    FfMediaInputItem copy(&m_model, nullptr);
    QVERIFY(copy.copyFrom(original.get()));
    const FfWatermarkHelper* copied = copy.ffWatermarkHelper();
    QVERIFY(!copied->tempPicturePath.isEmpty());
    // Two items sharing one file would lose it as soon as either was destroyed. The copy therefore
    // gets a new path with the same picture in it, while text, ratios and record values are taken
    // over unchanged.
    QVERIFY(copied->tempPicturePath != first);
    QCOMPARE(copied->pictureBytes, copied->tempPicturePath.toUtf8());
    QCOMPARE(copied->text, QStringLiteral("Harbor"));
    QCOMPARE(copied->ratioWidth, 0.3);
    QCOMPARE(QImage(copied->tempPicturePath), QImage(first));
    QCOMPARE(copy.input()->brightness, 7.0);
    QCOMPARE(copy.sourcePath(), path("clip.mp4"));
    QCOMPARE(copy.name(), QStringLiteral("clip.mp4"));
    QCOMPARE(copy.thumbnail(), original->thumbnail());

    // Destroying the original deletes its temporary picture; the copy's file has to survive that.
    original.reset();
    QVERIFY(!QFile::exists(first));
    QVERIFY(QFile::exists(copied->tempPicturePath));
    const QString second = copied->tempPicturePath;
    {
        // An item with no source loaded can still take over a picture. It gets a file of its own,
        // so leaving this scope must not remove the one it was copied from.
        FfMediaInputItem plain(&m_model, nullptr);
        QVERIFY(!plain.copyFrom(nullptr));
        plain.ffWatermarkHelper()->copyTempPicture(*copied);
        QVERIFY(QFile::exists(plain.ffWatermarkHelper()->tempPicturePath));
        QVERIFY(plain.ffWatermarkHelper()->tempPicturePath != second);
    }
    QVERIFY(QFile::exists(second));
}

// Supplies main() with an application object. The moc include after it is needed because the class
// with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestMediaInputItem)
#include "test_mediainputitem.moc"
