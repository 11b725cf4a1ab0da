#pragma once

#include <QList>
#include <QMap>
#include <QString>

struct CIInput;
struct CI_AudioInfo;
struct CI_Subtitle;

// The entries of a video page's audio-track and subtitle choosers for one
// source: each a text and the stream id it selects, -1 for no stream. Disc
// sources may describe their streams in maps by stream id, which then give
// the language and format shown.
class VideoStreamEntries
{
public:
    struct Entry
    {
        QString text;
        int streamId = -1;

        bool operator==(const Entry& other) const { return text == other.text && streamId == other.streamId; }
    };

    // itemType is the item's FfVideoModelItem::ItemType: disc chapters and
    // Blu-ray titles name a stream without a language "Unknown".
    static QList<Entry> audioEntries(const CIInput& input, int itemType, const QMap<int, CI_AudioInfo>* descriptions);
    static QList<Entry> subtitleEntries(const CIInput& input, int itemType, const QMap<int, CI_Subtitle>* descriptions);

private:
    VideoStreamEntries() = delete;
};
