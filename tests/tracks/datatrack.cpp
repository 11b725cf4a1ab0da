/*
 * Provides tracks that live in memory only. DataTrack answers from m_fields, while source plays
 * the part of the file's tags; reloadInfo() copies source over m_fields, so a change to source
 * shows only after a reload. PictureTrack has a title made from its id and otherwise fixed values.
 */
#include "datatrack.h"

DataTrack::DataTrack(AbstractPlaylist* playlist, qint64 id, const TrackFields& fields)
    : AbstractTrack(playlist)
    , source(fields)
    , m_id(id)
    , m_fields(fields)
{
}

qint64 DataTrack::id() const
{
    return m_id;
}
const QString& DataTrack::title() const
{
    return m_fields.title;
}
int DataTrack::trackKind() const
{
    return 1;
}
qint64 DataTrack::size() const
{
    return m_fields.size;
}
qint64 DataTrack::duration() const
{
    return m_fields.duration;
}
int DataTrack::mediaType() const
{
    return 1;
}
bool DataTrack::isMediaTrack() const
{
    return true;
}
const QString& DataTrack::artist() const
{
    return m_fields.artist;
}
const QString& DataTrack::album() const
{
    return m_fields.album;
}
const QString& DataTrack::genre() const
{
    return m_fields.genre;
}

QString DataTrack::typeIcon() const
{
    return QStringLiteral(":/no/such/icon.png");
}

bool DataTrack::setTitle(const QString& title)
{
    // Counted before the check, so refused renames count as well.
    ++renameCalls;
    if (refuseRename || title.isEmpty())
        return false;
    m_fields.title = title;
    // Kept in step with m_fields, or the next reloadInfo() would bring the old title back.
    source.title = title;
    return true;
}

void DataTrack::reloadInfo()
{
    m_fields = source;
}

// Id 5 gives the title IMG_5.
PictureTrack::PictureTrack(AbstractPlaylist* playlist, qint64 id)
    : AbstractTrack(playlist)
    , m_id(id)
    , m_title(QStringLiteral("IMG_%1").arg(id))
{
}

qint64 PictureTrack::id() const
{
    return m_id;
}
const QString& PictureTrack::title() const
{
    return m_title;
}
int PictureTrack::trackKind() const
{
    return 3;
}
qint64 PictureTrack::size() const
{
    return 1000;
}
qint64 PictureTrack::duration() const
{
    return 0;
}
