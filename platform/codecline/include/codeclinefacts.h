#pragma once

// What the engine tells other libraries about files and about FFmpeg itself.
// Codec, profile and level numbers are FFmpeg's (AVCodecID and libavcodec's
// profile numbers), so that callers can compare them with its constants.

#include <QByteArray>
#include <QString>

#include <cstdint>

// A media file's facts, read from its real streams.
struct CodeclineFileFacts
{
    bool hasAudio = false;
    bool hasVideo = false;         // a moving picture, not an embedded cover
    bool hasCoverPicture = false;  // an attached picture stream
    int64_t durationMs = 0;        // 0 when unknown
    int totalBitRate = 0;          // kbps of the whole file; 0 when unknown
    QByteArray container;          // the demuxer's name, e.g. "mov,mp4,m4a,3gp,3g2,mj2"
    QByteArray encoder;            // the encoder text the file names, UTF-8

    int audioCodec = 0;
    int audioProfile = 0;
    QByteArray audioCodecName;  // e.g. "aac"
    int audioBitRate = 0;       // kbps; the file's for a lone audio stream that names none
    int sampleRate = 0;
    int channels = 0;

    int videoCodec = 0;
    int videoProfile = 0;
    int videoLevel = 0;
    QByteArray videoCodecName;  // e.g. "h264"
    int videoBitRate = 0;       // kbps
    int width = 0;
    int height = 0;
    int frameRateMilli = 0;  // frames per 1000 s; 0 when unknown
};

// One of the formats FFmpeg reads.
struct CodeclineReadableFormat
{
    QString name;        // may list aliases: "mov,mp4,m4a,3gp,3g2,mj2"
    QString extensions;  // comma-separated file suffixes, without dots; may be empty
};
