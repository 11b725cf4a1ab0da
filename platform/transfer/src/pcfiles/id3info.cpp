/*
 * Puts a C-style handle over the tags, cover and stream facts of one media file. loadID3Info()
 * reads them into an ID3Info; setters alter that copy and mark what changed, and the file is
 * written only when saveID3Info() or freeID3Info() finds marked changes. Getters answer from the
 * copy, so they show edits before these are saved. The cover is turned into pixels when an artwork
 * getter first asks for it. Nothing here takes a lock, so a handle must not be used by two threads
 * at once.
 */
#include "id3info.h"

#include "mediafacts.h"
#include "pcfiles/safetagsave.h"
#include "pcfiles/tagfile.h"
#include "pcfiles/tagvalues.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageReader>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

// For the codec numbers only; the facts come from the media engine.
extern "C" {
#include <libavcodec/codec_id.h>
}

#include "codecline.h"

// State behind an ID3Handle. The text getters return pointers into these strings, so the object
// must outlive every pointer handed out.
struct ID3Info
{
    std::string path;
    // Setters refuse to work while this is false, so no change is marked that could not be saved.
    bool tagsWritable = false;
    TagValues values;
    // What differs from the file since the last load or successful save; values holds the new
    // contents.
    TagChanges changes;
    QByteArray pictureBytes;
    // True once decoding was tried, even if it failed. Whoever replaces pictureBytes must reset
    // it, or the getters go on showing the old pixels.
    bool pictureDecoded = false;
    std::vector<unsigned char> pixels;
    int pictureWidth = 0;
    int pictureHeight = 0;
    MediaFacts facts = {};
    bool hasFacts = false;
    int64_t size = 0;
    std::string kind, format, channels, id3Version, encoder;
};

