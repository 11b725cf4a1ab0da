/*
 * Gives device tracks and PC files one set of tag operations. Two tables, indexed by ID3Text and
 * ID3Number, hold for each field its name, the IPodMediaItem methods and the functions that work
 * on a tag handle. Each read or write looks up its row, then uses the item if there is one, else
 * the handle. Item edits are committed by the caller, while handle edits reach the file through
 * saveFile().
 */
#include "tracks/id3tagaccess.h"

#include <QVarLengthArray>

#include "ipodmediaitem.h"

namespace {

using WideGetter = bool (IPodMediaItem::*)(wchar_t*, int);
using TextSetter = bool (IPodMediaItem::*)(const char*);
using FileTextGetter = const char* (*)(ID3Handle);
using FileTextSetter = int (*)(ID3Handle, const char*);
using FileNumberGetter = int (*)(ID3Handle);
using FileNumberSetter = int (*)(ID3Handle, int);

// One text field as both sides reach it: the item through member pointers, the handle through
// plain functions. A new ID3Text value needs a row at the same position in kTexts.
struct TextField
{
    const char* name;
    WideGetter read;
    TextSetter write;
    FileTextGetter fileRead;
    FileTextSetter fileWrite;
    // The length passed to the item's getter, not counting the terminator that wideText() adds
    // room for. Reads through a handle do not use it.
    int capacity;
};

// In the order of ID3Text.
const TextField kTexts[] = {
    {"name", &IPodMediaItem::title, &IPodMediaItem::setTitle, gettitle, settitle, 500},
    {"artist", &IPodMediaItem::artist, &IPodMediaItem::setArtist, getartist, setartist, 500},
    {"album artist", &IPodMediaItem::albumArtist, &IPodMediaItem::setAlbumArtist, getalbumartist, setalbumartist, 500},
    {"album", &IPodMediaItem::album, &IPodMediaItem::setAlbum, getalbum, setalbum, 500},
    {"grouping", &IPodMediaItem::grouping, &IPodMediaItem::setGrouping, getgrouping, setgrouping, 500},
    {"composer", &IPodMediaItem::composer, &IPodMediaItem::setComposer, getcomposer, setcomposer, 500},
    {"comments", &IPodMediaItem::comments, &IPodMediaItem::setComments, getcomments, setcomments, 500},
    {"genre", &IPodMediaItem::genre, &IPodMediaItem::setGenre, getgenre, setgenre, 500},
    {"sort name", &IPodMediaItem::sortName, &IPodMediaItem::setSortName, getsortName, setsortName, 500},
    {"sort artist", &IPodMediaItem::sortArtist, &IPodMediaItem::setSortArtist, getsortArtist, setsortArtist, 500},
    {"sort album", &IPodMediaItem::sortAlbum, &IPodMediaItem::setSortAlbum, getsortAlbum, setsortAlbum, 500},
    {"sort album artist", &IPodMediaItem::sortAlbumArtist, &IPodMediaItem::setSortAlbumArtist, getsortAlbumArtist,
     setsortAlbumArtist, 500},
    {"sort composer", &IPodMediaItem::sortComposer, &IPodMediaItem::setSortComposer, getsortComposer, setsortComposer,
     500},
    {"lyrics", &IPodMediaItem::lyrics, &IPodMediaItem::setLyrics, getlyrics, setlyrics, 1000},
};
// Catches a missing or surplus row, but not two swapped ones, which would read and write the wrong
// field.
static_assert(sizeof kTexts / sizeof kTexts[0] == int(ID3Text::Count));

struct NumberField
{
    const char* name;
    int (IPodMediaItem::*read)();
    // Null for the compilation flag, so setNumber() must handle that field before it calls through
    // this pointer.
    bool (IPodMediaItem::*write)(int);
    FileNumberGetter fileRead;
    FileNumberSetter fileWrite;
};

// In the order of ID3Number; the compilation flag is written apart (a bool).
const NumberField kNumbers[] = {
    {"year", &IPodMediaItem::year, &IPodMediaItem::setYear, getyear, setyear},
    {"track number", &IPodMediaItem::trackNumber, &IPodMediaItem::setTrackNumber, gettrack_nr, settrack_nr},
    {"track count", &IPodMediaItem::trackCount, &IPodMediaItem::setTrackCount, gettracks, settracks},
    {"disc number", &IPodMediaItem::discNumber, &IPodMediaItem::setDiscNumber, getcdnr, setcdnr},
    {"disc count", &IPodMediaItem::discCount, &IPodMediaItem::setDiscCount, getcds, setcds},
    {"BPM", &IPodMediaItem::bpm, &IPodMediaItem::setBpm, getbpm, setbpm},
    {"compilation", &IPodMediaItem::compilation, nullptr, getcompilation, setcompilation},
};
static_assert(sizeof kNumbers / sizeof kNumbers[0] == int(ID3Number::Count));

// Reads one text of the item into a zeroed buffer and converts it. A getter that returns false
// gives a null string, the same as an absent value.
QString wideText(IPodMediaItem* item, WideGetter getter, int capacity)
{
    // One character more than the getter is told about, so the text stays terminated even when all
    // of capacity is filled. The 501 or 1001 characters needed here fit into the 1024 kept on the
    // stack.
    QVarLengthArray<wchar_t, 1024> buffer(capacity + 1);
    std::fill(buffer.begin(), buffer.end(), L'\0');
    if (!(item->*getter)(buffer.data(), capacity))
        return QString();
    return QString::fromWCharArray(buffer.data());
}

QString fileText(const char* text)
{
    // The null check comes first because the functions of the handle may return no text; the bytes
    // are read as UTF-8.
    return text ? QString::fromUtf8(text) : QString();
}

}  // namespace

