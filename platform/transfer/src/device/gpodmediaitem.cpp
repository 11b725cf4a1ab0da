// glib declares a member named "signals"; it must be read before Qt defines that word.
#include <gdk-pixbuf/gdk-pixbuf.h>

#include "gpodmediaitem.h"

#include <QDateTime>
#include <QFileInfo>
#include <QMutexLocker>

#include "devicecontext.h"
#include "devicepaths.h"
#include "id3info.h"
#include "mediatypes.h"
#include "widetext.h"

#include <cstdlib>
#include <cstring>
#include <string>

// Keeps both pointers without owning them; context and track must outlive the item.
GpodMediaItem::GpodMediaItem(DeviceContext* context, Itdb_Track* track)
    : m_context(context)
    , m_track(track)
{
}

// Turns the track's stored device path into a path under the device's root. A track without a
// stored path is resolved as an empty string, and callers test the result for empty before opening
// the file.
QString GpodMediaItem::resolvedPath()
{
    QMutexLocker locker(m_context->mutex());
    return DevicePaths::resolveIpodPath(m_context->root(),
                                        QString::fromUtf8(m_track->ipod_path ? m_track->ipod_path : ""));
}

// The database id is an unsigned 64-bit number, so ids from 2^63 upwards come out negative here.
qint64 GpodMediaItem::id()
{
    QMutexLocker locker(m_context->mutex());
    return qint64(m_track->dbid);
}

int GpodMediaItem::mediaType()
{
    QMutexLocker locker(m_context->mutex());
    return mediaTypeCode(m_track->mediatype);
}

qint64 GpodMediaItem::size()
{
    QMutexLocker locker(m_context->mutex());
    return qint64(m_track->size);
}

int GpodMediaItem::duration()
{
    QMutexLocker locker(m_context->mutex());
    return m_track->tracklen;
}

// Shared body of the text getters, which differ only in the member they name. The copy is made
// under the lock because setText() frees the old string under the same lock.
bool GpodMediaItem::text(gchar* Itdb_Track::*field, wchar_t* b, int c)
{
    QMutexLocker locker(m_context->mutex());
    return fillWideUtf8(b, c, m_track->*field);
}

// Shared body of the text setters. Null and "" both mean no text and are stored as a null pointer,
// so clearing a field that is already empty does not count as a change.
bool GpodMediaItem::setText(gchar* Itdb_Track::*field, const char* v)
{
    QMutexLocker locker(m_context->mutex());
    const char* current = m_track->*field;
    const bool empty = !v || !*v;
    // Leaving here on equal text also covers a caller that passes the field's own pointer, which
    // would otherwise be freed below and then copied.
    if ((empty && (!current || !*current)) || (v && current && std::strcmp(v, current) == 0))
        return true;
    g_free(m_track->*field);
    m_track->*field = empty ? nullptr : g_strdup(v);
    m_changed = true;
    return true;
}

// Shared body of the 32-bit number setters. Negative values become 0, so passing -5 to a field
// that holds 0 changes nothing and leaves m_changed alone.
bool GpodMediaItem::setNumber(gint32 Itdb_Track::*field, int v)
{
    QMutexLocker locker(m_context->mutex());
    if (v < 0)
        v = 0;
    if (m_track->*field != v) {
        m_track->*field = v;
        m_changed = true;
    }
    return true;
}

namespace {

// The last text a thread converted for one field. A database holds an
// album's tracks one after another, so a list read meets the same genre,
// artist and album many times in a row: those share one string instead of
// each being converted and allocated again.
class RepeatedText
{
public:
    // Returns the stored string when both the bytes and the capacity match the last call, since
    // another capacity may cut the text elsewhere. For three tracks in a row with the same genre,
    // the first is converted and the next two share its QString. A null text gives a null string
    // and leaves the stored one in place for the next track.
    QString cut(const char* utf8, int capacity)
    {
        if (!utf8)
            return QString();
        const size_t length = std::strlen(utf8);
        if (m_valid && capacity == m_capacity && length == m_raw.size() && m_raw.compare(0, length, utf8) == 0)
            return m_text;
        m_text = cutLikeWide(utf8, capacity);
        m_raw.assign(utf8, length);
        m_capacity = capacity;
        m_valid = true;
        return m_text;
    }

private:
    std::string m_raw;
    QString m_text;
    int m_capacity = 0;
    bool m_valid = false;
};

}  // namespace

// Holding the lock throughout also means all the values come from one state of the track, with no
// setter running in between.
IPodMediaItem::ListTexts GpodMediaItem::listTexts(int capacity)
{
    // One lock for the lot and one conversion per text, where the getters
    // take a lock each and the wide ones convert twice.
    QMutexLocker locker(m_context->mutex());
    return readListTexts(capacity);
}

