/*
 * Holds the table of containers, codecs and limits that each device family plays, with the lookups
 * needed to test a file against it. familyForModel turns a model code into the family whose bit
 * selects rows, profileClassOf turns a codec profile into a bit to test against a row's profiles,
 * and suffixListed matches a file suffix with a row's list. Both tables are constant, so the
 * lookups share no changing state and need no order of calls.
 */
#include "playbacktable.h"

#include "convertcheck.h"

#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace playback {
namespace {

// Gives the family's place in Rule::families: a family with value 3 becomes 1 << 3 = 8. Family
// values must stay below the number of bits in unsigned.
constexpr unsigned bit(DeviceFamily f)
{
    return 1u << unsigned(f);
}

// The masks build on each other: a family added here or to kIOS also enters kVideo, kAll,
// kLossless and kPhotos, and so gains the rows that use them.
constexpr unsigned kClickWheelVideo = bit(FamilyIPodVideo) | bit(FamilyClassicNanoVideo);
constexpr unsigned kIOS = bit(FamilyIOSEarly) | bit(FamilyIOSHD) | bit(FamilyIOSFullHD);
constexpr unsigned kVideo = kClickWheelVideo | kIOS;
constexpr unsigned kAll =
    bit(FamilyUnknown) | bit(FamilyAudioMono) | bit(FamilyShuffle) | bit(FamilyAudioPhoto) | kVideo;
// Used by the ALAC row alone, so neither a shuffle nor an unrecognised device is said to play
// ALAC.
constexpr unsigned kLossless = kAll & ~bit(FamilyShuffle) & ~bit(FamilyUnknown);
constexpr unsigned kPhotos = bit(FamilyAudioPhoto) | kVideo;

// This is one demuxer name, commas included, as libavformat reports it for MP4 and QuickTime
// files; it is not a list to split.
constexpr const char* kMp4 = "mov,mp4,m4a,3gp,3g2,mj2";
constexpr const char* kAudioMp4Suffixes = ".m4a .m4b .m4r .mp4";
constexpr const char* kVideoSuffixes = ".mp4 .m4v .mov";
constexpr const char* kPhotoSuffixes = ".jpg .jpeg .png .bmp .gif .tif .tiff";

// Each set contains the one before it, so a family allowed High also takes Main and Baseline: 1,
// then 1 | 2 = 3, then 1 | 2 | 4 = 7.
constexpr unsigned kH264Base = ProfileH264Baseline;
constexpr unsigned kH264Main = ProfileH264Baseline | ProfileH264Main;
constexpr unsigned kH264High = ProfileH264Baseline | ProfileH264Main | ProfileH264High;

// families, kind, suffixes, demuxer, codec, profiles, level, width, height, kbps, fps x1000, Hz, channels
const Rule kRules[] = {
    // Audio files every iPod plays.
    {kAll, AudioFile, ".mp3", "mp3", AV_CODEC_ID_MP3, 0, 0, 0, 0, 320, 0, 48000, 2},
    {kAll & ~kIOS, AudioFile, kAudioMp4Suffixes, kMp4, AV_CODEC_ID_AAC, ProfileAacLc, 0, 0, 0, 320, 0, 48000, 2},
    {kIOS, AudioFile, kAudioMp4Suffixes, kMp4, AV_CODEC_ID_AAC, ProfileAacLc | ProfileAacHe, 0, 0, 0, 320, 0, 48000, 2},
    {kLossless, AudioFile, kAudioMp4Suffixes, kMp4, AV_CODEC_ID_ALAC, 0, 0, 0, 0, 0, 0, 48000, 2},
    {kAll, AudioFile, ".wav", "wav", AV_CODEC_ID_PCM_S16LE, 0, 0, 0, 0, 0, 0, 48000, 2},
    {kAll, AudioFile, ".aif .aiff", "aiff", AV_CODEC_ID_PCM_S16BE, 0, 0, 0, 0, 0, 0, 48000, 2},

    // iPod video and the later click-wheel iPods: 640x480 at 2.5 Mbps.
    {kClickWheelVideo, VideoStream, kVideoSuffixes, kMp4, AV_CODEC_ID_H264, kH264Base, 30, 640, 480, 2500, 30000, 0, 0},
    {kClickWheelVideo, VideoStream, kVideoSuffixes, kMp4, AV_CODEC_ID_MPEG4, ProfileMpeg4Simple, 0, 640, 480, 2500,
     30000, 0, 0},
    // The first iPhones and touches: the same sizes, Baseline H.264.
    {bit(FamilyIOSEarly), VideoStream, kVideoSuffixes, kMp4, AV_CODEC_ID_H264, kH264Base, 30, 640, 480, 2500, 30000, 0,
     0},
    // iPhone 4, touch 4G, iPad, iPad 2: 720p Main profile.
    {bit(FamilyIOSHD), VideoStream, kVideoSuffixes, kMp4, AV_CODEC_ID_H264, kH264Main, 31, 1280, 720, 14000, 30000, 0,
     0},
    // From iPhone 4S and iPad 3: 1080p High profile.
    {bit(FamilyIOSFullHD), VideoStream, kVideoSuffixes, kMp4, AV_CODEC_ID_H264, kH264High, 41, 1920, 1080, 50000, 30000,
     0, 0},
    {kIOS, VideoStream, kVideoSuffixes, kMp4, AV_CODEC_ID_MPEG4, ProfileMpeg4Simple, 0, 640, 480, 2500, 30000, 0, 0},
    // Sound of a video.
    {kVideo, AudioInVideo, kVideoSuffixes, kMp4, AV_CODEC_ID_AAC, ProfileAacLc, 0, 0, 0, 160, 0, 48000, 2},

    {kPhotos, Photo, kPhotoSuffixes, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {kIOS, Book, ".epub .pdf", nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0},
};

// Several codes may share a family, but a code should be listed once, because familyForModel stops
// at the first match.
struct ModelFamily
{
    int modelCode;
    DeviceFamily family;
};

// Model codes of the device picture table.
const ModelFamily kModels[] = {
    {1, FamilyAudioMono},
    {2, FamilyAudioMono},
    {3, FamilyAudioMono},
    {4, FamilyAudioMono},
    {5, FamilyAudioPhoto},
    {7, FamilyAudioMono},
    {8, FamilyAudioMono},
    {9, FamilyShuffle},
    {10, FamilyShuffle},
    {11, FamilyShuffle},
    {22, FamilyShuffle},
    {12, FamilyAudioPhoto},
    {13, FamilyAudioPhoto},
    {33, FamilyAudioPhoto},
    {14, FamilyClassicNanoVideo},
    {15, FamilyClassicNanoVideo},
    {29, FamilyClassicNanoVideo},
    {42, FamilyClassicNanoVideo},
    {16, FamilyIPodVideo},
    {17, FamilyIPodVideo},
    {18, FamilyClassicNanoVideo},
    {19, FamilyClassicNanoVideo},
    {28, FamilyClassicNanoVideo},
    {20, FamilyIOSEarly},
    {21, FamilyIOSEarly},
    {23, FamilyIOSEarly},
    {24, FamilyIOSEarly},
    {25, FamilyIOSEarly},
    {30, FamilyIOSEarly},
    {26, FamilyIOSHD},
    {35, FamilyIOSHD},
    {32, FamilyIOSHD},
    {36, FamilyIOSHD},
    {31, FamilyIOSHD},
    {34, FamilyIOSHD},
    {27, FamilyIOSFullHD},
    {40, FamilyIOSFullHD},
    {41, FamilyIOSFullHD},
    {37, FamilyIOSFullHD},
    {38, FamilyIOSFullHD},
    {39, FamilyIOSFullHD},
};

}  // namespace

// Stores the row count through count, which must not be null. The rows are static data, so the
// caller must not free them.
const Rule* rules(size_t* count)
{
    *count = sizeof kRules / sizeof kRules[0];
    return kRules;
}

// An unlisted code, such as 6, gives FamilyUnknown. That family is still part of kAll, so the MP3,
// AAC, WAV and AIFF rows hold for it, but no ALAC, video, photo or book row does.
int familyForModel(int modelCode)
{
    for (const ModelFamily& m : kModels)
        if (m.modelCode == modelCode)
            return m.family;
    return FamilyUnknown;
}

// Codecs without profile classes give 0. For H.264, AAC and MPEG-4 a known but unlisted profile
// gives bit 30, which no ProfileClass uses, so it cannot match a rule that names profiles.
unsigned profileClassOf(int codec, int profile)
{
    if (profile == FF_PROFILE_UNKNOWN)
        return 0;
    switch (codec) {
    case AV_CODEC_ID_H264:
        // Constrained Baseline is Baseline with a flag bit added, 66 | 512 = 578; with the flag
        // cleared it counts as Baseline.
        switch (profile & ~FF_PROFILE_H264_CONSTRAINED) {
        case FF_PROFILE_H264_BASELINE:
            return ProfileH264Baseline;
        case FF_PROFILE_H264_MAIN:
            return ProfileH264Main;
        case FF_PROFILE_H264_HIGH:
            return ProfileH264High;
        default:
            return 1u << 30;  // Extended, High 10, 4:2:2 ... no iPod plays these
        }
    case AV_CODEC_ID_AAC:
        switch (profile) {
        case FF_PROFILE_AAC_LOW:
            return ProfileAacLc;
        case FF_PROFILE_AAC_HE:
        case FF_PROFILE_AAC_HE_V2:
            return ProfileAacHe;
        default:
            return 1u << 30;
        }
    case AV_CODEC_ID_MPEG4:
        return profile == FF_PROFILE_MPEG4_SIMPLE ? unsigned(ProfileMpeg4Simple) : 1u << 30;
    default:
        return 0;
    }
}

bool suffixListed(const char* list, const char* suffix)
{
    const size_t n = std::strlen(suffix);
    // strstr finds an empty suffix at once, and with n at 0 the loop below would not advance.
    if (n == 0)
        return false;
    // A hit counts only as a whole entry, bounded by blanks or the ends of the list. In ".tif
    // .tiff" the suffix ".ti" is found twice but followed by 'f' each time, so the result is
    // false.
    for (const char* p = list; (p = std::strstr(p, suffix)) != nullptr; p += n) {
        const bool startOk = p == list || p[-1] == ' ';
        const bool endOk = p[n] == '\0' || p[n] == ' ';
        if (startOk && endOk)
            return true;
    }
    return false;
}

}  // namespace playback
