/*
 * Answers whether a file can go to a device family as it is, and whether the output of a
 * conversion profile would play there. Both questions are settled against the rule table from
 * playback::rules(). For a file, the suffix first picks out pictures and books; the rest is probed
 * with readMediaFacts() and compared with the rules for its kind of stream. For a profile, the
 * stated codecs, sizes and rates take the place of probed facts. The last two functions translate
 * a device into its family first.
 */
#include "convertcheck.h"

#include "device/devicemodule.h"
#include "iipod.h"
#include "mediafacts.h"
#include "pcfiles/playbacktable.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

// For the codec and profile numbers only; names are looked up by the media engine.
extern "C" {
#include <libavcodec/avcodec.h>
}

#include "codecline.h"

using playback::Rule;

namespace {

bool familyValid(int family)
{
    return family >= FamilyUnknown && family <= FamilyIOSFullHD;
}

// The suffix keeps its dot and is looked for in the last path component only: "/a.b/Song.MP3"
// gives ".mp3", while "/a.b/song" and "/a/.hidden" give an empty string.
std::string lowerSuffixOf(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    const char* name = slash ? slash + 1 : path;
    const char* dot = std::strrchr(name, '.');
    if (!dot || dot == name)
        return {};
    std::string suffix(dot);
    for (char& c : suffix)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return suffix;
}

bool withinLimit(int value, int limit)
{
    // Zero or less means "no limit" in a rule and "not known" in a value, and both pass: a bit
    // rate of 0 fits a limit of 160, 192 does not.
    return limit <= 0 || value <= 0 || value <= limit;
}

bool profileAccepted(const Rule& rule, int codec, int profile)
{
    if (rule.profiles == 0)
        return true;
    const unsigned cls = playback::profileClassOf(codec, profile);
    // A profile that belongs to no known class is let through; only one known to lie outside the
    // rule's classes is refused.
    return cls == 0 || (cls & rule.profiles) != 0;
}

bool ruleFor(int family, const Rule& rule, playback::RuleKind kind, const std::string& suffix)
{
    // The family is a bit position in the rule's mask, so it must have passed familyValid() before
    // it gets here.
    return (rule.families & (1u << unsigned(family))) && rule.kind == kind
        && playback::suffixListed(rule.suffixes, suffix.c_str());
}

bool hasRuleOfKind(int family, playback::RuleKind kind)
{
    size_t count = 0;
    const Rule* table = playback::rules(&count);
    for (size_t i = 0; i < count; ++i)
        if ((table[i].families & (1u << unsigned(family))) && table[i].kind == kind)
            return true;
    return false;
}

bool audioFits(const Rule& rule, int codec, int profile, int kbps, int sampleRate, int channels)
{
    return rule.codec == codec && profileAccepted(rule, codec, profile) && withinLimit(kbps, rule.maxKbps)
        && withinLimit(sampleRate, rule.maxSampleRate) && withinLimit(channels, rule.maxChannels);
}

bool matchesAny(int family, playback::RuleKind kind, const std::string& suffix, const MediaFacts* facts,
                bool (*fits)(const Rule&, const MediaFacts&))
{
    size_t count = 0;
    const Rule* table = playback::rules(&count);
    for (size_t i = 0; i < count; ++i) {
        const Rule& rule = table[i];
        if (!ruleFor(family, rule, kind, suffix))
            continue;
        if (rule.demuxer && std::strcmp(rule.demuxer, facts->container) != 0)
            continue;
        // One single rule has to accept all the facts; limits of different rules are not combined.
        if (fits(rule, *facts))
            return true;
    }
    return false;
}

bool audioFileFits(const Rule& rule, const MediaFacts& f)
{
    return audioFits(rule, f.audioCodec, f.audioProfile, f.audioBitRate, f.sampleRate, f.channels);
}

bool videoStreamFits(const Rule& rule, const MediaFacts& f)
{
    return rule.codec == f.videoCodec && profileAccepted(rule, f.videoCodec, f.videoProfile)
        && withinLimit(f.videoLevel, rule.maxLevel) && withinLimit(f.width, rule.maxWidth)
        && withinLimit(f.height, rule.maxHeight) && withinLimit(f.videoBitRate, rule.maxKbps)
        && withinLimit(f.frameRateMilli, rule.maxFrameRateMilli);
}

bool fileStartsWith(const char* path, const char* magic)
{
    FILE* file = std::fopen(path, "rb");
    if (!file)
        return false;
    char head[16] = {};
    const size_t n = std::strlen(magic);
    // A file shorter than the signature fails on the read count. The signature must fit into the
    // 16 bytes of head.
    const bool ok = std::fread(head, 1, n, file) == n && std::memcmp(head, magic, n) == 0;
    std::fclose(file);
    return ok;
}

int photoAnswer(const char* path, int family)
{
    int width = 0;
    int height = 0;
    // The device side puts photos into its database through gdk-pixbuf, so that
    // is the reader that decides whether a picture can go as it is.
    if (!DeviceModule::pictureSize(path, &width, &height) || width <= 0 || height <= 0)
        return NeedConvertUnsupported;
    return hasRuleOfKind(family, playback::Photo) ? NeedConvertNo : NeedConvertUnsupported;
}

int bookAnswer(const char* path, const std::string& suffix, int family)
{
    if (!hasRuleOfKind(family, playback::Book))
        return NeedConvertUnsupported;
    // Book suffixes other than .pdf are expected to be ZIP archives, so their first four bytes
    // must be a ZIP entry header.
    const bool wellFormed = suffix == ".pdf" ? fileStartsWith(path, "%PDF-") : fileStartsWith(path, "PK\x03\x04");
    return wellFormed ? NeedConvertNo : NeedConvertUnsupported;
}

bool listedAs(playback::RuleKind kind, const std::string& suffix)
{
    size_t count = 0;
    const Rule* table = playback::rules(&count);
    for (size_t i = 0; i < count; ++i)
        if (table[i].kind == kind && playback::suffixListed(table[i].suffixes, suffix.c_str()))
            return true;
    return false;
}

// Encoder names of output profiles, as libavcodec knows them or by their usual aliases.
int codecIdOfName(const char* name)
{
    if (!name || !*name)
        return AV_CODEC_ID_NONE;
    std::string n(name);
    for (char& c : n)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    if (n == "x264" || n == "avc" || n == "h.264")
        return AV_CODEC_ID_H264;
    if (n == "xvid" || n == "libxvid" || n == "divx")
        return AV_CODEC_ID_MPEG4;
    if (n == "libfaac" || n == "libfdk_aac" || n == "faac")
        return AV_CODEC_ID_AAC;
    if (n == "lame")
        return AV_CODEC_ID_MP3;
    return Codecline::codecIdOfName(QByteArray::fromStdString(n));
}

}  // namespace

