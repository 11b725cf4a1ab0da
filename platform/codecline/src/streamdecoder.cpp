/*
 * Opens an FFmpeg decoder for one stream, with its parameters, thread count and time base set
 * before avcodec_open2.
 */
#include "streamdecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

StreamDecoder::~StreamDecoder()
{
    // Also frees a context left by an open that failed halfway; null is accepted.
    avcodec_free_context(&codec);
}

bool StreamDecoder::open(AVStream* s, int threads)
{
    const AVCodec* decoder = avcodec_find_decoder(s->codecpar->codec_id);
    codec = decoder ? avcodec_alloc_context3(decoder) : nullptr;
    if (!codec || avcodec_parameters_to_context(codec, s->codecpar) < 0)
        return false;
    codec->thread_count = threads;
    codec->pkt_timebase = s->time_base;
    stream = s;
    return avcodec_open2(codec, decoder, nullptr) >= 0;
}
