/*
 * Supplies the defaults of a track, so that a subclass overrides only what its kind really has:
 * texts are empty, the track is no media track and a new title is refused. The size and duration
 * texts pass the track's own values to static formatters. A track can also travel through a
 * QVariant as its bare address.
 */
#include "abstracttrack.h"

#include <QTime>

namespace {

const QString& emptyText()
{
    // The getters return references, so the empty string must outlive the call.
    static const QString empty;
    return empty;
}

}  // namespace

AbstractTrack::AbstractTrack(AbstractPlaylist* playlist, QObject* parent)
    : QObject(parent)
    , m_playlist(playlist)
    , m_checkState(2)
{
}

AbstractTrack::~AbstractTrack() = default;

AbstractPlaylist* AbstractTrack::playlist() const
{
    return m_playlist;
}

int AbstractTrack::checkState() const
{
    return m_checkState;
}

void AbstractTrack::setCheckState(int state)
{
    m_checkState = state;
}

int AbstractTrack::mediaType() const
{
    return 0;
}

bool AbstractTrack::isMediaTrack() const
{
    return false;
}

const QString& AbstractTrack::artist() const
{
    return emptyText();
}

const QString& AbstractTrack::album() const
{
    return emptyText();
}

const QString& AbstractTrack::genre() const
{
    return emptyText();
}

QString AbstractTrack::sizeText() const
{
    return formatSize(size());
}

QString AbstractTrack::durationText() const
{
    return formatDuration(duration());
}

QString AbstractTrack::typeIcon() const
{
    return QString();
}

bool AbstractTrack::setTitle(const QString& title)
{
    Q_UNUSED(title);
    return false;
}

void AbstractTrack::reloadInfo()
{
}

QString AbstractTrack::formatSize(qint64 bytes)
{
    return QString::number(double(bytes) / 1048576.0, 'f', 2) + QLatin1Char('M');
}

QString AbstractTrack::formatDuration(qint64 milliseconds)
{
    if (milliseconds <= 0)
        return QString();
    // A time of day: only the low 32 bits count, and it wraps after a day.
    QTime time = QTime(0, 0).addMSecs(int(quint32(milliseconds)));
    // Rounds to the nearest second: 1500 ms becomes 00:00:02.
    if (time.msec() >= 500)
        time = time.addSecs(1);
    return time.toString(QStringLiteral("hh:mm:ss"));
}

QVariant AbstractTrack::toObjectValue(const AbstractTrack* track)
{
    return QVariant::fromValue<quint64>(quint64(reinterpret_cast<quintptr>(track)));
}

AbstractTrack* AbstractTrack::fromObjectValue(const QVariant& value)
{
    // Nothing checks the address, so the track must still exist when the pointer is used. An
    // invalid variant reads as 0 and gives null.
    return reinterpret_cast<AbstractTrack*>(quintptr(value.toULongLong()));
}
