/*
 * Keeps the values of one generated song from construction on and hands them out through the
 * overrides of AbstractTrack, with track kind and media type as constants.
 */
#include "benchtrack.h"

// The playlist goes to the base class only; the other arguments are copied into members.
BenchTrack::BenchTrack(AbstractPlaylist* playlist, qint64 id, const QString& title, const QString& artist,
                       const QString& album, const QString& genre, qint64 size, qint64 duration)
    : AbstractTrack(playlist)
    , m_id(id)
    , m_title(title)
    , m_artist(artist)
    , m_album(album)
    , m_genre(genre)
    , m_size(size)
    , m_duration(duration)
{
}

qint64 BenchTrack::id() const
{
    return m_id;
}
// Refers to the member itself, so the reference must not outlive the track.
const QString& BenchTrack::title() const
{
    return m_title;
}
int BenchTrack::trackKind() const
{
    return 1;
}
qint64 BenchTrack::size() const
{
    return m_size;
}
qint64 BenchTrack::duration() const
{
    return m_duration;
}
int BenchTrack::mediaType() const
{
    return 1;
}
bool BenchTrack::isMediaTrack() const
{
    return true;
}
const QString& BenchTrack::artist() const
{
    return m_artist;
}
const QString& BenchTrack::album() const
{
    return m_album;
}
const QString& BenchTrack::genre() const
{
    return m_genre;
}
