/*
 * Holds the encoding values of one profile and moves them in bulk, either as a flat argument list
 * through settings and setSettings or item to item through copyValuesFrom. Identity, meaning id,
 * name, icons and the user flag, stays apart from these values. The acceleration checks look at
 * the codec name passed in, together with the item's own audio-only flag.
 */
#include "presetryitem.h"

namespace {

// Trims and ignores case, so " H264 " and "libx264" both match; any other spelling does not.
bool isH264(const QString& codec)
{
    const QString name = codec.trimmed().toLower();
    return name == QLatin1String("libx264") || name == QLatin1String("h264");
}

}  // namespace

PresetryItem::PresetryItem(int profileId, const QString& name)
    : PresetryModelItem(KindProfile, profileId, name)
{
}

int PresetryItem::profileID() const
{
    return id();
}

bool PresetryItem::isUserDefined() const
{
    return m_userDefined;
}

void PresetryItem::setUserDefined(bool user)
{
    m_userDefined = user;
}

// Both vendors' encoders of the engine take H.264 only; audio-only profiles
// have nothing to accelerate.
bool PresetryItem::isCUDASupportVideoCodec(const QString& codec) const
{
    return !audioOnly && isH264(codec);
}

bool PresetryItem::isATISupportVideoCodec(const QString& codec) const
{
    return !audioOnly && isH264(codec);
}

// The order of the integers is the contract with setSettings: a swapped pair still compiles.
// Values go out as stored, without unit conversion.
void PresetryItem::settings(QString& text1, int& value1, int& value2, int& value3, int& value4, int& value5,
                            int& value6, QString& text2, int& extra1, int& extra2, int& extra3) const
{
    text1 = videoCodec;
    value1 = width;
    value2 = height;
    value3 = videoBitrate;
    value4 = frameRate;
    value5 = aspectNumerator;
    value6 = aspectDenominator;
    text2 = audioCodec;
    extra1 = audioSampleRate;
    extra2 = audioBitrate;
    extra3 = audioChannels;
}

void PresetryItem::setSettings(const QString& text1, int value1, int value2, int value3, int value4, int value5,
                               int value6, const QString& text2, int extra1, int extra2, int extra3)
{
    videoCodec = text1;
    width = value1;
    height = value2;
    videoBitrate = value3;
    frameRate = value4;
    aspectNumerator = value5;
    aspectDenominator = value6;
    audioCodec = text2;
    audioSampleRate = extra1;
    audioBitrate = extra2;
    audioChannels = extra3;
}

// Leaves id, name, icons and the user flag alone, so a copy can serve as a backup or as the seed
// of a new profile. A new value field must be added here too, or addUserProfile and the settings
// dialog's rollback will lose it.
void PresetryItem::copyValuesFrom(const PresetryItem& other)
{
    extension = other.extension;
    formatName = other.formatName;
    audioOnly = other.audioOnly;
    videoCodec = other.videoCodec;
    width = other.width;
    height = other.height;
    videoBitrate = other.videoBitrate;
    frameRate = other.frameRate;
    keyFrameInterval = other.keyFrameInterval;
    aspectNumerator = other.aspectNumerator;
    aspectDenominator = other.aspectDenominator;
    audioCodec = other.audioCodec;
    audioSampleRate = other.audioSampleRate;
    audioBitrate = other.audioBitrate;
    audioChannels = other.audioChannels;
    options = other.options;
    modelCodes = other.modelCodes;
}