int deviceFamilyForModel(int modelCode)
{
    return playback::familyForModel(modelCode);
}

int needConvertForFamily(const char* utf8Path, int family)
{
    if (!utf8Path || !*utf8Path || fileSize(utf8Path) < 0)
        return NeedConvertMissing;
    // An unknown family is still answered, by the rules for FamilyUnknown; profileValidForFamily()
    // refuses it instead.
    if (!familyValid(family))
        family = FamilyUnknown;
    const std::string suffix = lowerSuffixOf(utf8Path);
    // Pictures and books are told by suffix before the media engine is asked, since they are
    // judged by other readers.
    if (listedAs(playback::Photo, suffix))
        return photoAnswer(utf8Path, family);
    if (listedAs(playback::Book, suffix))
        return bookAnswer(utf8Path, suffix, family);

    MediaFacts facts;
    if (!readMediaFacts(utf8Path, &facts))
        return NeedConvertUnsupported;
    if (facts.mediaClass == MediaClassVideo) {
        // Without a single video rule for the family no conversion could help, so the answer is
        // "unsupported" and not "convert".
        if (!hasRuleOfKind(family, playback::VideoStream))
            return NeedConvertUnsupported;
        const bool pictureFits = matchesAny(family, playback::VideoStream, suffix, &facts, videoStreamFits);
        // Sound is matched on its own, so picture and sound may be accepted by different rules. A
        // silent video needs only its picture to fit.
        const bool soundFits =
            !facts.hasAudio || matchesAny(family, playback::AudioInVideo, suffix, &facts, audioFileFits);
        return pictureFits && soundFits ? NeedConvertNo : NeedConvertYes;
    }
    return matchesAny(family, playback::AudioFile, suffix, &facts, audioFileFits) ? NeedConvertNo : NeedConvertYes;
}

