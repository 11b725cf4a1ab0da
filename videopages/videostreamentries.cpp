/*
 * Builds the chooser lists from a source's probe record. The audio and subtitle builders walk the
 * probed streams in order, so the probe decides which entries exist and which ids they carry; a
 * description found under a stream's id changes only the text. Both take languages through the
 * same lookup, which ends in the resource manager, and differ in how they offer the choice of no
 * stream. No state is kept between calls except a constant language table.
 */
#include "videopages/videostreamentries.h"

#include <QCoreApplication>
#include <QHash>

#include "codeclinerecords.h"
#include "ffvideomodelitem.h"
#include "zuresourcemgr.h"

namespace {

QString pageText(const char* text)
{
    return QCoreApplication::translate("FfVideoForm", text);
}

// The records' text fields need not end with a zero byte when they are full.
template <size_t N> QString fieldText(const char (&field)[N])
{
    return QString::fromUtf8(field, int(qstrnlen(field, N)));
}

// Probes name languages by their three-letter codes (ISO 639-2), the
// resource manager by the two-letter ones of the languages it names.
QString twoLetterCode(const QString& code)
{
    // Some languages have two three-letter codes, such as "ger" and "deu", so both are listed.
    static const QHash<QString, QString> codes {
        {QStringLiteral("eng"), QStringLiteral("en")}, {QStringLiteral("ger"), QStringLiteral("de")},
        {QStringLiteral("deu"), QStringLiteral("de")}, {QStringLiteral("fre"), QStringLiteral("fr")},
        {QStringLiteral("fra"), QStringLiteral("fr")}, {QStringLiteral("spa"), QStringLiteral("es")},
        {QStringLiteral("ita"), QStringLiteral("it")}, {QStringLiteral("por"), QStringLiteral("pt")},
        {QStringLiteral("dut"), QStringLiteral("nl")}, {QStringLiteral("nld"), QStringLiteral("nl")},
        {QStringLiteral("jpn"), QStringLiteral("ja")}, {QStringLiteral("chi"), QStringLiteral("zh")},
        {QStringLiteral("zho"), QStringLiteral("zh")}, {QStringLiteral("kor"), QStringLiteral("ko")},
        {QStringLiteral("rus"), QStringLiteral("ru")},
    };
    // A code not in the table comes back unchanged, in its original case.
    return codes.value(code.toLower(), code);
}

template <size_t N> QString languageName(const char (&code)[N])
{
    const QString text = fieldText(code);
    // The code is tried as the probe gave it first; only if that finds no name is it shortened,
    // "ger" to "de", and looked up again. The result can still be empty, which the callers handle.
    const QString name = ZuResourceMgr::instance()->longLanguage(text);
    return name.isEmpty() ? ZuResourceMgr::instance()->longLanguage(twoLetterCode(text)) : name;
}

bool namesUnknownLanguage(int itemType)
{
    return itemType == FfVideoModelItem::Type_BDMediaItem || itemType == FfVideoModelItem::Type_DVDChapter;
}

// The probe's own language, "Unknown" for the disc kinds that always have one.
template <size_t N> QString streamLanguage(const char (&code)[N], int itemType)
{
    const QString language = languageName(code);
    return language.isEmpty() && namesUnknownLanguage(itemType) ? pageText("Unknown") : language;
}

// A disc's description names the language whatever the kind of item.
template <size_t N> QString describedLanguage(const char (&code)[N])
{
    const QString language = languageName(code);
    return language.isEmpty() ? pageText("Unknown") : language;
}

QString hex(int id)
{
    return QString::number(id, 16);
}

// Limits a count taken from the record before it is used as a loop bound: -1 becomes 0, and
// anything above kCodeclineMaxStreams becomes that maximum.
int recordCount(int count)
{
    return qBound(0, count, int(kCodeclineMaxStreams));
}

}  // namespace

QList<VideoStreamEntries::Entry> VideoStreamEntries::audioEntries(const CIInput& input, int itemType,
                                                                  const QMap<int, CI_AudioInfo>* descriptions)
{
    const AVFileMediaInfo& media = input.mediaInfo;
    const int count = recordCount(media.audioCount);
    // This entry appears only when there is no stream, so the list is never empty.
    if (count == 0)
        return {{pageText("No Audio"), -1}};
    QList<Entry> entries;
    for (int i = 0; i < count; ++i) {
        const AVAudioInfo& stream = media.audio[i];
        QString text;
        if (descriptions && descriptions->contains(stream.streamId)) {
            const CI_AudioInfo& described = (*descriptions)[stream.streamId];
            // The arg call with several strings fills all places in one pass, so a percent sign in
            // a codec name is not taken for a place marker. With 6 channels and id 128 the text
            // ends in "6ch (0x80)".
            text = QStringLiteral("%1 %2 %3ch (0x%4)")
                       .arg(describedLanguage(described.language), fieldText(described.codecName),
                            QString::number(stream.channels), hex(described.streamId));
        } else {
            text = QStringLiteral("%1 %2 %3 (0x%4)")
                       .arg(streamLanguage(stream.language, itemType), fieldText(stream.codecName),
                            fieldText(stream.channelText), hex(stream.streamId));
        }
        // An empty language leaves a leading space, which trimming removes.
        entries.append({text.trimmed(), stream.streamId});
    }
    return entries;
}

QList<VideoStreamEntries::Entry> VideoStreamEntries::subtitleEntries(const CIInput& input, int itemType,
                                                                     const QMap<int, CI_Subtitle>* descriptions)
{
    const AVFileMediaInfo& media = input.mediaInfo;
    QList<Entry> entries;
    for (int i = 0; i < recordCount(media.subtitleCount); ++i) {
        const AVSubtitleInfo& stream = media.subtitle[i];
        QString text;
        if (descriptions && descriptions->contains(stream.streamId)) {
            const CI_Subtitle& described = (*descriptions)[stream.streamId];
            text = QStringLiteral("%1 (0x%2)").arg(describedLanguage(described.language), hex(described.streamId));
        } else {
            text = QStringLiteral("%1 (0x%2)").arg(streamLanguage(stream.language, itemType), hex(stream.streamId));
        }
        entries.append({text.trimmed(), stream.streamId});
    }
    // Added last whether or not there are streams, so subtitles can be turned off; without streams
    // it is the sole entry.
    entries.append({pageText("No Subtitle"), -1});
    return entries;
}
