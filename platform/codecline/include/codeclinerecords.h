#pragma once

// The records the application hands to and gets from the media engine. Every
// field starts at zero, so a record made with `CIInput input;` is the zeroed
// record callers start from; copy records with `=`, never with memcpy or
// memset, because the watermark holds a reference-counted picture.

#include <QImage>
#include <QMap>
#include <QString>

#include <cstdint>

enum : int {
    kCodeclineMaxStreams = 64,
    kCodeclineSourceNameSize = 512,
    kCodeclineCodecNameSize = 32,
    kCodeclineLanguageSize = 10,
};

// `inputOptions` of every CIInput the application writes.
constexpr int32_t kCodeclineInputOptions = 458782;

struct AVVideoInfo
{
    int32_t reserved = 0;
    int32_t streamId = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t aspectNum = 0;  // display aspect, 0 = unknown
    int32_t aspectDen = 0;
    int32_t reserved2[2] = {};
    int32_t frameRateNum = 0;
    int32_t frameRateDen = 0;
    char codecName[kCodeclineCodecNameSize] = {};
    int32_t bitRate = 0;  // bits per second
    int32_t interlaced = 0;
};

struct AVAudioInfo
{
    int32_t reserved = 0;
    int32_t streamId = 0;
    int32_t sampleRate = 0;
    int32_t channels = 0;
    char channelText[32] = {};
    char codecName[kCodeclineCodecNameSize] = {};
    int32_t bitRate = 0;
    char language[kCodeclineLanguageSize] = {};
};

struct AVSubtitleInfo
{
    int32_t reserved = 0;
    int32_t streamId = 0;
    char language[kCodeclineLanguageSize] = {};
};

struct AVFileMediaInfo
{
    double duration = 0;  // seconds
    int32_t reserved = 0;
    int32_t videoCount = 0;
    AVVideoInfo video[kCodeclineMaxStreams];
    int32_t audioCount = 0;
    AVAudioInfo audio[kCodeclineMaxStreams];
    int32_t subtitleCount = 0;
    AVSubtitleInfo subtitle[kCodeclineMaxStreams];
};

// The picture area kept, in pixels of the selected video stream.
struct CICrop
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// A picture laid over the output; a null picture means no watermark. The
// picture is shared, so copies of a record never point at freed memory.
struct AVWaterMark
{
    QImage picture;
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t transparency = 0;  // 0..99
};

struct CIEffect
{
    double brightness = 0;  // -100..100
    double contrast = 0;
    double hue = 0;
    double saturation = 0;
    int32_t volume = 0;  // 256 = 100 %
    int32_t deinterlace = 0;
};

// Zoom modes: how the crop area is fitted into the output frame.
enum CodeclineZoomMode : int32_t {
    ZoomFull = 0,
    ZoomLetterbox = 1,
    ZoomPanScan = 4,
    ZoomMedium = 5,
};

struct CIInput
{
    char sourceName[kCodeclineSourceNameSize] = {};  // UTF-8 with its scheme
    int32_t inputOptions = 0;
    int32_t reserved = 0;
    double brightness = 0;
    double contrast = 0;
    double hue = 0;
    double saturation = 0;
    int32_t volume = 0;
    int32_t deinterlace = 0;
    double trimTimeOffset = 0;  // where this input begins in the file, seconds
    double trimStart = 0;
    double trimLength = 0;  // below 0.5: the whole duration
    CICrop crop;
    int32_t zoomMode = 0;
    AVWaterMark watermark;
    int32_t reserved2[4] = {};
    int32_t selectedVideoId = 0;
    int32_t selectedAudioId = 0;
    int32_t selectedSubtitleId = 0;
    AVFileMediaInfo mediaInfo;
    int32_t reserved3[2] = {};
    double fadeIn = 0;
    double fadeOut = 0;
    // Tags the output carries in place of the source's, by FFmpeg's names
    // ("title", "artist", "album", "track"): a CUE sheet's track, which
    // shares its file with the whole album, names itself here.
    QMap<QString, QString> tags;
};

// One conversion output, filled from an output profile. Texts end with NUL
// when shorter than their field.
struct COOutput
{
    char outputName[kCodeclineSourceNameSize] = {};  // UTF-8 path, "ufile:" allowed before it
    char formatName[kCodeclineCodecNameSize] = {};   // FFmpeg muxer; empty: from the name's suffix
    int32_t audioOnly = 0;                           // 1: no video output
    char videoCodec[kCodeclineCodecNameSize] = {};   // FFmpeg encoder
    int32_t width = 0;                               // 0 = the source's
    int32_t height = 0;
    int32_t frameRate = 0;   // frames per 1000 s; -1 or 0 = the source's
    int32_t videoValue = 0;  // key-frame interval in frames; 0 = the encoder's
    int32_t aspectNumerator = 0;
    int32_t aspectDenominator = 0;
    char audioCodec[kCodeclineCodecNameSize] = {};  // FFmpeg encoder
    int32_t audioValue1 = 0;                        // sample rate, Hz; 0 = the source's
    int32_t audioChannels = 0;  // 0 = the source's, at most 2; above 2: up to that many of the source's
    int32_t audioValue2 = 0;    // audio bit rate, bits per second; 0 = the encoder's
    // Options in FFmpeg's command-line spelling: "-profile:v baseline -level 3.0 -b:v 768k
    // -movflags +faststart". ":v" and ":a" name the encoder, other names go to the
    // muxer when it knows them and to the video encoder otherwise.
    char extraOptions[kCodeclineSourceNameSize] = {};
    int32_t videoBitRate = 0;  // bits per second; 0 = the encoder's. An H.264 level in the options caps it.
};

// Track tables of disc sources.
struct CI_AudioInfo
{
    int32_t streamId = 0;
    char codecName[kCodeclineCodecNameSize] = {};
    char language[kCodeclineLanguageSize] = {};
};

struct CI_Subtitle
{
    int32_t streamId = 0;
    char language[kCodeclineLanguageSize] = {};
};