int profileValidForFamily(const ProfileCheckInfo* profile, int family)
{
    if (!profile || !familyValid(family))
        return 0;
    // One byte longer than the field, for the dot in front. With a field of 8 bytes, 7 are copied
    // to positions 1 to 7 and position 8 ends the text, so the field itself need not be
    // terminated.
    char suffixText[sizeof profile->suffix + 1] = {'.'};
    std::memcpy(suffixText + 1, profile->suffix, sizeof profile->suffix - 1);
    suffixText[sizeof suffixText - 1] = '\0';
    std::string suffix(suffixText);
    for (char& c : suffix)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    // Working copies with a forced end, because the fixed-size name fields may be filled to the
    // last byte.
    char videoName[sizeof profile->videoCodec];
    char audioName[sizeof profile->audioCodec];
    std::memcpy(videoName, profile->videoCodec, sizeof videoName);
    std::memcpy(audioName, profile->audioCodec, sizeof audioName);
    videoName[sizeof videoName - 1] = '\0';
    audioName[sizeof audioName - 1] = '\0';

    const int audioCodec = codecIdOfName(audioName);
    // Rules count in kbit/s, so 128000 becomes 128. A missing rate becomes 0, which withinLimit()
    // lets pass.
    const int audioKbps = profile->audioParam1 > 0 ? profile->audioParam1 / 1000 : 0;
    const int sampleRate = profile->audioParam2;
    const int channels = profile->channels;

    size_t count = 0;
    const Rule* table = playback::rules(&count);
    // A conversion profile states no codec profile, so the unknown one is passed. The rule's
    // container is not compared here either.
    auto soundFits = [&](playback::RuleKind kind) {
        for (size_t i = 0; i < count; ++i)
            if (ruleFor(family, table[i], kind, suffix)
                && audioFits(table[i], audioCodec, FF_PROFILE_UNKNOWN, audioKbps, sampleRate, channels))
                return true;
        return false;
    };

    if (profile->audioOnly == 1)
        return soundFits(playback::AudioFile) ? 1 : 0;

    const int videoCodec = codecIdOfName(videoName);
    bool pictureFits = false;
    for (size_t i = 0; i < count && !pictureFits; ++i) {
        const Rule& rule = table[i];
        // Only codec, frame size and frame rate are compared, the rate in thousandths of a frame
        // per second, so 30 frames are 30000.
        pictureFits = ruleFor(family, rule, playback::VideoStream, suffix) && rule.codec == videoCodec
            && withinLimit(profile->width, rule.maxWidth) && withinLimit(profile->height, rule.maxHeight)
            && withinLimit(profile->videoParam, rule.maxFrameRateMilli);
    }
    if (!pictureFits)
        return 0;
    // An empty audio codec name means there is no sound to judge, and the fitting picture decides
    // alone.
    return audioName[0] == '\0' || soundFits(playback::AudioInVideo) ? 1 : 0;
}

int isneedconvert(const char* utf8Path, IIPod* iPod)
{
    // Without a device the file is judged for FamilyUnknown, whereas isValidProfile() answers 0.
    return needConvertForFamily(utf8Path, iPod ? deviceFamilyForModel(iPod->modelCode()) : FamilyUnknown);
}

int isValidProfile(const ProfileCheckInfo* profile, IIPod* iPod)
{
    return iPod ? profileValidForFamily(profile, deviceFamilyForModel(iPod->modelCode())) : 0;
}
