#include "mediafacts.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

namespace {

void copyText(char* target, size_t capacity, const char* text)
{
    if (!text)
        text = "";
    std::strncpy(target, text, capacity - 1);
    target[capacity - 1] = '\0';
}

int kbps(int64_t bitsPerSecond)
{
    return bitsPerSecond > 0 ? int(std::min<int64_t>(bitsPerSecond / 1000, INT32_MAX)) : 0;
}

// A stream is usable when libavformat could tell what it is; random bytes that a
// demuxer accepted by suffix give codec "none" or zero parameters.
bool usableAudio(const AVCodecParameters* p)
{
    return p->codec_type == AVMEDIA_TYPE_AUDIO && p->codec_id != AV_CODEC_ID_NONE && p->sample_rate > 0
        && p->ch_layout.nb_channels > 0;
}

bool usableVideo(const AVStream* s)
{
    const AVCodecParameters* p = s->codecpar;
    return p->codec_type == AVMEDIA_TYPE_VIDEO && p->codec_id != AV_CODEC_ID_NONE && p->width > 0 && p->height > 0;
}

// A lone stream of PCM samples whose header told rate, channels, bit rate and length: everything is known
// after the header, and reading the stream info would only scan the samples for other formats.
bool knownFromHeader(const AVFormatContext* format)
{
    if (format->nb_streams != 1)
        return false;
    const AVStream* s = format->streams[0];
    const AVCodecParameters* p = s->codecpar;
    const bool pcm = p->codec_id >= AV_CODEC_ID_FIRST_AUDIO && p->codec_id < AV_CODEC_ID_ADPCM_IMA_QT;
    return pcm && usableAudio(p) && p->bit_rate > 0 && s->duration > 0 && s->duration != AV_NOPTS_VALUE
        && !(s->disposition & AV_DISPOSITION_ATTACHED_PIC);
}

}  // namespace

bool readMediaFacts(const char* utf8Path, MediaFacts* facts)
{
    if (!facts)
        return false;
    std::memset(facts, 0, sizeof *facts);
    facts->mediaClass = MediaClassOther;
    if (!utf8Path || !*utf8Path)
        return false;
    struct stat info;
    if (::stat(utf8Path, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size == 0)
        return false;

    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, utf8Path, nullptr, nullptr) < 0)
        return false;
    const bool headerOnly = knownFromHeader(format);
    if (!headerOnly && avformat_find_stream_info(format, nullptr) < 0) {
        avformat_close_input(&format);
        return false;
    }

    const AVStream* audio = nullptr;
    const AVStream* video = nullptr;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVStream* s = format->streams[i];
        if (s->disposition & AV_DISPOSITION_ATTACHED_PIC) {
            facts->hasCoverPicture = 1;
            continue;
        }
        if (!audio && usableAudio(s->codecpar))
            audio = s;
        else if (!video && usableVideo(s))
            video = s;
    }
    // A still picture read by one of the image demuxers is not media.
    const char* demuxer = format->iformat ? format->iformat->name : "";
    if (std::strstr(demuxer, "image2") || std::strstr(demuxer, "_pipe"))
        video = nullptr;
    if (!audio && !video) {
        avformat_close_input(&format);
        std::memset(facts, 0, sizeof *facts);
        facts->mediaClass = MediaClassOther;
        return false;
    }

    facts->mediaClass = video ? MediaClassVideo : MediaClassAudio;
    if (format->duration > 0 && format->duration != AV_NOPTS_VALUE)
        facts->durationMs = format->duration / (AV_TIME_BASE / 1000);
    // Without the stream info the container has no bit rate of its own: the samples' is the file's.
    facts->totalBitRate = kbps(headerOnly ? audio->codecpar->bit_rate : format->bit_rate);
    copyText(facts->container, sizeof facts->container, format->iformat ? format->iformat->name : "");
    if (const AVDictionaryEntry* e = av_dict_get(format->metadata, "encoder", nullptr, 0))
        copyText(facts->encoder, sizeof facts->encoder, e->value);

    if (audio) {
        const AVCodecParameters* p = audio->codecpar;
        facts->hasAudio = 1;
        facts->audioCodec = p->codec_id;
        facts->audioProfile = p->profile;
        copyText(facts->audioCodecName, sizeof facts->audioCodecName, avcodec_get_name(p->codec_id));
        facts->audioBitRate = kbps(p->bit_rate);
        if (facts->audioBitRate == 0 && !video)
            facts->audioBitRate = facts->totalBitRate;
        facts->sampleRate = p->sample_rate;
        facts->channels = p->ch_layout.nb_channels;
        if (facts->durationMs == 0 && audio->duration > 0 && audio->duration != AV_NOPTS_VALUE)
            facts->durationMs = av_rescale_q(audio->duration, audio->time_base, AVRational {1, 1000});
    }
    if (video) {
        const AVCodecParameters* p = video->codecpar;
        facts->hasVideo = 1;
        facts->videoCodec = p->codec_id;
        facts->videoProfile = p->profile;
        facts->videoLevel = p->level;
        copyText(facts->videoCodecName, sizeof facts->videoCodecName, avcodec_get_name(p->codec_id));
        facts->videoBitRate = kbps(p->bit_rate);
        facts->width = p->width;
        facts->height = p->height;
        const AVRational rate = video->avg_frame_rate.num > 0 ? video->avg_frame_rate : video->r_frame_rate;
        if (rate.num > 0 && rate.den > 0)
            facts->frameRateMilli = int(av_rescale(rate.num, 1000, rate.den));
    }
    avformat_close_input(&format);
    return true;
}

int64_t fileSize(const char* utf8Path)
{
    if (!utf8Path || !*utf8Path)
        return -1;
    struct stat info;
    if (::stat(utf8Path, &info) != 0 || !S_ISREG(info.st_mode))
        return -1;
    return int64_t(info.st_size);
}