// The item wins: a handle given along with it is dropped, so at most one of the two members is set
// and a track is never written both ways.
ID3TagAccess::ID3TagAccess(IPodMediaItem* item, ID3Handle handle)
    : m_item(item)
    , m_handle(item ? nullptr : handle)
{
}

QString ID3TagAccess::text(ID3Text field) const
{
    const TextField& f = kTexts[int(field)];
    if (m_item)
        return wideText(m_item, f.read, f.capacity);
    return m_handle ? fileText(f.fileRead(m_handle)) : QString();
}

int ID3TagAccess::number(ID3Number field) const
{
    const NumberField& f = kNumbers[int(field)];
    if (m_item)
        return (m_item->*f.read)();
    return m_handle ? f.fileRead(m_handle) : 0;
}

bool ID3TagAccess::setText(ID3Text field, const QString& value) const
{
    const TextField& f = kTexts[int(field)];
    // Kept in a local so that the bytes behind constData() live until the setter returns.
    const QByteArray utf8 = value.toUtf8();
    if (m_item)
        return (m_item->*f.write)(utf8.constData());
    if (!m_handle)
        return false;
    // The setter's result is not looked at, so true here means only that the value was handed
    // over.
    f.fileWrite(m_handle, utf8.constData());
    return true;
}

bool ID3TagAccess::setNumber(ID3Number field, int value) const
{
    const NumberField& f = kNumbers[int(field)];
    if (m_item) {
        // setCompilation() takes a bool and the table holds no setter for this field, so it is
        // sent off before the pointer call. Any value other than 0 sets the flag.
        if (field == ID3Number::Compilation)
            return m_item->setCompilation(value != 0);
        return (m_item->*f.write)(value);
    }
    if (!m_handle)
        return false;
    f.fileWrite(m_handle, value);
    return true;
}

QImage ID3TagAccess::artwork() const
{
    if (m_item) {
        unsigned char* pixels = nullptr;
        int width = 0;
        int height = 0;
        if (!m_item->artwork(&pixels, &width, &height))
            return QImage();
        // The rows are packed with no padding, so the stride is given: a picture 101 pixels wide
        // has 303 bytes a row, where QImage would otherwise assume 304. QImage only wraps the
        // buffer, so copy() must come before freeArtwork().
        const QImage image = QImage(pixels, width, height, width * 3, QImage::Format_RGB888).copy();
        m_item->freeArtwork(pixels);
        return image;
    }
    if (!m_handle || !getartworkbuf(m_handle))
        return QImage();
    const int width = getartworkwidth(m_handle);
    const int height = getartworkheight(m_handle);
    // The copy frees the image from the handle's buffer, so it stays valid after the handle
    // changes or is released.
    return QImage(getartworkbuf(m_handle), width, height, width * 3, QImage::Format_RGB888).copy();
}