// Takes no lock itself: the caller must hold the context mutex until it returns.
IPodMediaItem::ListTexts GpodMediaItem::readListTexts(int capacity)
{
    // One store per field, because a single one would be overwritten by the next field on every
    // track. Being per thread, they need no lock of their own and outlive the item that filled
    // them.
    thread_local RepeatedText genre;
    thread_local RepeatedText artist;
    thread_local RepeatedText album;
    // The four texts lie apart on the heap and are rarely in the cache yet
    // on a list read: their fetches overlap instead of waiting one by one.
    for (const gchar* text : {m_track->title, m_track->genre, m_track->artist, m_track->album}) {
        if (text)
            __builtin_prefetch(text);
    }
    ListTexts texts;
    texts.title = cutLikeWide(m_track->title, capacity);
    texts.genre = genre.cut(m_track->genre, capacity);
    texts.artist = artist.cut(m_track->artist, capacity);
    texts.album = album.cut(m_track->album, capacity);
    texts.id = qint64(m_track->dbid);
    texts.mediaType = mediaTypeCode(m_track->mediatype);
    texts.size = qint64(m_track->size);
    texts.duration = m_track->tracklen;
    return texts;
}

bool GpodMediaItem::title(wchar_t* b, int c)
{
    return text(&Itdb_Track::title, b, c);
}
bool GpodMediaItem::album(wchar_t* b, int c)
{
    return text(&Itdb_Track::album, b, c);
}
bool GpodMediaItem::artist(wchar_t* b, int c)
{
    return text(&Itdb_Track::artist, b, c);
}
bool GpodMediaItem::albumArtist(wchar_t* b, int c)
{
    return text(&Itdb_Track::albumartist, b, c);
}
bool GpodMediaItem::genre(wchar_t* b, int c)
{
    return text(&Itdb_Track::genre, b, c);
}
bool GpodMediaItem::grouping(wchar_t* b, int c)
{
    return text(&Itdb_Track::grouping, b, c);
}
bool GpodMediaItem::composer(wchar_t* b, int c)
{
    return text(&Itdb_Track::composer, b, c);
}
bool GpodMediaItem::comments(wchar_t* b, int c)
{
    return text(&Itdb_Track::comment, b, c);
}
bool GpodMediaItem::sortName(wchar_t* b, int c)
{
    return text(&Itdb_Track::sort_title, b, c);
}
bool GpodMediaItem::sortArtist(wchar_t* b, int c)
{
    return text(&Itdb_Track::sort_artist, b, c);
}
bool GpodMediaItem::sortAlbum(wchar_t* b, int c)
{
    return text(&Itdb_Track::sort_album, b, c);
}
bool GpodMediaItem::sortAlbumArtist(wchar_t* b, int c)
{
    return text(&Itdb_Track::sort_albumartist, b, c);
}
bool GpodMediaItem::sortComposer(wchar_t* b, int c)
{
    return text(&Itdb_Track::sort_composer, b, c);
}

// Opens the file on every call, and does so outside the lock, which resolvedPath() holds only
// while it works out the path.
bool GpodMediaItem::lyrics(wchar_t* b, int c)
{
    // The iTunesDB keeps only a lyrics flag; the text lives in the file's tags.
    fillWide(b, c, QString(), false);
    const QString path = resolvedPath();
    if (path.isEmpty())
        return false;
    ID3Handle handle = loadID3Info(path.toUtf8().constData());
    if (!handle)
        return false;
    const char* value = getlyrics(handle);
    // The text is copied into the buffer before the handle is freed, as the pointer came from that
    // handle.
    const bool ok = fillWideUtf8(b, c, value);
    freeID3Info(handle);
    return ok;
}

int GpodMediaItem::year()
{
    QMutexLocker l(m_context->mutex());
    return m_track->year;
}
int GpodMediaItem::trackNumber()
{
    QMutexLocker l(m_context->mutex());
    return m_track->track_nr;
}
int GpodMediaItem::trackCount()
{
    QMutexLocker l(m_context->mutex());
    return m_track->tracks;
}
int GpodMediaItem::discNumber()
{
    QMutexLocker l(m_context->mutex());
    return m_track->cd_nr;
}
int GpodMediaItem::discCount()
{
    QMutexLocker l(m_context->mutex());
    return m_track->cds;
}
int GpodMediaItem::bpm()
{
    QMutexLocker l(m_context->mutex());
    return m_track->BPM;
}
int GpodMediaItem::compilation()
{
    QMutexLocker l(m_context->mutex());
    return m_track->compilation;
}

