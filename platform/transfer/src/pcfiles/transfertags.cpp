// The TagLib side of TagFile, built as the transfertags module and loaded by
// TagModule on the first tag read: only the operations table is exported.
#include "pcfiles/tagops.h"

#include <taglib/aifffile.h>
#include <taglib/asffile.h>
#include <taglib/asfpicture.h>
#include <taglib/asftag.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/commentsframe.h>
#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/flacpicture.h>
#include <taglib/id3v1genres.h>
#include <taglib/id3v1tag.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mp4tag.h>
#include <taglib/mpegfile.h>
#include <taglib/opusfile.h>
#include <taglib/textidentificationframe.h>
#include <taglib/tpropertymap.h>
#include <taglib/unsynchronizedlyricsframe.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>
#include <taglib/xiphcomment.h>

#include <cstdlib>

using namespace TagLib;

namespace {

// The encoding must be named, because TagLib takes a std::string as Latin-1 by default.
String toTag(const std::string& utf8)
{
    return String(utf8, String::UTF8);
}

// The argument true asks for UTF-8, the encoding of TagValues::text; the default is Latin-1.
std::string fromTag(const String& s)
{
    return s.to8Bit(true);
}

// Empty text changes nothing, so hasText means that non-empty text was found, and an empty later
// source does not wipe the value of an earlier one.
void setText(TagValues* v, TagTextField f, const String& s)
{
    if (s.isEmpty())
        return;
    v->text[f] = fromTag(s);
    v->hasText[f] = true;
}

// strtol stops at the first character that is not part of the number: "2004-05-01" gives 2004, and
// text that does not start with a number gives 0.
int leadingInt(const String& s)
{
    const std::string text = fromTag(s);
    return int(std::strtol(text.c_str(), nullptr, 10));
}

// "3/12" -> 3 and 12; "3" -> 3 and 0.
void splitPair(const String& s, int* first, int* second)
{
    // end is left at the first unread character, so the total is read only when a slash follows
    // directly. "0/12", which pairText writes for a total without a number, reads back as 0 and
    // 12.
    const std::string text = fromTag(s);
    char* end = nullptr;
    *first = int(std::strtol(text.c_str(), &end, 10));
    *second = (end && *end == '/') ? int(std::strtol(end + 1, nullptr, 10)) : 0;
}

// Joins number and total as "3/12", or "3" without a total. When neither is positive the result is
// empty, which putId3Text and putAsf take as a request to remove the field.
String pairText(int first, int second)
{
    if (first <= 0 && second <= 0)
        return String();
    if (second <= 0)
        return String::number(first);
    return String::number(first > 0 ? first : 0) + "/" + String::number(second);
}

// Copies the bytes, so the result stays usable after the TagLib objects are gone.
QByteArray toBytes(const ByteVector& v)
{
    return QByteArray(v.data(), int(v.size()));
}

ByteVector fromBytes(const QByteArray& b)
{
    return ByteVector(b.constData(), unsigned(b.size()));
}

// ---- ID3v2 (MP3, WAV, AIFF) ----

const char* const kId3Frames[TagTextFieldCount] = {"TIT2", "TPE1", "TPE2", "TALB", "TIT1", "TCOM", "COMM",
                                                   "TCON", "TSOT", "TSOP", "TSOA", "TSO2", "TSOC", "USLT"};

// Latin-1 when the whole text fits, UTF-16 otherwise: ID3v2.3, the version save writes, has no
// UTF-8 text encoding.
String::Type encodingFor(const String& s)
{
    return s.isLatin1() ? String::Latin1 : String::UTF16;
}

// Uses the first frame with this id; without one the empty string makes setText skip the field and
// gives 0 for numbers.
String firstText(const ID3v2::Tag* tag, const char* id)
{
    const ID3v2::FrameList& list = tag->frameList(id);
    return list.isEmpty() ? String() : list.front()->toString();
}

// Fills the values from ID3v2 frames. The loop uses the field number as an index into kId3Frames,
// so that table must keep the order of TagTextField; the same holds for the key tables of the
// other formats.
void readId3(const ID3v2::Tag* tag, TagValues* v)
{
    for (int f = 0; f < TagTextFieldCount; ++f) {
        // Comment and lyrics frames hold a language and a description besides the text, and the
        // genre frame may hold a number that tag->genre() turns into a name, so these three are
        // read separately.
        if (f == TagComments || f == TagLyrics || f == TagGenre)
            continue;
        setText(v, TagTextField(f), firstText(tag, kId3Frames[f]));
    }
    setText(v, TagGenre, tag->genre());
    for (ID3v2::Frame* frame : tag->frameList("COMM")) {
        auto* c = dynamic_cast<ID3v2::CommentsFrame*>(frame);
        // iTunes keeps data of its own, such as iTunNORM, in comment frames whose description
        // starts with "iTun". Among the others, one with an empty description ends the search;
        // until then a later non-empty comment replaces an earlier one.
        if (c && !c->description().startsWith("iTun")) {
            setText(v, TagComments, c->text());
            if (c->description().isEmpty())
                break;
        }
    }
    for (ID3v2::Frame* frame : tag->frameList("USLT")) {
        if (auto* l = dynamic_cast<ID3v2::UnsynchronizedLyricsFrame*>(frame)) {
            setText(v, TagLyrics, l->text());
            break;
        }
    }
    v->number[TagYear] = int(tag->year());
    splitPair(firstText(tag, "TRCK"), &v->number[TagTrackNumber], &v->number[TagTrackCount]);
    splitPair(firstText(tag, "TPOS"), &v->number[TagDiscNumber], &v->number[TagDiscCount]);
    v->number[TagBpm] = leadingInt(firstText(tag, "TBPM"));
    v->number[TagCompilation] = leadingInt(firstText(tag, "TCMP")) != 0 ? 1 : 0;
}

// Removes the frames with this id and adds at most one, so an empty value deletes the field. The
// tag takes ownership of the new frame in addFrame, and it must not be deleted here.
void putId3Text(ID3v2::Tag* tag, const char* id, const String& value)
{
    tag->removeFrames(id);
    if (value.isEmpty())
        return;
    auto* frame = new ID3v2::TextIdentificationFrame(id, encodingFor(value));
    frame->setText(value);
    tag->addFrame(frame);
}

void putId3Comment(ID3v2::Tag* tag, const String& value)
{
    // Walks a copy of the list, because removeFrame changes the tag's own list during the loop.
    for (ID3v2::Frame* frame : ID3v2::FrameList(tag->frameList("COMM"))) {
        auto* c = dynamic_cast<ID3v2::CommentsFrame*>(frame);
        // Frames that readId3 hides from the caller are kept, so editing the comment does not drop
        // the data iTunes stores there.
        if (c && !c->description().startsWith("iTun"))
            tag->removeFrame(frame);
    }
    if (value.isEmpty())
        return;
    auto* frame = new ID3v2::CommentsFrame(encodingFor(value));
    // Comment and lyrics frames carry a three-letter language code; "eng" is written whatever the
    // language of the text.
    frame->setLanguage("eng");
    frame->setText(value);
    tag->addFrame(frame);
}

void putId3Lyrics(ID3v2::Tag* tag, const String& value)
{
    // Lyrics in other languages go too, so at most one lyrics frame is left.
    tag->removeFrames("USLT");
    if (value.isEmpty())
        return;
    auto* frame = new ID3v2::UnsynchronizedLyricsFrame(encodingFor(value));
    frame->setLanguage("eng");
    frame->setText(value);
    tag->addFrame(frame);
}

// Writes the flagged fields into the tag in memory. A flagged field with empty text, or with a
// number of 0 or less, is removed instead of stored empty.
void applyId3(ID3v2::Tag* tag, const TagValues& v, const TagChanges& c)
{
    for (int f = 0; f < TagTextFieldCount; ++f) {
        if (!c.text[f])
            continue;
        const String value = toTag(v.text[f]);
        if (f == TagComments)
            putId3Comment(tag, value);
        else if (f == TagLyrics)
            putId3Lyrics(tag, value);
        else
            putId3Text(tag, kId3Frames[f], value);
    }
    if (c.number[TagYear])
        tag->setYear(unsigned(v.number[TagYear] > 0 ? v.number[TagYear] : 0));
    // Number and total share one frame, so changing either rewrites both, and the caller must
    // supply both values. If the total of "3/12" is changed to 10 while the number is left 0 in v,
    // the frame becomes "0/10" and the 3 is lost.
    if (c.number[TagTrackNumber] || c.number[TagTrackCount])
        putId3Text(tag, "TRCK", pairText(v.number[TagTrackNumber], v.number[TagTrackCount]));
    if (c.number[TagDiscNumber] || c.number[TagDiscCount])
        putId3Text(tag, "TPOS", pairText(v.number[TagDiscNumber], v.number[TagDiscCount]));
    if (c.number[TagBpm])
        putId3Text(tag, "TBPM", v.number[TagBpm] > 0 ? String::number(v.number[TagBpm]) : String());
    if (c.number[TagCompilation])
        putId3Text(tag, "TCMP", v.number[TagCompilation] ? String("1") : String());
    if (c.picture != TagChanges::PictureKept) {
        // Pictures of all types go, not only the front cover, so a replacement leaves exactly one.
        tag->removeFrames("APIC");
        if (c.picture == TagChanges::PictureReplaced) {
            auto* frame = new ID3v2::AttachedPictureFrame;
            frame->setMimeType(c.pictureMime);
            frame->setType(ID3v2::AttachedPictureFrame::FrontCover);
            frame->setPicture(fromBytes(c.pictureBytes));
            tag->addFrame(frame);
        }
    }
}

QByteArray id3Picture(const ID3v2::Tag* tag)
{
    const ID3v2::FrameList& list = tag->frameList("APIC");
    ID3v2::AttachedPictureFrame* chosen = nullptr;
    for (ID3v2::Frame* frame : list) {
        auto* p = dynamic_cast<ID3v2::AttachedPictureFrame*>(frame);
        if (!p)
            continue;
        // The first picture is held as a fallback and only a front cover may displace it. With a
        // back cover followed by a front cover, the back is chosen, then replaced, and the search
        // ends.
        if (!chosen || p->type() == ID3v2::AttachedPictureFrame::FrontCover) {
            const bool front = p->type() == ID3v2::AttachedPictureFrame::FrontCover;
            chosen = p;
            if (front)
                break;
        }
    }
    return chosen ? toBytes(chosen->picture()) : QByteArray();
}

// ---- MP4 ----

const char* const kMp4Keys[TagTextFieldCount] = {"\251nam", "\251ART", "aART",    "\251alb", "\251grp",
                                                 "\251wrt", "\251cmt", "\251gen", "sonm",    "soar",
                                                 "soal",    "soaa",    "soco",    "\251lyr"};

void readMp4(const MP4::Tag* tag, TagValues* v)
{
    for (int f = 0; f < TagTextFieldCount; ++f) {
        const MP4::Item item = tag->item(kMp4Keys[f]);
        // An item with several values is joined into one text: "A" and "B" read as "A, B". Writing
        // the field back through putMp4Text stores that as a single value.
        if (item.isValid())
            setText(v, TagTextField(f), item.toStringList().toString(", "));
    }
    // The older gnre item holds a number one above the ID3v1 genre index: 18 gives index 17,
    // "Rock". It is used only when the text item gave nothing.
    if (!v->hasText[TagGenre] && tag->contains("gnre"))
        setText(v, TagGenre, ID3v1::genre(tag->item("gnre").toInt() - 1));
    // The item may hold a full date, of which only the leading year is kept.
    if (tag->contains("\251day"))
        v->number[TagYear] = leadingInt(tag->item("\251day").toStringList().toString());
    if (tag->contains("trkn")) {
        const MP4::Item::IntPair p = tag->item("trkn").toIntPair();
        v->number[TagTrackNumber] = p.first;
        v->number[TagTrackCount] = p.second;
    }
    if (tag->contains("disk")) {
        const MP4::Item::IntPair p = tag->item("disk").toIntPair();
        v->number[TagDiscNumber] = p.first;
        v->number[TagDiscCount] = p.second;
    }
    if (tag->contains("tmpo"))
        v->number[TagBpm] = tag->item("tmpo").toInt();
    if (tag->contains("cpil"))
        v->number[TagCompilation] = tag->item("cpil").toBool() ? 1 : 0;
}

// setItem replaces the values the key had; an empty value removes the item.
void putMp4Text(MP4::Tag* tag, const char* key, const String& value)
{
    if (value.isEmpty())
        tag->removeItem(key);
    else
        tag->setItem(key, MP4::Item(StringList(value)));
}

// If only one half is known the other is stored as 0, which readMp4 hands back as "not set"; with
// neither, the item is removed.
void putMp4Pair(MP4::Tag* tag, const char* key, int first, int second)
{
    if (first <= 0 && second <= 0)
        tag->removeItem(key);
    else
        tag->setItem(key, MP4::Item(first > 0 ? first : 0, second > 0 ? second : 0));
}

void applyMp4(MP4::Tag* tag, const TagValues& v, const TagChanges& c)
{
    for (int f = 0; f < TagTextFieldCount; ++f) {
        if (!c.text[f])
            continue;
        putMp4Text(tag, kMp4Keys[f], toTag(v.text[f]));
        // Without this, clearing the genre would not last: readMp4 would find no text genre and
        // fall back to the old number.
        if (f == TagGenre)
            tag->removeItem("gnre");
    }
    if (c.number[TagYear])
        putMp4Text(tag, "\251day", v.number[TagYear] > 0 ? String::number(v.number[TagYear]) : String());
    // As with ID3v2, the pair is one item, so both halves must be current in v even if only one is
    // flagged.
    if (c.number[TagTrackNumber] || c.number[TagTrackCount])
        putMp4Pair(tag, "trkn", v.number[TagTrackNumber], v.number[TagTrackCount]);
    if (c.number[TagDiscNumber] || c.number[TagDiscCount])
        putMp4Pair(tag, "disk", v.number[TagDiscNumber], v.number[TagDiscCount]);
    if (c.number[TagBpm]) {
        if (v.number[TagBpm] > 0)
            tag->setItem("tmpo", MP4::Item(v.number[TagBpm]));
        else
            tag->removeItem("tmpo");
    }
    if (c.number[TagCompilation]) {
        if (v.number[TagCompilation])
            tag->setItem("cpil", MP4::Item(true));
        else
            tag->removeItem("cpil");
    }
    if (c.picture == TagChanges::PictureRemoved)
        tag->removeItem("covr");
    if (c.picture == TagChanges::PictureReplaced) {
        MP4::CoverArtList list;
        // The format is stored as a type code, not as a MIME text; whatever is not "image/png" is
        // marked as JPEG.
        list.append(MP4::CoverArt(c.pictureMime == "image/png" ? MP4::CoverArt::PNG : MP4::CoverArt::JPEG,
                                  fromBytes(c.pictureBytes)));
        // Replaces the whole cover list, so the old pictures need no separate removal.
        tag->setItem("covr", MP4::Item(list));
    }
}

QByteArray mp4Picture(const MP4::Tag* tag)
{
    if (!tag->contains("covr"))
        return {};
    const MP4::CoverArtList list = tag->item("covr").toCoverArtList();
    // MP4 covers carry no type such as front or back, so the first one is taken.
    return list.isEmpty() ? QByteArray() : toBytes(list.front().data());
}

// ---- Xiph comments (FLAC, Ogg Vorbis, Opus) ----

const char* const kXiphKeys[TagTextFieldCount] = {
    "TITLE", "ARTIST",    "ALBUMARTIST", "ALBUM",     "GROUPING",        "COMPOSER",     "COMMENT",
    "GENRE", "TITLESORT", "ARTISTSORT",  "ALBUMSORT", "ALBUMARTISTSORT", "COMPOSERSORT", "LYRICS"};

// TagLib keeps field names in upper case, so key must be upper case to be found. Of a repeated
// field only the first value is used.
String xiphField(const Ogg::XiphComment* x, const char* key)
{
    const Ogg::FieldListMap& map = x->fieldListMap();
    const auto it = map.find(key);
    return it == map.end() || it->second.isEmpty() ? String() : it->second.front();
}

void readXiph(const Ogg::XiphComment* x, TagValues* v)
{
    for (int f = 0; f < TagTextFieldCount; ++f)
        setText(v, TagTextField(f), xiphField(x, kXiphKeys[f]));
    // DESCRIPTION serves as the comment only when COMMENT is missing or empty.
    if (!v->hasText[TagComments])
        setText(v, TagComments, xiphField(x, "DESCRIPTION"));
    v->number[TagYear] = leadingInt(xiphField(x, "DATE"));
    splitPair(xiphField(x, "TRACKNUMBER"), &v->number[TagTrackNumber], &v->number[TagTrackCount]);
    // A total written inside the number field wins: "3/12" gives 12 and TRACKTOTAL is not read.
    // With a plain "3" the total is 0 so far and TRACKTOTAL decides. Discs work the same way.
    if (v->number[TagTrackCount] == 0)
        v->number[TagTrackCount] = leadingInt(xiphField(x, "TRACKTOTAL"));
    splitPair(xiphField(x, "DISCNUMBER"), &v->number[TagDiscNumber], &v->number[TagDiscCount]);
    if (v->number[TagDiscCount] == 0)
        v->number[TagDiscCount] = leadingInt(xiphField(x, "DISCTOTAL"));
    v->number[TagBpm] = leadingInt(xiphField(x, "BPM"));
    v->number[TagCompilation] = leadingInt(xiphField(x, "COMPILATION")) != 0 ? 1 : 0;
}

// Clears repeated values of the field first, so at most one value remains.
void putXiph(Ogg::XiphComment* x, const char* key, const String& value)
{
    x->removeFields(key);
    if (!value.isEmpty())
        x->addField(key, value, true);
}

// Zero and negative numbers mean "not set" and become empty text, which putXiph and putAsf turn
// into removal.
String numberText(int n)
{
    return n > 0 ? String::number(n) : String();
}

void applyXiph(Ogg::XiphComment* x, const TagValues& v, const TagChanges& c)
{
    for (int f = 0; f < TagTextFieldCount; ++f) {
        if (!c.text[f])
            continue;
        putXiph(x, kXiphKeys[f], toTag(v.text[f]));
        // The fallback field must go as well, or readXiph would show the old text again after the
        // comment is cleared.
        if (f == TagComments)
            x->removeFields("DESCRIPTION");
    }
    if (c.number[TagYear])
        putXiph(x, "DATE", numberText(v.number[TagYear]));
    // Both fields are rewritten even if one is flagged. If only TRACKTOTAL changed, an old "3/12"
    // in TRACKNUMBER would still decide the total when read.
    if (c.number[TagTrackNumber] || c.number[TagTrackCount]) {
        putXiph(x, "TRACKNUMBER", numberText(v.number[TagTrackNumber]));
        putXiph(x, "TRACKTOTAL", numberText(v.number[TagTrackCount]));
    }
    if (c.number[TagDiscNumber] || c.number[TagDiscCount]) {
        putXiph(x, "DISCNUMBER", numberText(v.number[TagDiscNumber]));
        putXiph(x, "DISCTOTAL", numberText(v.number[TagDiscCount]));
    }
    if (c.number[TagBpm])
        putXiph(x, "BPM", numberText(v.number[TagBpm]));
    if (c.number[TagCompilation])
        putXiph(x, "COMPILATION", v.number[TagCompilation] ? String("1") : String());
}

// Builds the front cover for both FLAC files and Ogg comments. The addPicture call that receives
// the pointer takes ownership, so nothing here deletes it.
FLAC::Picture* newFlacPicture(const TagChanges& c)
{
    auto* p = new FLAC::Picture;
    p->setType(FLAC::Picture::FrontCover);
    p->setMimeType(c.pictureMime);
    p->setData(fromBytes(c.pictureBytes));
    return p;
}

QByteArray firstFlacPicture(const List<FLAC::Picture*>& list)
{
    const FLAC::Picture* chosen = nullptr;
    for (const FLAC::Picture* p : list) {
        // Keeps the first picture as a fallback while looking for a front cover, the same choice
        // as id3Picture makes.
        if (!chosen)
            chosen = p;
        if (p->type() == FLAC::Picture::FrontCover) {
            chosen = p;
            break;
        }
    }
    return chosen ? toBytes(chosen->data()) : QByteArray();
}

// ---- ASF (WMA) ----

const char* const kAsfKeys[TagTextFieldCount] = {"Title",
                                                 "Author",
                                                 "WM/AlbumArtist",
                                                 "WM/AlbumTitle",
                                                 "WM/ContentGroupDescription",
                                                 "WM/Composer",
                                                 "Description",
                                                 "WM/Genre",
                                                 "WM/TitleSortOrder",
                                                 "WM/ArtistSortOrder",
                                                 "WM/AlbumSortOrder",
                                                 "WM/AlbumArtistSortOrder",
                                                 "WM/ComposerSortOrder",
                                                 "WM/Lyrics"};

String asfText(const ASF::Tag* tag, const char* key)
{
    const ASF::AttributeList list = tag->attribute(key);
    return list.isEmpty() ? String() : list.front().toString();
}

// Reads a number whatever type the attribute was stored with: the integer types through their own
// accessors, a boolean as 0 or 1, and the rest as text, so "7/12" gives 7. A missing attribute
// gives 0.
int asfNumber(const ASF::Tag* tag, const char* key)
{
    const ASF::AttributeList list = tag->attribute(key);
    if (list.isEmpty())
        return 0;
    const ASF::Attribute& a = list.front();
    switch (a.type()) {
    case ASF::Attribute::DWordType:
        return int(a.toUInt());
    case ASF::Attribute::QWordType:
        return int(a.toULongLong());
    case ASF::Attribute::WordType:
        return int(a.toUShort());
    case ASF::Attribute::BoolType:
        return a.toBool() ? 1 : 0;
    default:
        return leadingInt(a.toString());
    }
}

// TagLib offers title, artist and comment through accessors of their own rather than as
// attributes, so the loop leaves them out; applyAsf makes the same split.
void readAsf(const ASF::Tag* tag, TagValues* v)
{
    setText(v, TagTitle, tag->title());
    setText(v, TagArtist, tag->artist());
    setText(v, TagComments, tag->comment());
    for (int f = 0; f < TagTextFieldCount; ++f)
        if (f != TagTitle && f != TagArtist && f != TagComments)
            setText(v, TagTextField(f), asfText(tag, kAsfKeys[f]));
    v->number[TagYear] = leadingInt(asfText(tag, "WM/Year"));
    v->number[TagTrackNumber] = asfNumber(tag, "WM/TrackNumber");
    v->number[TagTrackCount] = asfNumber(tag, "TotalTracks");
    // Disc number and total share one text attribute, unlike the track number and total above.
    splitPair(asfText(tag, "WM/PartOfSet"), &v->number[TagDiscNumber], &v->number[TagDiscCount]);
    v->number[TagBpm] = asfNumber(tag, "WM/BeatsPerMinute");
    v->number[TagCompilation] = asfNumber(tag, "WM/IsCompilation") != 0 ? 1 : 0;
}

// The old attribute is removed first, so an empty value deletes the field.
void putAsf(ASF::Tag* tag, const char* key, const String& value)
{
    tag->removeItem(key);
    if (!value.isEmpty())
        tag->setAttribute(key, ASF::Attribute(value));
}

void applyAsf(ASF::Tag* tag, const TagValues& v, const TagChanges& c)
{
    for (int f = 0; f < TagTextFieldCount; ++f) {
        if (!c.text[f])
            continue;
        const String value = toTag(v.text[f]);
        if (f == TagTitle)
            tag->setTitle(value);
        else if (f == TagArtist)
            tag->setArtist(value);
        else if (f == TagComments)
            tag->setComment(value);
        else
            putAsf(tag, kAsfKeys[f], value);
    }
    if (c.number[TagYear])
        putAsf(tag, "WM/Year", numberText(v.number[TagYear]));
    // Stored as a number, not as text. Track number and total are separate attributes here, so
    // each can change without the other.
    if (c.number[TagTrackNumber]) {
        tag->removeItem("WM/TrackNumber");
        if (v.number[TagTrackNumber] > 0)
            tag->setAttribute("WM/TrackNumber", ASF::Attribute(unsigned(v.number[TagTrackNumber])));
    }
    if (c.number[TagTrackCount])
        putAsf(tag, "TotalTracks", numberText(v.number[TagTrackCount]));
    // One text such as "1/2" holds both, so either flag rewrites the pair from v.
    if (c.number[TagDiscNumber] || c.number[TagDiscCount])
        putAsf(tag, "WM/PartOfSet", pairText(v.number[TagDiscNumber], v.number[TagDiscCount]));
    if (c.number[TagBpm])
        putAsf(tag, "WM/BeatsPerMinute", numberText(v.number[TagBpm]));
    if (c.number[TagCompilation]) {
        tag->removeItem("WM/IsCompilation");
        if (v.number[TagCompilation])
            tag->setAttribute("WM/IsCompilation", ASF::Attribute(true));
    }
    if (c.picture != TagChanges::PictureKept) {
        // Drops the pictures of all types before a replacement is added, so just the new one
        // remains.
        tag->removeItem("WM/Picture");
        if (c.picture == TagChanges::PictureReplaced) {
            ASF::Picture p;
            p.setType(ASF::Picture::FrontCover);
            p.setMimeType(c.pictureMime);
            p.setPicture(fromBytes(c.pictureBytes));
            tag->setAttribute("WM/Picture", ASF::Attribute(p));
        }
    }
}

QByteArray asfPicture(const ASF::Tag* tag)
{
    QByteArray first;
    for (const ASF::Attribute& a : tag->attribute("WM/Picture")) {
        const ASF::Picture p = a.toPicture();
        if (!p.isValid())
            continue;
        // A front cover is returned at once; otherwise the first valid picture that has data is
        // returned after the loop.
        if (p.type() == ASF::Picture::FrontCover)
            return toBytes(p.picture());
        if (first.isEmpty())
            first = toBytes(p.picture());
    }
    return first;
}

// Which tag store a file has.
struct Stores
{
    // The pointers are borrowed from the opened File and must not outlive it. Vorbis and Opus
    // files set only xiph, since no operation needs their file object.
    MPEG::File* mpeg = nullptr;
    ID3v2::Tag* id3 = nullptr;  // MPEG, WAV, AIFF
    MP4::Tag* mp4 = nullptr;
    FLAC::File* flac = nullptr;
    Ogg::XiphComment* xiph = nullptr;  // FLAC, Vorbis, Opus
    ASF::Tag* asf = nullptr;
    RIFF::WAV::File* wav = nullptr;
    RIFF::AIFF::File* aiff = nullptr;
    MP4::File* mp4File = nullptr;
    ASF::File* asfFile = nullptr;
};

// Finds the format by trying casts in turn, then fetches the tag that goes with it. create matters
// for MPEG and FLAC only: with true a missing ID3v2 tag or comment is made, with false id3 or xiph
// may stay null. A null or unsupported file leaves all members null.
Stores storesOf(File* file, bool create)
{
    Stores s;
    if (!file)
        return s;
    if ((s.mpeg = dynamic_cast<MPEG::File*>(file))) {
        s.id3 = s.mpeg->ID3v2Tag(create);
    } else if ((s.mp4File = dynamic_cast<MP4::File*>(file))) {
        s.mp4 = s.mp4File->tag();
    } else if ((s.flac = dynamic_cast<FLAC::File*>(file))) {
        s.xiph = s.flac->xiphComment(create);
    } else if (auto* vorbis = dynamic_cast<Ogg::Vorbis::File*>(file)) {
        s.xiph = vorbis->tag();
    } else if (auto* opus = dynamic_cast<Ogg::Opus::File*>(file)) {
        s.xiph = opus->tag();
    } else if ((s.asfFile = dynamic_cast<ASF::File*>(file))) {
        s.asf = s.asfFile->tag();
    } else if ((s.wav = dynamic_cast<RIFF::WAV::File*>(file))) {
        s.id3 = s.wav->ID3v2Tag();
    } else if ((s.aiff = dynamic_cast<RIFF::AIFF::File*>(file))) {
        s.id3 = s.aiff->tag();
    }
    return s;
}

// TagLib can open more formats than storesOf knows; those count as not valid here. For MPEG, FLAC,
// WAV and AIFF the file type is enough, even when the file has no tag yet.
bool isValidFile(const FileRef& ref)
{
    if (ref.isNull() || !ref.file()->isValid())
        return false;
    const Stores s = storesOf(ref.file(), false);
    return s.mpeg || s.mp4 || s.flac || s.xiph || s.asf || s.wav || s.aiff;
}

}  // namespace

