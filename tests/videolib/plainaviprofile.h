#pragma once

#include <QModelIndex>
#include <QSize>
#include <QString>

#include "presetryitem.h"
#include "presetrymodel.h"

// A user profile of MPEG-4 pictures and AC-3 sound in AVI, encoders FFmpeg
// always has, so conversions need no optional library; of a chosen frame,
// display aspect and bit rate.
inline QModelIndex addAviProfile(PresetryModel& profiles, const QString& name, QSize frame, int aspectNumerator,
                                 int aspectDenominator, int bitRate = 400000)
{
    PresetryItem values(0, QString());
    values.extension = QStringLiteral(".avi");
    values.formatName = QStringLiteral("avi");
    values.videoCodec = QStringLiteral("mpeg4");
    values.width = frame.width();
    values.height = frame.height();
    values.videoBitrate = bitRate;
    values.frameRate = 25000;
    values.aspectNumerator = aspectNumerator;
    values.aspectDenominator = aspectDenominator;
    values.audioCodec = QStringLiteral("ac3");
    values.audioSampleRate = 44100;
    values.audioBitrate = 128000;
    values.audioChannels = 2;
    return profiles.addUserProfile(name, values);
}

inline QModelIndex addPlainAviProfile(PresetryModel& profiles, QSize frame)
{
    return addAviProfile(profiles, QStringLiteral("Plain AVI"), frame, 4, 3);
}
