#pragma once

#include <QModelIndex>
#include <QSize>

#include "presetryitem.h"
#include "presetrymodel.h"

// A user profile of MPEG-4 pictures and AC-3 sound in AVI: encoders FFmpeg
// always has, so conversions need no optional library.
inline QModelIndex addPlainAviProfile(PresetryModel& profiles, QSize frame)
{
    PresetryItem values(0, QString());
    values.extension = QStringLiteral(".avi");
    values.formatName = QStringLiteral("avi");
    values.videoCodec = QStringLiteral("mpeg4");
    values.width = frame.width();
    values.height = frame.height();
    values.videoBitrate = 400000;
    values.frameRate = 25000;
    values.aspectNumerator = 4;
    values.aspectDenominator = 3;
    values.audioCodec = QStringLiteral("ac3");
    values.audioSampleRate = 44100;
    values.audioBitrate = 128000;
    values.audioChannels = 2;
    return profiles.addUserProfile(QStringLiteral("Plain AVI"), values);
}
