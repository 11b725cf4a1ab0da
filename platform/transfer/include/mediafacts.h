#pragma once

// What a PC media file holds, read from its real streams with libavformat.

#include "transferexport.h"

#include <stdint.h>

extern "C" {

enum MediaClass {
    MediaClassAudio = 0,  // at least one audio stream and no moving picture
    MediaClassVideo = 1,  // a video stream that is not an embedded cover picture
    MediaClassOther = 2   // neither (a still picture, a document, no usable stream)
};

// Codec identifiers are libavcodec's AVCodecID values; profile and level are
// libavcodec's numbers (-99 when the stream does not say).
struct MediaFacts
{
    int mediaClass;      // MediaClass
    int64_t durationMs;  // 0 when unknown
    int totalBitRate;    // kbps, whole file; 0 when unknown
    char container[64];  // libavformat's demuxer name, e.g. "mp3", "mov,mp4,m4a,3gp,3g2,mj2"
    char encoder[128];   // the encoder text the file names, UTF-8; empty when none

    int hasAudio;
    int audioCodec;           // AVCodecID
    int audioProfile;         // e.g. AAC LC = 1
    char audioCodecName[64];  // e.g. "aac", "mp3"
    int audioBitRate;         // kbps; 0 when unknown
    int sampleRate;           // Hz
    int channels;

    int hasVideo;
    int videoCodec;           // AVCodecID
    int videoProfile;         // e.g. H.264 Baseline 66, Constrained Baseline 578, Main 77, High 100
    int videoLevel;           // e.g. 30 for level 3.0
    char videoCodecName[64];  // e.g. "h264", "mpeg4"
    int videoBitRate;         // kbps of the video stream; 0 when unknown
    int width;
    int height;
    int frameRateMilli;  // frames per 1000 s (29970 for 29.97 fps); 0 when unknown

    int hasCoverPicture;  // an attached picture stream (embedded artwork)
};

// Fills *facts from the file's streams. False (facts zeroed) when the file is
// missing, unreadable, or holds no audio or video stream libavformat can
// describe; a still picture alone is not media.
TRANSFER_EXPORT bool readMediaFacts(const char* utf8Path, MediaFacts* facts);

// Size in bytes of a PC file (64-bit, files above 4 GiB included).
// -1 when the path is null, names nothing, or names something that is not a
// regular file (a folder); 0 is a real, empty file.
TRANSFER_EXPORT int64_t fileSize(const char* utf8Path);
}
