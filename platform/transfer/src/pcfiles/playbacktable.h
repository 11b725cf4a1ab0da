#pragma once

// What each device family plays: the one table the conversion checks read.

#include <cstddef>

namespace playback {

enum RuleKind {
    AudioFile,     // an audio-only file of this container and codec
    VideoStream,   // the picture stream of a video file
    AudioInVideo,  // the sound stream of a video file
    Photo,         // a picture file the device's photo database takes
    Book           // a document the device's reader takes
};

// Codec profile classes a rule accepts (bit set); 0 accepts any profile.
enum ProfileClass {
    ProfileH264Baseline = 1 << 0,
    ProfileH264Main = 1 << 1,
    ProfileH264High = 1 << 2,
    ProfileAacLc = 1 << 3,
    ProfileAacHe = 1 << 4,
    ProfileMpeg4Simple = 1 << 5
};

struct Rule
{
    unsigned families;  // bit (1 << DeviceFamily) per family the rule holds for
    RuleKind kind;
    const char* suffixes;  // file-name suffixes with the dot, blank-separated
    const char* demuxer;   // libavformat demuxer name the file must read as; null: not checked
    int codec;             // AVCodecID; 0 for photos and books
    unsigned profiles;     // ProfileClass bits; 0 = any
    int maxLevel;          // H.264 level x10; 0 = any
    int maxWidth;
    int maxHeight;
    int maxKbps;
    int maxFrameRateMilli;
    int maxSampleRate;
    int maxChannels;
};

const Rule* rules(size_t* count);

// The DeviceFamily of a model code of the device picture table.
int familyForModel(int modelCode);

// The ProfileClass bit of a libavcodec codec and profile number; 0 when the
// profile is unknown (any rule accepts it then).
unsigned profileClassOf(int codec, int profile);

// Whether the blank-separated list holds the suffix (lower case, with the dot).
bool suffixListed(const char* list, const char* suffix);

}  // namespace playback
