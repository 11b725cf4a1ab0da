#pragma once

#include <QString>

// A short tone in a format the shared media generator does not make (FLAC,
// WMA, AIFF, Apple Lossless): `encoder` and `muxer` are libavcodec/libavformat
// names, e.g. "flac"/"flac", "wmav2"/"asf", "pcm_s16be"/"aiff", "alac"/"ipod".
bool writeCodecTone(const QString& path, const char* encoder, const char* muxer, int durationMs, int channels,
                    QString* error);