struct TransferTagFile
{
    // The argument false skips reading the audio properties, which no operation here uses.
    explicit TransferTagFile(const char* path)
        : ref(path, false)
    {
    }

    FileRef ref;
};

namespace {

// The caller owns the handle until closeFile, so that creation and deletion both happen inside the
// module.
TransferTagFile* openFile(const char* path)
{
    return new TransferTagFile(path);
}

void closeFile(TransferTagFile* file)
{
    delete file;
}

bool isValid(const TransferTagFile* file)
{
    return isValidFile(file->ref);
}

// Resets the values before the validity check, so an unrecognised file gives empty fields, then
// fills them from the one store the file has.
void read(const TransferTagFile* file, TagValues* values)
{
    *values = TagValues();
    if (!isValidFile(file->ref))
        return;
    const Stores s = storesOf(file->ref.file(), false);
    // For an MP3 the tag object alone does not prove that the file holds ID3v2, hence the explicit
    // tests. ID3v1 is read only if it is present and ID3v2 is not; WAV and AIFF go straight to
    // ID3v2.
    if (s.id3 && (!s.mpeg || s.mpeg->hasID3v2Tag() || !s.mpeg->hasID3v1Tag()))
        readId3(s.id3, values);
    else if (s.mpeg && s.mpeg->hasID3v1Tag()) {
        // ID3v1 has no album artist, totals, disc number or lyrics, so those fields keep their
        // defaults.
        const ID3v1::Tag* v1 = s.mpeg->ID3v1Tag();
        setText(values, TagTitle, v1->title());
        setText(values, TagArtist, v1->artist());
        setText(values, TagAlbum, v1->album());
        setText(values, TagComments, v1->comment());
        setText(values, TagGenre, v1->genre());
        values->number[TagYear] = int(v1->year());
        values->number[TagTrackNumber] = int(v1->track());
    } else if (s.mp4)
        readMp4(s.mp4, values);
    else if (s.xiph)
        readXiph(s.xiph, values);
    else if (s.asf)
        readAsf(s.asf, values);
}

QByteArray picture(const TransferTagFile* file)
{
    if (!isValidFile(file->ref))
        return {};
    const Stores s = storesOf(file->ref.file(), false);
    if (s.id3)
        return id3Picture(s.id3);
    if (s.mp4)
        return mp4Picture(s.mp4);
    if (s.flac) {
        // A FLAC file can hold pictures in its own blocks or inside the comment. The blocks come
        // first, and the comment is tried when they give no bytes.
        const QByteArray bytes = firstFlacPicture(s.flac->pictureList());
        if (!bytes.isEmpty() || !s.xiph)
            return bytes;
    }
    if (s.xiph)
        return firstFlacPicture(s.xiph->pictureList());
    if (s.asf)
        return asfPicture(s.asf);
    return {};
}

// Builds the text from the major version in the tag header, so 3 gives "ID3v2.3". For an MP3 with
// both kinds of tag, ID3v2 is the one reported.
std::string id3Version(const TransferTagFile* file)
{
    if (!isValidFile(file->ref))
        return {};
    const Stores s = storesOf(file->ref.file(), false);
    if (s.mpeg) {
        if (s.mpeg->hasID3v2Tag())
            return "ID3v2." + std::to_string(s.mpeg->ID3v2Tag()->header()->majorVersion());
        return s.mpeg->hasID3v1Tag() ? "ID3v1" : std::string();
    }
    // Presence is asked of the file, because id3 can be set for a file that holds no tag.
    if ((s.wav && s.wav->hasID3v2Tag()) || (s.aiff && s.aiff->hasID3v2Tag()))
        return "ID3v2." + std::to_string(s.id3->header()->majorVersion());
    return {};
}

// Changes only the tags held in memory; save must follow on the same handle for them to reach the
// file. The result is false only when the file is not recognised or has no store to write to.
bool apply(TransferTagFile* file, const TagValues& values, const TagChanges& changes)
{
    if (!isValidFile(file->ref))
        return false;
    // Passing true lets a file that had no ID3v2 tag or comment so far receive one.
    const Stores s = storesOf(file->ref.file(), true);
    if (s.id3) {
        applyId3(s.id3, values, changes);
        return true;
    }
    if (s.mp4) {
        applyMp4(s.mp4, values, changes);
        return true;
    }
    if (s.xiph) {
        applyXiph(s.xiph, values, changes);
        if (changes.picture != TagChanges::PictureKept) {
            if (s.flac) {
                // Both places are cleared, because picture() falls back to the comment and would
                // bring an old cover back after a removal.
                s.flac->removePictures();
                s.xiph->removeAllPictures();
                if (changes.picture == TagChanges::PictureReplaced)
                    s.flac->addPicture(newFlacPicture(changes));
            } else {
                s.xiph->removeAllPictures();
                if (changes.picture == TagChanges::PictureReplaced)
                    s.xiph->addPicture(newFlacPicture(changes));
            }
        }
        return true;
    }
    if (s.asf) {
        applyAsf(s.asf, values, changes);
        return true;
    }
    return false;
}

// Writes whatever apply left in memory, choosing the ID3 version where the format takes one.
bool save(TransferTagFile* file)
{
    if (!isValidFile(file->ref))
        return false;
    const Stores s = storesOf(file->ref.file(), false);
    if (s.mpeg) {
        // iPods read ID3v2.3; an ID3v1 tag the file has is kept in step.
        const int tags = MPEG::File::ID3v2 | (s.mpeg->hasID3v1Tag() ? MPEG::File::ID3v1 : 0);
        // StripNone leaves tag kinds that are not being written, such as an APE tag, in the file.
        return s.mpeg->save(tags, File::StripNone, ID3v2::v3, File::Duplicate);
    }
    if (s.wav)
        return s.wav->save(RIFF::WAV::File::AllTags, File::StripNone, ID3v2::v3);
    if (s.aiff)
        return s.aiff->save(ID3v2::v3);
    // MP4, FLAC, Ogg and ASF files have no ID3 version to choose, so their plain save is enough.
    return file->ref.file()->save();
}

// The initialisers are positional and must follow the member order of TransferTagOps. TagModule
// compares the first two with its own values before it uses a function pointer.
const TransferTagOps kOps = {
    sizeof(TransferTagOps),
    kTransferTagOpsVersion,
    openFile,
    closeFile,
    isValid,
    read,
    picture,
    id3Version,
    apply,
    save,
};

}  // namespace

// The table is static data of the module, valid while the module stays loaded; TagModule does not
// unload it.
const TransferTagOps* harborline_transfer_tag_ops()
{
    return &kOps;
}
