#pragma once

// Whether a PC file can go to a device as it is, and whether a conversion
// output profile suits a device. Both are decided against one table of what
// each device family plays (containers, codecs, frame sizes, bit rates).

#include "transferexport.h"

class IIPod;

extern "C" {

// Answers of isneedconvert.
enum NeedConvertResult {
    NeedConvertNo = 0,           // the device plays the file as it is
    NeedConvertUnsupported = 1,  // the device cannot take this file at all (or it is no media file)
    NeedConvertYes = 2,          // the device takes it once converted
    NeedConvertMissing = 19      // no such file
};

// Device families, by what they play.
enum DeviceFamily {
    FamilyUnknown = 0,       // a model code not in the table: treated as the plainest iPod
    FamilyAudioMono,         // 1G-4G, mini: audio only, no photos
    FamilyShuffle,           // shuffle: audio only, no photos, no Apple Lossless
    FamilyAudioPhoto,        // iPod photo, nano 1G/2G/6G: audio and photos
    FamilyIPodVideo,         // iPod video (5G/5.5G)
    FamilyClassicNanoVideo,  // classic, nano 3G/4G/5G/7G
    FamilyIOSEarly,          // iPhone to 3GS, touch 1G-3G: H.264 up to 640x480
    FamilyIOSHD,             // iPhone 4, touch 4G, iPad, iPad 2: H.264 up to 1280x720 Main
    FamilyIOSFullHD          // iPhone 4S/5, touch 5G, iPad 3/4/mini: H.264 up to 1920x1080 High
};

// The output-profile description the import scan builds for one conversion output.
// Texts are NUL-ended 8-bit strings. Values 0 or below mean "as the source" and are
// not checked.
struct ProfileCheckInfo
{
    char suffix[12];       // suffix of the output file name without the dot, e.g. "mp4"
    int audioOnly;         // 1 for an audio-only output
    char videoCodec[100];  // encoder name, e.g. "libx264", "h264", "mpeg4"
    int width;
    int height;
    int videoParam;        // frame rate in frames per 1000 s (29970 = 29.97 fps); -1 = the source's
    char audioCodec[100];  // encoder name, e.g. "aac", "libmp3lame", "alac"
    int audioParam1;       // audio bit rate, bits per second
    int audioParam2;       // sample rate, Hz
    int channels;
};

// The family of a device model code (the codes of the device picture table).
TRANSFER_EXPORT int deviceFamilyForModel(int modelCode);

// Kernels on plain parameters.
// needConvertForFamily: a NeedConvertResult for the file at utf8Path.
TRANSFER_EXPORT int needConvertForFamily(const char* utf8Path, int family);
// profileValidForFamily: 1 when the family plays what the profile produces, else 0.
TRANSFER_EXPORT int profileValidForFamily(const ProfileCheckInfo* profile, int family);

// The device calls: the family is taken from the device's model code.
// isneedconvert: a NeedConvertResult. isValidProfile: 1 suits the device, 0 not
// (also 0 for a null record or device).
TRANSFER_EXPORT int isneedconvert(const char* utf8Path, IIPod* iPod);
TRANSFER_EXPORT int isValidProfile(const ProfileCheckInfo* profile, IIPod* iPod);
}
