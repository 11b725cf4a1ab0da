/*
 * Generates a made-up song library of a given size and fills a playlist with it. loadTracks draws
 * from one generator with a fixed seed, takes titles from a small word list through phrase, and
 * appends a BenchTrack for each song to the list of the base class. Playlist type and id are
 * constants.
 */
#include "benchplaylist.h"

#include <QRandomGenerator>
#include <QStringList>

#include "benchtrack.h"

namespace {

const QStringList& words()
{
    static const QStringList list = {"love", "night",  "river",  "blue",     "fire",   "heart",   "road",   "summer",
                                     "rain", "light",  "dream",  "gold",     "shadow", "morning", "city",   "ocean",
                                     "star", "wild",   "silver", "home",     "dance",  "stone",   "winter", "echo",
                                     "sky",  "garden", "train",  "mountain", "moon",   "song"};
    return list;
}

// Words are drawn with replacement, so one may occur twice in a phrase. Each is capitalised in a
// copy, which leaves the shared list unchanged.
QString phrase(QRandomGenerator& random, int count)
{
    QStringList parts;
    for (int i = 0; i < count; ++i) {
        QString word = words().at(random.bounded(int(words().size())));
        word[0] = word[0].toUpper();
        parts << word;
    }
    return parts.join(QLatin1Char(' '));
}

}  // namespace

BenchPlaylist::BenchPlaylist(int trackCount)
    : AbstractPlaylist(nullptr, nullptr)
    , m_trackCount(trackCount)
{
}

int BenchPlaylist::type() const
{
    return 2;  // the All list of a device
}

qint64 BenchPlaylist::id() const
{
    return 0;
}

bool BenchPlaylist::addTracksToPlaylists(const QList<AbstractTrack*>& tracks, const QList<AbstractPlaylist*>& targets)
{
    Q_UNUSED(tracks);
    Q_UNUSED(targets);
    return false;  // no library to add to
}

void BenchPlaylist::loadTracks()
{
    // The same library on every load.
    QRandomGenerator random(20000);
    const int genres = 40;
    // At least one of each: with 4 tracks both divisions give 0, and the modulo by artists below
    // would divide by zero.
    const int artists = qMax(1, m_trackCount / 10);
    const int albums = qMax(1, m_trackCount / 5);
    for (int i = 0; i < m_trackCount; ++i) {
        const int album = random.bounded(albums);
        // The album fixes the artist and the artist the genre: with 1000 tracks, album 142 of 200
        // belongs to artist 42 of 100, in genre 2.
        const int artist = album % artists;
        const QString title = phrase(random, 1 + random.bounded(3));
        m_tracks.append(new BenchTrack(this, i + 1, title, QStringLiteral("Artist %1").arg(artist),
                                       QStringLiteral("Album %1").arg(album),
                                       QStringLiteral("Genre %1").arg(artist % genres),
                                       500000 + random.bounded(12000000), 60000 + random.bounded(540000)));
    }
}
