/*
 * Gathers the facts about one media file into a fixed-size record and reports file sizes. Both
 * entry points refuse an empty path and anything but a regular file by stat; readMediaFacts then
 * lets Codecline parse the file and flattens the result into plain fields and char arrays.
 */
#include "mediafacts.h"

#include <sys/stat.h>

#include <cstring>

#include "codecline.h"

namespace {

// Cuts text that does not fit. strncpy adds no terminator when the text fills its room, so the
// last byte is set by hand; capacity must be at least 1.
void copyText(char* target, size_t capacity, const QByteArray& text)
{
    std::strncpy(target, text.constData(), capacity - 1);
    target[capacity - 1] = '\0';
}

}  // namespace

bool readMediaFacts(const char* utf8Path, MediaFacts* facts)
{
    if (!facts)
        return false;
    // Cleared before the checks that can fail, so after a false result the record holds zeros,
    // empty strings and MediaClassOther.
    std::memset(facts, 0, sizeof *facts);
    facts->mediaClass = MediaClassOther;
    if (!utf8Path || !*utf8Path)
        return false;
    struct stat info;
    if (::stat(utf8Path, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size == 0)
        return false;

    CodeclineFileFacts read;
    if (!Codecline::readFileFacts(QByteArray(utf8Path), &read))
        return false;
    // A file with both picture and sound counts as video; without a picture stream it is audio.
    facts->mediaClass = read.hasVideo ? MediaClassVideo : MediaClassAudio;
    facts->durationMs = read.durationMs;
    facts->totalBitRate = read.totalBitRate;
    copyText(facts->container, sizeof facts->container, read.container);
    copyText(facts->encoder, sizeof facts->encoder, read.encoder);

    facts->hasAudio = read.hasAudio;
    facts->audioCodec = read.audioCodec;
    facts->audioProfile = read.audioProfile;
    copyText(facts->audioCodecName, sizeof facts->audioCodecName, read.audioCodecName);
    facts->audioBitRate = read.audioBitRate;
    facts->sampleRate = read.sampleRate;
    facts->channels = read.channels;

    facts->hasVideo = read.hasVideo;
    facts->videoCodec = read.videoCodec;
    facts->videoProfile = read.videoProfile;
    facts->videoLevel = read.videoLevel;
    copyText(facts->videoCodecName, sizeof facts->videoCodecName, read.videoCodecName);
    facts->videoBitRate = read.videoBitRate;
    facts->width = read.width;
    facts->height = read.height;
    facts->frameRateMilli = read.frameRateMilli;

    facts->hasCoverPicture = read.hasCoverPicture;
    return true;
}

int64_t fileSize(const char* utf8Path)
{
    if (!utf8Path || !*utf8Path)
        return -1;
    struct stat info;
    // An empty file passes here and gives 0, while readMediaFacts refuses it.
    if (::stat(utf8Path, &info) != 0 || !S_ISREG(info.st_mode))
        return -1;
    return int64_t(info.st_size);
}
