/*
 * Checks the texts and stream ids offered when a user chooses a sound or subtitle stream. One
 * made-up source with two sound streams and one subtitle stream goes through the entry builders,
 * with and without a map of descriptions. The builders return plain lists, so no window or page is
 * needed. Throughout, an entry's text may come from a description, but its stream id is that of
 * the source.
 */
#include <QTest>

#include <cstring>

#include "codeclinerecords.h"
#include "ffvideomodelitem.h"
#include "zuresourcemgr.h"

#include "videopages/videostreamentries.h"

namespace {

using Entries = QList<VideoStreamEntries::Entry>;

// strncpy fills the rest of the field with zeros but adds no terminator when the text is as long
// as the field, so texts must be shorter than it.
void put(char* field, size_t size, const char* text)
{
    std::strncpy(field, text, size);
}

// A source with two sound streams (ids 0x1e0 and 0x81) and one subtitle
// stream (0x20); the first sound stream names no language.
CIInput discSource()
{
    CIInput input;
    input.mediaInfo.audioCount = 2;
    AVAudioInfo& first = input.mediaInfo.audio[0];
    first.streamId = 0x1e0;
    first.channels = 2;
    put(first.codecName, sizeof first.codecName, "ac3");
    put(first.channelText, sizeof first.channelText, "stereo");
    AVAudioInfo& second = input.mediaInfo.audio[1];
    second.streamId = 0x81;
    second.channels = 6;
    put(second.codecName, sizeof second.codecName, "dts");
    put(second.channelText, sizeof second.channelText, "5.1(side)");
    put(second.language, sizeof second.language, "eng");
    input.mediaInfo.subtitleCount = 1;
    input.mediaInfo.subtitle[0].streamId = 0x20;
    return input;
}

}  // namespace

// The chooser entries of a source's streams, with and without the stream
// descriptions a disc gives.
class TestVideoStreamEntries : public QObject
{
    Q_OBJECT

private slots:
    void audioEntriesNameLanguageFormatAndId_data();
    void audioEntriesNameLanguageFormatAndId();
    void subtitleEntriesEndWithNoSubtitle();
    void aSourceWithoutSoundOffersNoAudio();
};

void TestVideoStreamEntries::audioEntriesNameLanguageFormatAndId_data()
{
    // The expected name comes from the same lookup by the two-letter code, while the streams carry
    // the three-letter code "eng"; both have to lead to one name.
    const QString english = ZuResourceMgr::instance()->longLanguage(QStringLiteral("en"));
    QVERIFY(!english.isEmpty());
    QTest::addColumn<int>("itemType");
    QTest::addColumn<bool>("described");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("file") << int(FfVideoModelItem::Type_VideoItem) << false
                          << QStringList {"ac3 stereo (0x1e0)", english + " dts 5.1(side) (0x81)"};
    // Same source as above, but for this item type the missing language is spelled out as
    // "Unknown" instead of being left out.
    QTest::newRow("DVD chapter") << int(FfVideoModelItem::Type_DVDChapter) << false
                                 << QStringList {"Unknown ac3 stereo (0x1e0)", english + " dts 5.1(side) (0x81)"};
    // The description wins over the source: the first text shows 0x80 although the stream is
    // 0x1e0, and the second says "Unknown" although the source names English. The channel counts,
    // 2 and 6, still come from the source.
    QTest::newRow("described by the disc") << int(FfVideoModelItem::Type_VideoItem) << true
                                           << QStringList {english + " AC-3 2ch (0x80)", "Unknown DTS 6ch (0x81)"};
}

void TestVideoStreamEntries::audioEntriesNameLanguageFormatAndId()
{
    QFETCH(int, itemType);
    QFETCH(bool, described);
    QFETCH(QStringList, texts);
    QMap<int, CI_AudioInfo> descriptions;
    CI_AudioInfo ac3;
    ac3.streamId = 0x80;
    put(ac3.codecName, sizeof ac3.codecName, "AC-3");
    put(ac3.language, sizeof ac3.language, "eng");
    // The key is the stream id in the source, the streamId inside the description is the one to
    // show; here they differ on purpose.
    descriptions.insert(0x1e0, ac3);
    CI_AudioInfo dts;
    dts.streamId = 0x81;
    put(dts.codecName, sizeof dts.codecName, "DTS");
    descriptions.insert(0x81, dts);

    const Entries entries =
        VideoStreamEntries::audioEntries(discSource(), itemType, described ? &descriptions : nullptr);
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries.at(0).text, texts.at(0));
    QCOMPARE(entries.at(1).text, texts.at(1));
    // The entry selects the stream of the source, whatever the description calls it.
    QCOMPARE(entries.at(0).streamId, 0x1e0);
    QCOMPARE(entries.at(1).streamId, 0x81);
}

void TestVideoStreamEntries::subtitleEntriesEndWithNoSubtitle()
{
    QMap<int, CI_Subtitle> descriptions;
    CI_Subtitle french;
    french.streamId = 0x21;
    put(french.language, sizeof french.language, "fre");
    // Filed under the source's 0x20 but calling itself 0x21: the text must show 0x21 while the
    // entry still selects 0x20.
    descriptions.insert(0x20, french);
    const QString name = ZuResourceMgr::instance()->longLanguage(QStringLiteral("fr"));
    QCOMPARE(VideoStreamEntries::subtitleEntries(discSource(), FfVideoModelItem::Type_BDMediaItem, nullptr),
             (Entries {{"Unknown (0x20)", 0x20}, {"No Subtitle", -1}}));
    QCOMPARE(VideoStreamEntries::subtitleEntries(discSource(), FfVideoModelItem::Type_BDMediaItem, &descriptions),
             (Entries {{name + " (0x21)", 0x20}, {"No Subtitle", -1}}));
    // The closing entry with id -1 is there even when the source has no subtitles at all.
    QCOMPARE(VideoStreamEntries::subtitleEntries(CIInput(), FfVideoModelItem::Type_VideoItem, nullptr),
             (Entries {{"No Subtitle", -1}}));
}

void TestVideoStreamEntries::aSourceWithoutSoundOffersNoAudio()
{
    QCOMPARE(VideoStreamEntries::audioEntries(CIInput(), FfVideoModelItem::Type_VideoItem, nullptr),
             (Entries {{"No Audio", -1}}));
}

QTEST_GUILESS_MAIN(TestVideoStreamEntries)
#include "test_videostreamentries.moc"