bool ID3TagAccess::setArtwork(const QString& picturePath, QString* reason) const
{
    const QByteArray utf8 = picturePath.toUtf8();
    // Without an item or a handle the && yields false, so the call fails with the same message as
    // a refused picture.
    const bool ok = m_item ? m_item->setArtwork(utf8.constData()) : m_handle && setartwork(m_handle, utf8.constData());
    // The reason may be null, as it is when ID3SaveJob puts old artwork back and has no use for
    // another message.
    if (!ok && reason)
        *reason = tr("the picture %1 could not be stored as artwork").arg(picturePath);
    return ok;
}

bool ID3TagAccess::removeArtwork(QString* reason) const
{
    const bool ok = m_item ? m_item->removeArtwork() : m_handle && removeartwork(m_handle);
    if (!ok && reason)
        *reason = tr("the artwork could not be removed");
    return ok;
}

bool ID3TagAccess::saveFile(QString* reason) const
{
    // Without a handle there is nothing pending, so this succeeds; a device track is saved through
    // its item and the database instead.
    if (!m_handle || saveID3Info(m_handle))
        return true;
    if (reason)
        *reason = tr("the file could not be written (it may be read-only, moved or of a kind whose tags "
                     "cannot be written)");
    return false;
}

QString ID3TagAccess::fieldName(ID3Text field)
{
    // The name comes from the table untranslated, even when it is placed into a translated
    // message.
    return QString::fromLatin1(kTexts[int(field)].name);
}

QString ID3TagAccess::fieldName(ID3Number field)
{
    return QString::fromLatin1(kNumbers[int(field)].name);
}

// Collects the facts in one go. With neither item nor handle the defaults are returned, and known
// stays false.
ID3SummaryFacts ID3TagAccess::summary() const
{
    ID3SummaryFacts facts;
    if (m_item) {
        IPodMediaItem* item = m_item;
        facts.known = facts.onDevice = true;
        facts.title = text(ID3Text::Name);
        facts.artist = text(ID3Text::Artist);
        facts.album = text(ID3Text::Album);
        // These texts have no row in kTexts, so the getter and the capacity are given directly.
        facts.kind = wideText(item, &IPodMediaItem::kind, 500);
        facts.format = wideText(item, &IPodMediaItem::format, 500);
        facts.channels = wideText(item, &IPodMediaItem::channels, 500);
        facts.id3Version = wideText(item, &IPodMediaItem::id3Version, 500);
        facts.encoder = wideText(item, &IPodMediaItem::encodedWith, 500);
        facts.duration = item->duration();
        facts.size = item->size();
        facts.mediaClass = item->audioOrVideo();
        facts.bitRate = item->bitRate();
        facts.sampleRate = item->sampleRate();
        facts.videoBitRate = item->videoBitRate();
        facts.frameWidth = item->frameWidth();
        facts.frameHeight = item->frameHeight();
        facts.dateModified = item->dateModified();
        facts.playCount = item->playCount();
        facts.lastPlayed = item->lastPlayed();
    } else if (m_handle) {
        ID3Handle h = m_handle;
        // onDevice, the dates and the play count keep their defaults, since they are filled only
        // from a media item.
        facts.known = true;
        facts.title = text(ID3Text::Name);
        facts.artist = text(ID3Text::Artist);
        facts.album = text(ID3Text::Album);
        facts.kind = fileText(getFileKind(h));
        facts.format = fileText(getVideoFormat(h));
        facts.channels = fileText(getchannel(h));
        facts.id3Version = fileText(getID3Version(h));
        facts.encoder = fileText(getencodedwith(h));
        facts.duration = getDuration(h);
        facts.size = getfilesize(h);
        facts.mediaClass = getaduio_or_video(h);
        facts.bitRate = getAudioBitRate(h);
        facts.sampleRate = getSampleRate(h);
        facts.videoBitRate = getVideoBitRate(h);
        // Reads the low 16 bits as an unsigned number, so a size that comes back negative from a
        // signed 16-bit value is put right: -25536 becomes 40000.
        facts.frameWidth = int(quint16(getFrameWith(h)));
        facts.frameHeight = int(quint16(getFrameHight(h)));
    }
    return facts;
}