// Reads the media file once, at the first question the database cannot answer, and keeps the
// result for the item's life. It does not lock, so callers hold the context mutex; resolvedPath()
// locks that mutex again, which requires it to be recursive.
const MediaFacts& GpodMediaItem::facts()
{
    if (!m_factsRead) {
        // Set before the read, so a missing or unreadable file is not tried again; its facts stay
        // all zero.
        m_factsRead = true;
        const QString path = resolvedPath();
        if (path.isEmpty() || !readMediaFacts(path.toUtf8().constData(), &m_facts))
            std::memset(&m_facts, 0, sizeof m_facts);
    }
    return m_facts;
}

// This is the type text stored in the database, while format() reports the codec found in the
// file.
bool GpodMediaItem::kind(wchar_t* b, int c)
{
    return text(&Itdb_Track::filetype, b, c);
}

// Returns 2 for books, 1 for video and 0 for the rest. Book bits are tested first, so a book with
// movie_flag set is still 2, while a track with no video bit but with movie_flag set is 1.
int GpodMediaItem::audioOrVideo()
{
    QMutexLocker l(m_context->mutex());
    const guint32 video = ITDB_MEDIATYPE_MOVIE | ITDB_MEDIATYPE_MUSICVIDEO | ITDB_MEDIATYPE_TVSHOW;
    if (m_track->mediatype & (ITDB_MEDIATYPE_EPUB_BOOK | ITDB_MEDIATYPE_PDF_BOOK))
        return 2;
    return (m_track->mediatype & video) || m_track->movie_flag ? 1 : 0;
}

// The database's figure wins and spares opening the file: a stored 128 is returned at once, and
// only a stored 0 or less leads to facts().
int GpodMediaItem::bitRate()
{
    QMutexLocker l(m_context->mutex());
    if (m_track->bitrate > 0)
        return m_track->bitrate;
    return facts().audioBitRate;
}

int GpodMediaItem::sampleRate()
{
    QMutexLocker l(m_context->mutex());
    if (m_track->samplerate > 0)
        return int(m_track->samplerate);
    return facts().sampleRate;
}

// A file with a video stream is described by its video codec, even if it has sound as well.
bool GpodMediaItem::format(wchar_t* b, int c)
{
    QMutexLocker l(m_context->mutex());
    const MediaFacts& f = facts();
    const char* name = f.hasVideo ? f.videoCodecName : f.audioCodecName;
    return fillWide(b, c, QString::fromUtf8(name), name[0] != 0);
}

// One channel reads "Mono", two "Stereo", and more are given as a number, so six reads "6". Zero
// or less means the count is not known and reports no value.
bool GpodMediaItem::channels(wchar_t* b, int c)
{
    QMutexLocker l(m_context->mutex());
    const int n = facts().channels;
    if (n <= 0)
        return fillWide(b, c, QString(), false);
    return fillWide(b, c, n == 1 ? QStringLiteral("Mono") : n == 2 ? QStringLiteral("Stereo") : QString::number(n));
}

QString GpodMediaItem::fileTagVersion()
{
    const QString path = resolvedPath();
    if (path.isEmpty())
        return QString();
    ID3Handle handle = loadID3Info(path.toUtf8().constData());
    if (!handle)
        return QString();
    const char* v = getID3Version(handle);
    // Copied into a QString before the handle goes, since the version text came from it.
    const QString version = v ? QString::fromUtf8(v) : QString();
    freeID3Info(handle);
    return version;
}

bool GpodMediaItem::id3Version(wchar_t* b, int c)
{
    const QString version = fileTagVersion();
    return fillWide(b, c, version, !version.isEmpty());
}

bool GpodMediaItem::encodedWith(wchar_t* b, int c)
{
    QMutexLocker l(m_context->mutex());
    const MediaFacts& f = facts();
    return fillWide(b, c, QString::fromUtf8(f.encoder), f.encoder[0] != 0);
}

int GpodMediaItem::videoBitRate()
{
    QMutexLocker l(m_context->mutex());
    return facts().totalBitRate;
}
int GpodMediaItem::frameWidth()
{
    QMutexLocker l(m_context->mutex());
    return facts().width;
}
int GpodMediaItem::frameHeight()
{
    QMutexLocker l(m_context->mutex());
    return facts().height;
}
// Seconds since the epoch, the unit commitItem() stores.
qint64 GpodMediaItem::dateModified()
{
    QMutexLocker l(m_context->mutex());
    return qint64(m_track->time_modified);
}
int GpodMediaItem::playCount()
{
    QMutexLocker l(m_context->mutex());
    return int(m_track->playcount);
}
qint64 GpodMediaItem::lastPlayed()
{
    QMutexLocker l(m_context->mutex());
    return qint64(m_track->time_played);
}

