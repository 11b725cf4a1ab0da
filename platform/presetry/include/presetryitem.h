#pragma once

#include <QList>
#include <QString>

#include "presetryexport.h"
#include "presetrymodelitem.h"

// One output profile. The values are public and in the order in which an
// output record reads them: container first, then video, aspect, audio and
// the engine's option text.
class PRESETRY_EXPORT PresetryItem : public PresetryModelItem
{
public:
    PresetryItem(int profileId, const QString& name);

    QString extension;     // ".mp4"
    QString formatName;    // FFmpeg muxer name, "mp4", "ipod", "matroska"
    qint32 audioOnly = 0;  // non-zero: no video output
    QString videoCodec;    // FFmpeg encoder name; empty for audio-only profiles
    qint32 width = 0;
    qint32 height = 0;
    qint32 videoBitrate = 0;      // bits per second
    qint32 frameRate = -1;        // frames per 1000 s; -1 keeps the source's
    qint32 keyFrameInterval = 0;  // frames; 0 leaves it to the encoder
    qint32 aspectNumerator = 0;
    qint32 aspectDenominator = 0;
    QString audioCodec;          // FFmpeg encoder name
    qint32 audioSampleRate = 0;  // Hz
    qint32 audioBitrate = 0;     // bits per second; 0 for lossless codecs
    qint32 audioChannels = 0;
    QString options;  // extra engine options, e.g. "-profile:v main"

    int profileID() const;
    bool isUserDefined() const;
    void setUserDefined(bool user);
    // Device model codes for which this is the default profile.
    QList<int> modelCodes;

    // Whether NVIDIA or AMD encoders can take over this codec.
    bool isCUDASupportVideoCodec(const QString& codec) const;
    bool isATISupportVideoCodec(const QString& codec) const;

    // The remembered settings of a profile: video codec; width, height, video
    // bit rate, frame rate, aspect numerator and denominator; audio codec;
    // sample rate, audio bit rate and channels.
    void settings(QString& text1, int& value1, int& value2, int& value3, int& value4, int& value5, int& value6,
                  QString& text2, int& extra1, int& extra2, int& extra3) const;
    void setSettings(const QString& text1, int value1, int value2, int value3, int value4, int value5, int value6,
                     const QString& text2, int extra1, int extra2, int extra3);

    // Every value above, but not the id, name or user flag.
    void copyValuesFrom(const PresetryItem& other);

private:
    bool m_userDefined = false;
};