namespace {

const char* textOrNull(const std::string& s)
{
    // Callers get null for a text that is not known, never an empty string.
    return s.empty() ? nullptr : s.c_str();
}

bool containerIs(const MediaFacts& f, const char* name)
{
    return std::strcmp(f.container, name) == 0;
}

std::string suffixOf(const std::string& path)
{
    const size_t dot = path.rfind('.');
    const size_t slash = path.rfind('/');
    // A dot before the last slash belongs to a folder: "/a.b/song" has no suffix. The result
    // carries no dot, so "x.M4B" gives "m4b".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    std::string s = path.substr(dot + 1);
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string kindOf(const MediaFacts& f, const std::string& suffix)
{
    if (f.mediaClass == MediaClassVideo) {
        // The media engine names this demuxer by its whole list of formats, so the full string is
        // compared. The suffix alone tells QuickTime from MPEG-4.
        if (containerIs(f, "mov,mp4,m4a,3gp,3g2,mj2"))
            return suffix == "mov" ? "QuickTime movie file" : "MPEG-4 video file";
        if (containerIs(f, "asf"))
            return "Windows Media video file";
        if (containerIs(f, "matroska,webm"))
            return "Matroska video file";
        if (containerIs(f, "avi"))
            return "AVI video file";
        if (std::strncmp(f.container, "mpeg", 4) == 0)
            return "MPEG video file";
        return "Video file";
    }
    // The codec decides before the container does. Codecs without a case here, such as plain PCM,
    // are then named after a WAV or AIFF container.
    switch (f.audioCodec) {
    case AV_CODEC_ID_MP3:
        return "MPEG audio file";
    case AV_CODEC_ID_AAC:
        return suffix == "m4r" ? "Ringtone" : (suffix == "m4b" ? "Audiobook" : "AAC audio file");
    case AV_CODEC_ID_ALAC:
        return "Apple Lossless audio file";
    case AV_CODEC_ID_FLAC:
        return "FLAC audio file";
    case AV_CODEC_ID_VORBIS:
        return "Ogg Vorbis audio file";
    case AV_CODEC_ID_OPUS:
        return "Opus audio file";
    case AV_CODEC_ID_WMAV1:
    case AV_CODEC_ID_WMAV2:
    case AV_CODEC_ID_WMAPRO:
    case AV_CODEC_ID_WMALOSSLESS:
        return "Windows Media audio file";
    default:
        break;
    }
    if (containerIs(f, "wav"))
        return "WAV audio file";
    if (containerIs(f, "aiff"))
        return "AIFF audio file";
    return "Audio file";
}

std::string formatOf(const MediaFacts& f)
{
    // Names the picture codec of a video and the sound codec of anything else, so getVideoFormat()
    // answers for audio files too.
    const int codec = f.mediaClass == MediaClassVideo ? f.videoCodec : f.audioCodec;
    return Codecline::codecLongName(codec).toStdString();
}

std::string channelText(int channels)
{
    if (channels <= 0)
        return {};
    if (channels == 1)
        return "Mono";
    if (channels == 2)
        return "Stereo";
    return std::to_string(channels) + " channels";
}

// Reads the tags from the file again, after loading and after each save that wrote something, so
// the copy shows what is really stored. Text pointers fetched earlier may be invalid afterwards.
void refreshTagState(ID3Info* h)
{
    TagFile file(h->path);
    h->tagsWritable = file.isValid();
    file.read(&h->values);
    h->pictureBytes = file.picture();
    h->id3Version = file.id3Version();
    h->pictureDecoded = false;
}

void decodePicture(ID3Info* h)
{
    if (h->pictureDecoded)
        return;
    // Set before the attempt, so that a missing or broken picture is not decoded again by each of
    // the three artwork getters.
    h->pictureDecoded = true;
    h->pixels.clear();
    h->pictureWidth = h->pictureHeight = 0;
    if (h->pictureBytes.isEmpty())
        return;
    QImage image;
    if (!image.loadFromData(h->pictureBytes) || image.isNull())
        return;
    image = image.convertToFormat(QImage::Format_RGB888);
    const int rowBytes = image.width() * 3;
    h->pixels.resize(size_t(rowBytes) * size_t(image.height()));
    // QImage pads its rows to multiples of four bytes, while callers get them packed. At a width
    // of 5, 15 bytes of each 16-byte row are copied; one copy of the whole image would shift every
    // row after the first.
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(h->pixels.data() + size_t(y) * size_t(rowBytes), image.constScanLine(y), size_t(rowBytes));
    h->pictureWidth = image.width();
    h->pictureHeight = image.height();
}

int setText(ID3Handle h, TagTextField field, const char* text)
{
    if (!h || !h->tagsWritable)
        return 0;
    const std::string value = text ? text : "";
    // An absent field equals an empty text. Setting "" where nothing is stored therefore succeeds
    // without marking a change, and the file is not rewritten for it.
    const bool same = h->values.hasText[field] ? h->values.text[field] == value : value.empty();
    if (same)
        return 1;
    h->values.text[field] = value;
    // An empty text removes the field: the getter gives null from now on, and the change mark
    // carries the removal to the save.
    h->values.hasText[field] = !value.empty();
    h->changes.text[field] = true;
    return 1;
}

const char* getText(ID3Handle h, TagTextField field)
{
    return h && h->values.hasText[field] ? h->values.text[field].c_str() : nullptr;
}

int setNumber(ID3Handle h, TagNumberField field, int value)
{
    if (!h || !h->tagsWritable)
        return 0;
    // Values are normalised before the comparison: -3 is stored as 0, and a compilation value of 7
    // as 1, which counts as no change if 1 is there already.
    if (value < 0)
        value = 0;
    if (field == TagCompilation)
        value = value ? 1 : 0;
    if (h->values.number[field] == value)
        return 1;
    h->values.number[field] = value;
    h->changes.number[field] = true;
    return 1;
}

int getNumber(ID3Handle h, TagNumberField field)
{
    return h ? h->values.number[field] : 0;
}

}  // namespace

ID3Handle loadID3Info(const char* utf8Path)
{
    if (!utf8Path || !*utf8Path)
        return nullptr;
    auto* h = new ID3Info;
    h->path = utf8Path;
    h->hasFacts = readMediaFacts(utf8Path, &h->facts);
    refreshTagState(h);
    if (!h->hasFacts) {
        // Tags of a file whose streams cannot be read are not trusted: garbage
        // that happens to hold a sync word is no media file.
        delete h;
        return nullptr;
    }
    h->size = fileSize(utf8Path);
    h->kind = kindOf(h->facts, suffixOf(h->path));
    h->format = formatOf(h->facts);
    h->channels = channelText(h->facts.channels);
    h->encoder = h->facts.encoder;
    return h;
}

int saveID3Info(ID3Handle h)
{
    if (!h)
        return 0;
    // With nothing marked the call succeeds without touching the file, even one whose tags cannot
    // be written.
    if (!h->changes.any())
        return 1;
    if (!h->tagsWritable || !SafeTagSave::save(h->path, h->values, h->changes))
        return 0;
    // The marks are cleared only after a successful save, so a failed one leaves them in place and
    // can be repeated.
    h->changes = TagChanges();
    refreshTagState(h);
    return 1;
}

int freeID3Info(ID3Handle h)
{
    if (!h)
        return 1;
    // Pending changes are saved first, and the handle is gone whatever comes of it. A result of 0
    // means those changes are lost; to be able to retry, call saveID3Info() beforehand.
    const int result = saveID3Info(h);
    delete h;
    return result;
}

// The pointer stays good until the same field is set, the tags are read again after a save, or the
// handle is freed. Null stands for both a null handle and an absent field, in this getter and the
// text getters below.
const char* gettitle(ID3Handle h)
{
    return getText(h, TagTitle);
}
int settitle(ID3Handle h, const char* t)
{
    return setText(h, TagTitle, t);
}
const char* getartist(ID3Handle h)
{
    return getText(h, TagArtist);
}
int setartist(ID3Handle h, const char* t)
{
    return setText(h, TagArtist, t);
}
const char* getalbumartist(ID3Handle h)
{
    return getText(h, TagAlbumArtist);
}
int setalbumartist(ID3Handle h, const char* t)
{
    return setText(h, TagAlbumArtist, t);
}
const char* getalbum(ID3Handle h)
{
    return getText(h, TagAlbum);
}
int setalbum(ID3Handle h, const char* t)
{
    return setText(h, TagAlbum, t);
}
const char* getgrouping(ID3Handle h)
{
    return getText(h, TagGrouping);
}
int setgrouping(ID3Handle h, const char* t)
{
    return setText(h, TagGrouping, t);
}
const char* getcomposer(ID3Handle h)
{
    return getText(h, TagComposer);
}
int setcomposer(ID3Handle h, const char* t)
{
    return setText(h, TagComposer, t);
}
const char* getcomments(ID3Handle h)
{
    return getText(h, TagComments);
}
int setcomments(ID3Handle h, const char* t)
{
    return setText(h, TagComments, t);
}
const char* getgenre(ID3Handle h)
{
    return getText(h, TagGenre);
}
int setgenre(ID3Handle h, const char* t)
{
    return setText(h, TagGenre, t);
}
const char* getsortName(ID3Handle h)
{
    return getText(h, TagSortName);
}
int setsortName(ID3Handle h, const char* t)
{
    return setText(h, TagSortName, t);
}
const char* getsortArtist(ID3Handle h)
{
    return getText(h, TagSortArtist);
}
int setsortArtist(ID3Handle h, const char* t)
{
    return setText(h, TagSortArtist, t);
}
const char* getsortAlbum(ID3Handle h)
{
    return getText(h, TagSortAlbum);
}
int setsortAlbum(ID3Handle h, const char* t)
{
    return setText(h, TagSortAlbum, t);
}
const char* getsortAlbumArtist(ID3Handle h)
{
    return getText(h, TagSortAlbumArtist);
}
int setsortAlbumArtist(ID3Handle h, const char* t)
{
    return setText(h, TagSortAlbumArtist, t);
}
const char* getsortComposer(ID3Handle h)
{
    return getText(h, TagSortComposer);
}
int setsortComposer(ID3Handle h, const char* t)
{
    return setText(h, TagSortComposer, t);
}
const char* getlyrics(ID3Handle h)
{
    return getText(h, TagLyrics);
}
int setlyrics(ID3Handle h, const char* t)
{
    return setText(h, TagLyrics, t);
}

// The number getters return 0 for a null handle, which cannot be told from a stored 0.
int getyear(ID3Handle h)
{
    return getNumber(h, TagYear);
}
int setyear(ID3Handle h, int v)
{
    return setNumber(h, TagYear, v);
}
int gettrack_nr(ID3Handle h)
{
    return getNumber(h, TagTrackNumber);
}
int settrack_nr(ID3Handle h, int v)
{
    return setNumber(h, TagTrackNumber, v);
}
int gettracks(ID3Handle h)
{
    return getNumber(h, TagTrackCount);
}
int settracks(ID3Handle h, int v)
{
    return setNumber(h, TagTrackCount, v);
}
int getcdnr(ID3Handle h)
{
    return getNumber(h, TagDiscNumber);
}
int setcdnr(ID3Handle h, int v)
{
    return setNumber(h, TagDiscNumber, v);
}
int getcds(ID3Handle h)
{
    return getNumber(h, TagDiscCount);
}
int setcds(ID3Handle h, int v)
{
    return setNumber(h, TagDiscCount, v);
}
int getbpm(ID3Handle h)
{
    return getNumber(h, TagBpm);
}
int setbpm(ID3Handle h, int v)
{
    return setNumber(h, TagBpm, v);
}
int getcompilation(ID3Handle h)
{
    return getNumber(h, TagCompilation);
}
int setcompilation(ID3Handle h, int v)
{
    return setNumber(h, TagCompilation, v);
}

// Gives packed RGB rows, top row first, three bytes a pixel: a cover of 600 by 600 takes 1080000
// bytes. The buffer belongs to the handle and is refilled at the next decoding after the cover is
// changed or a save has reread it.
const unsigned char* getartworkbuf(ID3Handle h)
{
    if (!h)
        return nullptr;
    decodePicture(h);
    return h->pixels.empty() ? nullptr : h->pixels.data();
}

int getartworkwidth(ID3Handle h)
{
    if (!h)
        return 0;
    decodePicture(h);
    return h->pictureWidth;
}

int getartworkheight(ID3Handle h)
{
    if (!h)
        return 0;
    decodePicture(h);
    return h->pictureHeight;
}

int setartwork(ID3Handle h, const char* utf8ImagePath)
{
    if (!h || !h->tagsWritable || !utf8ImagePath)
        return 0;
    QFile file(QString::fromUtf8(utf8ImagePath));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    QByteArray bytes = file.readAll();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // The format is taken from the content, so a PNG named .jpg still gets the right MIME type.
    const QByteArray format = QImageReader(&buffer).format();
    buffer.close();
    QImage image;
    // The picture is decoded in full just to prove that it can be. JPEG and PNG bytes are then
    // stored as they came, without loss from a second encoding.
    if (!image.loadFromData(bytes) || image.isNull())
        return 0;
    std::string mime;
    if (format == "jpeg" || format == "jpg") {
        mime = "image/jpeg";
    } else if (format == "png") {
        mime = "image/png";
    } else {
        // Devices and players read JPEG and PNG covers only.
        QByteArray png;
        QBuffer out(&png);
        out.open(QIODevice::WriteOnly);
        if (!image.save(&out, "PNG"))
            return 0;
        bytes = png;
        mime = "image/png";
    }
    // The new cover is marked for the next save and also put into pictureBytes, so the artwork
    // getters show it at once.
    h->changes.picture = TagChanges::PictureReplaced;
    h->changes.pictureBytes = bytes;
    h->changes.pictureMime = mime;
    h->pictureBytes = bytes;
    h->pictureDecoded = false;
    return 1;
}

int removeartwork(ID3Handle h)
{
    if (!h || !h->tagsWritable)
        return 0;
    // No cover is there and no change is pending, so nothing is marked and a later save need not
    // write.
    if (h->pictureBytes.isEmpty() && h->changes.picture == TagChanges::PictureKept)
        return 1;
    // This also cancels a replacement not saved yet, whose bytes are dropped below.
    h->changes.picture = TagChanges::PictureRemoved;
    h->changes.pictureBytes.clear();
    h->pictureBytes.clear();
    h->pictureDecoded = false;
    return 1;
}

int getDuration(ID3Handle h)
{
    return h ? int(h->facts.durationMs) : 0;
}
const char* getFileKind(ID3Handle h)
{
    return h ? textOrNull(h->kind) : nullptr;
}
int64_t getfilesize(ID3Handle h)
{
    return h ? h->size : 0;
}
int getaduio_or_video(ID3Handle h)
{
    // A null handle reads as MediaClassOther, not as a plain 0.
    return h ? h->facts.mediaClass : MediaClassOther;
}
int getAudioBitRate(ID3Handle h)
{
    return h ? h->facts.audioBitRate : 0;
}
int getSampleRate(ID3Handle h)
{
    return h ? h->facts.sampleRate : 0;
}
const char* getVideoFormat(ID3Handle h)
{
    return h ? textOrNull(h->format) : nullptr;
}
const char* getchannel(ID3Handle h)
{
    return h ? textOrNull(h->channels) : nullptr;
}
const char* getID3Version(ID3Handle h)
{
    return h ? textOrNull(h->id3Version) : nullptr;
}
const char* getencodedwith(ID3Handle h)
{
    return h ? textOrNull(h->encoder) : nullptr;
}
int getVideoBitRate(ID3Handle h)
{
    // This is the bit rate of the whole file, sound included, and an audio file has one too.
    return h ? h->facts.totalBitRate : 0;
}
int getFrameWith(ID3Handle h)
{
    return h ? h->facts.width : 0;
}
int getFrameHight(ID3Handle h)
{
    return h ? h->facts.height : 0;
}
