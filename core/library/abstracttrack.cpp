#include "core/library/abstracttrack.h"

#include <QHash>

#include <atomic>

#include "core/services/sharedhelpers.h"

namespace {

std::atomic<quint64> factsGenerationNow {1};

const QString& emptyText()
{
    static const QString empty;
    return empty;
}

// The texts this thread made, by the rounded value they show: a list of
// thousands of tracks has a few hundred distinct sizes and durations, whose
// tracks then share one string each.
class ShownTexts
{
public:
    const QString* find(qint64 value) const
    {
        const auto found = m_texts.constFind(value);
        return found == m_texts.constEnd() ? nullptr : &found.value();
    }
    QString keep(qint64 value, QString text)
    {
        if (m_texts.size() >= Limit)
            m_texts.clear();
        m_texts.insert(value, text);
        return text;
    }

private:
    static constexpr qsizetype Limit = 4096;
    QHash<qint64, QString> m_texts;
};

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
    if (state != m_checkState)
        factsChanged();
    m_checkState = state;
}

quint64 AbstractTrack::factsGeneration()
{
    return factsGenerationNow.load(std::memory_order_relaxed);
}

void AbstractTrack::factsChanged()
{
    factsGenerationNow.fetch_add(1, std::memory_order_relaxed);
}

int AbstractTrack::mediaType() const
{
    return 0;
}

TrackSelectMsgData* AbstractTrack::previewData()
{
    return nullptr;
}

QString AbstractTrack::exportName() const
{
    return QString();
}

QString AbstractTrack::sourcePath() const
{
    return QString();
}

tasklist_st* AbstractTrack::buildExportTask(tasklist_st** place, const QString& target, bool toiTunes)
{
    Q_UNUSED(place);
    Q_UNUSED(target);
    Q_UNUSED(toiTunes);
    return nullptr;
}

tasklist_st* AbstractTrack::buildDeleteTask(tasklist_st** head)
{
    Q_UNUSED(head);
    return nullptr;
}

tasklist_st* AbstractTrack::appendTaskNode(tasklist_st** head)
{
    return ::appendTaskNode(head);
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
    // The mebibytes are bytes / 2^20 exactly, so their hundredths round in
    // whole numbers, halves up as the number conversion does: a list
    // formats thousands of these.
    constexpr qint64 Limit = qint64(1) << 44;
    if (bytes < 0 || bytes >= Limit)
        return QString::number(double(bytes) / 1048576.0, 'f', 2) + QLatin1Char('M');
    const qint64 scaled = bytes * 100;
    qint64 hundredths = scaled >> 20;
    if ((scaled & 0xfffff) >= 0x80000)
        ++hundredths;
    thread_local ShownTexts shown;
    if (const QString* known = shown.find(hundredths))
        return *known;
    // Written back to front into one buffer: one allocation for the text.
    QChar text[24];
    int at = 24;
    text[--at] = QLatin1Char('M');
    text[--at] = QChar(u'0' + int(hundredths % 10));
    text[--at] = QChar(u'0' + int(hundredths / 10 % 10));
    text[--at] = QLatin1Char('.');
    qint64 whole = hundredths / 100;
    do {
        text[--at] = QChar(u'0' + int(whole % 10));
        whole /= 10;
    } while (whole > 0);
    return shown.keep(hundredths, QString(text + at, 24 - at));
}

QString AbstractTrack::formatDuration(qint64 milliseconds)
{
    if (milliseconds <= 0)
        return QString();
    // A time of day: only the low 32 bits count, as a signed number, and it
    // wraps after a day. Written out by hand: a list formats thousands of these.
    constexpr qint64 Day = 86400000;
    qint64 ms = int(quint32(milliseconds));
    ms = (ms % Day + Day) % Day;
    qint64 seconds = ms / 1000;
    if (ms % 1000 >= 500)
        seconds = (seconds + 1) % 86400;
    thread_local ShownTexts shown;
    if (const QString* known = shown.find(seconds))
        return *known;
    const int parts[3] = {int(seconds / 3600), int(seconds / 60 % 60), int(seconds % 60)};
    QChar text[8];
    for (int i = 0; i < 3; ++i) {
        text[i * 3] = QChar(u'0' + parts[i] / 10);
        text[i * 3 + 1] = QChar(u'0' + parts[i] % 10);
        if (i < 2)
            text[i * 3 + 2] = QChar(u':');
    }
    return shown.keep(seconds, QString(text, 8));
}

QVariant AbstractTrack::toObjectValue(const AbstractTrack* track)
{
    return QVariant::fromValue<quint64>(quint64(reinterpret_cast<quintptr>(track)));
}

AbstractTrack* AbstractTrack::fromObjectValue(const QVariant& value)
{
    return reinterpret_cast<AbstractTrack*>(quintptr(value.toULongLong()));
}