// Gives the resolved path on the host; deviceFilePath() gives the path text just as the database
// stores it.
bool GpodMediaItem::filePath(wchar_t* b, int c)
{
    const QString path = resolvedPath();
    return fillWide(b, c, path, !path.isEmpty());
}

bool GpodMediaItem::location(wchar_t* b, int c)
{
    return filePath(b, c);
}

bool GpodMediaItem::deviceFilePath(wchar_t* b, int c)
{
    return text(&Itdb_Track::ipod_path, b, c);
}

// Hands out the cover as tightly packed pixels in a malloc buffer that the caller returns through
// freeArtwork(). Once the three pointers are known to be valid the outputs are cleared, so a later
// failure leaves a null buffer and zero sizes.
bool GpodMediaItem::artwork(unsigned char** data, int* width, int* height)
{
    if (!data || !width || !height)
        return false;
    *data = nullptr;
    *width = *height = 0;
    QMutexLocker l(m_context->mutex());
    if (!itdb_track_has_thumbnails(m_track))
        return false;
    // Asking for -1 by -1 gets the thumbnail in its own size. The pixbuf is a new reference,
    // released at the end.
    auto* pixbuf = static_cast<GdkPixbuf*>(itdb_track_get_thumbnail(m_track, -1, -1));
    if (!pixbuf)
        return false;
    // Media type code 8 gets four bytes a pixel in B, G, R, 0xff order; the other codes get three
    // in R, G, B order. Callers must know the type to read the buffer correctly.
    const bool four = mediaTypeCode(m_track->mediatype) == 8;
    const int w = gdk_pixbuf_get_width(pixbuf);
    const int h = gdk_pixbuf_get_height(pixbuf);
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    const int inChannels = gdk_pixbuf_get_n_channels(pixbuf);
    const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);
    const int outChannels = four ? 4 : 3;
    auto* out = static_cast<unsigned char*>(std::malloc(size_t(w) * size_t(h) * size_t(outChannels)));
    if (out && w > 0 && h > 0 && inChannels >= 3) {
        for (int y = 0; y < h; ++y) {
            // Source rows may be padded, so they are stepped by the stride, while output rows are
            // not. A picture 3 pixels wide takes 9 output bytes a row at three channels, though
            // its source rows may be 12 bytes apart.
            const guchar* src = pixels + size_t(y) * size_t(stride);
            unsigned char* dst = out + size_t(y) * size_t(w) * size_t(outChannels);
            // Stepping by the source's own channel count skips an alpha byte, so transparency is
            // dropped.
            for (int x = 0; x < w; ++x, src += inChannels) {
                if (four) {
                    // QImage::Format_RGB32 in memory on little-endian: B, G, R, 0xff.
                    *dst++ = src[2];
                    *dst++ = src[1];
                    *dst++ = src[0];
                    *dst++ = 0xff;
                } else {
                    *dst++ = src[0];
                    *dst++ = src[1];
                    *dst++ = src[2];
                }
            }
        }
        *data = out;
        *width = w;
        *height = h;
    } else {
        // Also reached with a null buffer, which free() accepts.
        std::free(out);
    }
    g_object_unref(pixbuf);
    return *data != nullptr;
}

// Must match the malloc in artwork(); a buffer from new[] or glib does not belong here.
void GpodMediaItem::freeArtwork(unsigned char* data)
{
    std::free(data);
}

// Like the other text setters, this changes only the track in memory; commitItem() then stamps and
// reports the change.
bool GpodMediaItem::setTitle(const char* v)
{
    return setText(&Itdb_Track::title, v);
}
bool GpodMediaItem::setAlbum(const char* v)
{
    return setText(&Itdb_Track::album, v);
}
bool GpodMediaItem::setArtist(const char* v)
{
    return setText(&Itdb_Track::artist, v);
}
bool GpodMediaItem::setAlbumArtist(const char* v)
{
    return setText(&Itdb_Track::albumartist, v);
}
bool GpodMediaItem::setGenre(const char* v)
{
    return setText(&Itdb_Track::genre, v);
}
bool GpodMediaItem::setGrouping(const char* v)
{
    return setText(&Itdb_Track::grouping, v);
}
bool GpodMediaItem::setComposer(const char* v)
{
    return setText(&Itdb_Track::composer, v);
}
bool GpodMediaItem::setComments(const char* v)
{
    return setText(&Itdb_Track::comment, v);
}
bool GpodMediaItem::setSortName(const char* v)
{
    return setText(&Itdb_Track::sort_title, v);
}
bool GpodMediaItem::setSortArtist(const char* v)
{
    return setText(&Itdb_Track::sort_artist, v);
}
bool GpodMediaItem::setSortAlbum(const char* v)
{
    return setText(&Itdb_Track::sort_album, v);
}
bool GpodMediaItem::setSortAlbumArtist(const char* v)
{
    return setText(&Itdb_Track::sort_albumartist, v);
}
bool GpodMediaItem::setSortComposer(const char* v)
{
    return setText(&Itdb_Track::sort_composer, v);
}

