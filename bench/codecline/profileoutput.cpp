/*
 * Copies a catalogue profile field by field into the output record the engine takes, with text
 * converted to UTF-8 and cut to fit by setText.
 */
#include "profileoutput.h"

#include "presetryitem.h"

COOutput profileOutput(const PresetryItem& profile, const QString& target, const QString& extraOptions)
{
    COOutput output;
    setText(output.outputName, "ufile:" + target.toUtf8());
    setText(output.formatName, profile.formatName.toUtf8());
    setText(output.videoCodec, profile.videoCodec.toUtf8());
    output.width = profile.width;
    output.height = profile.height;
    output.videoBitRate = profile.videoBitrate;
    output.frameRate = profile.frameRate;
    // The generically named fields carry codec settings: the key frame interval here, the sample
    // rate in audioValue1 and the audio bit rate in audioValue2.
    output.videoValue = profile.keyFrameInterval;
    output.aspectNumerator = profile.aspectNumerator;
    output.aspectDenominator = profile.aspectDenominator;
    setText(output.audioCodec, profile.audioCodec.toUtf8());
    output.audioValue1 = profile.audioSampleRate;
    output.audioChannels = profile.audioChannels;
    output.audioValue2 = profile.audioBitrate;
    setText(output.extraOptions, extraOptions.toUtf8());
    return output;
}
