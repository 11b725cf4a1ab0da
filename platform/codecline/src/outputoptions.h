#pragma once

// The option text of an output record, split by what takes each option: the
// video encoder, the audio encoder or the muxer.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

struct AVDictionary;
struct AVOutputFormat;

class OutputOptions
{
public:
    // "-name value" pairs; a name ending in ":v" or ":a" (or "vtag", "atag")
    // goes to that encoder, other names to the muxer when `muxer` knows them,
    // else to the video encoder.
    static OutputOptions parse(const QString& text, const AVOutputFormat* muxer);

    // New dictionaries the caller frees; the tags come separately.
    AVDictionary* video() const { return dictionary(m_video); }
    AVDictionary* audio() const { return dictionary(m_audio); }
    AVDictionary* muxer() const { return dictionary(m_muxer); }
    bool hasMuxerOption(const QByteArray& name) const;
    // The last value given for a video encoder option; empty without one.
    QByteArray videoOption(const QByteArray& name) const;
    // The highest rate (bits per second) and the decoder buffer (bits) the
    // H.264 level of the video options allows for their profile; false
    // without a level this table knows.
    bool h264LevelLimits(qint64* maxRate, qint64* bufferSize) const;
    QByteArray videoTag() const { return m_videoTag; }
    QByteArray audioTag() const { return m_audioTag; }
    // Words that were no option (a value without a name).
    QStringList stray() const { return m_stray; }

private:
    using Pairs = QList<QPair<QByteArray, QByteArray>>;
    static AVDictionary* dictionary(const Pairs& pairs);

    Pairs m_video;
    Pairs m_audio;
    Pairs m_muxer;
    QByteArray m_videoTag;
    QByteArray m_audioTag;
    QStringList m_stray;
};