// Unlike the other setters this writes to the media file at once, without waiting for
// commitItem(). Null or "" stores empty lyrics and clears the flag.
bool GpodMediaItem::setLyrics(const char* v)
{
    // Lyrics are the file's: written into its tags, flagged in the database.
    const QString path = resolvedPath();
    if (path.isEmpty())
        return false;
    ID3Handle handle = loadID3Info(path.toUtf8().constData());
    if (!handle)
        return false;
    const bool ok = setlyrics(handle, v ? v : "") && saveID3Info(handle);
    freeID3Info(handle);
    QMutexLocker l(m_context->mutex());
    const guint8 flag = (v && *v) ? 1 : 0;
    // The flag follows the file: it changes only once the tags were saved, so a failed save leaves
    // database and file in agreement. Replacing one lyric with another keeps the flag at 1 and
    // does not mark the track changed.
    if (ok && m_track->lyrics_flag != flag) {
        m_track->lyrics_flag = flag;
        m_changed = true;
    }
    return ok;
}

bool GpodMediaItem::setYear(int v)
{
    return setNumber(&Itdb_Track::year, v);
}
bool GpodMediaItem::setTrackNumber(int v)
{
    return setNumber(&Itdb_Track::track_nr, v);
}
bool GpodMediaItem::setTrackCount(int v)
{
    return setNumber(&Itdb_Track::tracks, v);
}
bool GpodMediaItem::setDiscNumber(int v)
{
    return setNumber(&Itdb_Track::cd_nr, v);
}
bool GpodMediaItem::setDiscCount(int v)
{
    return setNumber(&Itdb_Track::cds, v);
}

bool GpodMediaItem::setBpm(int v)
{
    QMutexLocker l(m_context->mutex());
    // The field has 16 bits, so the value is limited before the cast: 40000 is stored as 32767 and
    // -1 as 0, where a bare cast would wrap.
    const gint16 value = gint16(qBound(0, v, 32767));
    if (m_track->BPM != value) {
        m_track->BPM = value;
        m_changed = true;
    }
    return true;
}

bool GpodMediaItem::setCompilation(bool v)
{
    QMutexLocker l(m_context->mutex());
    // Compared as true or false, so any nonzero stored value already counts as set and is left as
    // it is.
    if (bool(m_track->compilation) != v) {
        m_track->compilation = v ? 1 : 0;
        m_changed = true;
    }
    return true;
}

// The path is checked before the track is touched, so a missing file leaves the present artwork in
// place.
bool GpodMediaItem::setArtwork(const char* utf8Path)
{
    if (!utf8Path || !QFileInfo(QString::fromUtf8(utf8Path)).isFile())
        return false;
    QMutexLocker l(m_context->mutex());
    if (!itdb_track_set_thumbnails(m_track, utf8Path))
        return false;
    m_changed = true;
    return true;
}

// Having no artwork is a success too, but only a real removal marks the track changed.
bool GpodMediaItem::removeArtwork()
{
    QMutexLocker l(m_context->mutex());
    if (itdb_track_has_thumbnails(m_track)) {
        itdb_track_remove_thumbnails(m_track);
        m_changed = true;
    }
    return true;
}

// Returns 1 if the track had changes and 0 if not. A changed track gets a new modification time
// and the context is told that tracks changed. m_changed stays set, so another call before
// endChanges() stamps and reports the track again.
int GpodMediaItem::commitItem()
{
    QMutexLocker l(m_context->mutex());
    if (!m_changed)
        return 0;
    m_track->time_modified = time_t(QDateTime::currentSecsSinceEpoch());
    m_context->markTracksChanged();
    return 1;
}

int GpodMediaItem::commitChanges()
{
    return commitItem();
}

// Ends the round that the setters began. It must come after commitItem(): clearing the mark first
// would make that return 0 and leave the edit without a new time or a notice to the context.
void GpodMediaItem::endChanges()
{
    QMutexLocker l(m_context->mutex());
    m_changed = false;
}
