/*
 * Turns the facts of a track into the finished texts of the Summary page. The constructor does all
 * the work: it sets the three lines, adds Kind and Size, then adds the rows that fit the media
 * class. Rows appear in the order of the add calls, so moving a call moves its row.
 */
#include "tracks/id3summarylayout.h"

#include "tracks/id3summaryformat.h"

ID3SummaryLayout::ID3SummaryLayout(const ID3SummaryFacts& facts)
{
    // Both values are passed to one arg() call, so a "%2" inside the title is not taken for a
    // placeholder.
    nameLine = facts.duration > 0 ? tr("%1 (%2)").arg(facts.title, formatDuration(facts.duration)) : facts.title;
    artistLine = facts.artist;
    albumLine = facts.album;
    addLeft(tr("Kind:"), facts.kind);
    // Counts in steps of 1024: 5242880 bytes show as "5.00 MB".
    addLeft(tr("Size:"), tr("%1 MB").arg(double(facts.size) / 1024 / 1024, 0, 'f', 2));
    if (!facts.known)
        return;
    switch (facts.mediaClass) {
    case 0:
        addBitRate(facts);
        // 44100 shows as "44.100 kHz"; an unknown rate of 0 gets no row.
        if (facts.sampleRate > 0)
            addLeft(tr("Sample Rate:"), tr("%1 kHz").arg(facts.sampleRate / 1000.0, 0, 'f', 3));
        addDeviceRows(facts);
        addTextRight(tr("Format:"), facts.format);
        addTextRight(tr("Channels:"), facts.channels);
        addTextRight(tr("ID3 Tag:"), facts.id3Version);
        addTextRight(tr("Encoded with:"), facts.encoder);
        break;
    case 1:
        addBitRate(facts);
        addDeviceRows(facts);
        addTextRight(tr("Channels:"), facts.channels);
        addTextRight(tr("Encoded with:"), facts.encoder);
        if (facts.videoBitRate > 0)
            addRight(tr("Total Bit Rates:"), tr("%1 kbps").arg(facts.videoBitRate));
        if (facts.frameWidth > 0 && facts.frameHeight > 0)
            addRight(tr("Video Dimensions:"), tr("%1x%2").arg(facts.frameWidth).arg(facts.frameHeight));
        addTextRight(tr("Video codec:"), facts.format);
        break;
    case 2:
        if (facts.onDevice)
            addLeft(tr("Date Modified:"), formatDateTime(facts.dateModified));
        break;
    default:
        break;
    }
}

void ID3SummaryLayout::addLeft(const QString& caption, const QString& value)
{
    // Rows past the limit are dropped silently, so the earlier calls take precedence.
    if (left.size() < 9)
        left.append({caption, value});
}

void ID3SummaryLayout::addRight(const QString& caption, const QString& value)
{
    if (right.size() < 7)
        right.append({caption, value});
}

void ID3SummaryLayout::addTextRight(const QString& caption, const QString& value)
{
    if (!value.isEmpty())
        addRight(caption, value);
}

void ID3SummaryLayout::addBitRate(const ID3SummaryFacts& facts)
{
    if (facts.bitRate >= 1)
        addLeft(tr("Bit Rate:"), tr("%1 kbps").arg(facts.bitRate));
}

void ID3SummaryLayout::addDeviceRows(const ID3SummaryFacts& facts)
{
    if (!facts.onDevice)
        return;
    // On a device these three rows are always offered, even without a value: a date of 0 reads
    // "Unavailable" and a count of 0 reads "0".
    addLeft(tr("Date Modified:"), formatDateTime(facts.dateModified));
    addLeft(tr("Plays:"), QString::number(facts.playCount));
    addLeft(tr("Last Played:"), formatDateTime(facts.lastPlayed));
}
