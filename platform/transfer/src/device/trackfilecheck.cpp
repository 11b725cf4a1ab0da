#include "trackfilecheck.h"

#include <QSet>
#include <QVector>

#include <vector>

#include "devicepaths.h"
#include "fanout.h"
#include "musiccatalogue.h"
#include "runonthreads.h"

namespace {

// Matching a track's file takes about a microsecond: parts smaller than this cost more to start than they save.
constexpr size_t tracksPerMatchPart = 2500;

struct TrackMatch
{
    QVector<int> named;        // catalogue files some track names
    QSet<QString> namedOther;  // keys of tracks whose file is outside the Music folders or a link
    bool sound = true;         // false when a track's file is missing
};

TrackMatch matchTracks(const QString& root, const MusicCatalogue& catalogue, Itdb_Track* const* begin,
                       Itdb_Track* const* end)
{
    TrackMatch match;
    match.named.reserve(int(end - begin));
    for (Itdb_Track* const* t = begin; t != end; ++t) {
        const QString ipodPath = QString::fromUtf8((*t)->ipod_path ? (*t)->ipod_path : "");
        const QString key = MusicCatalogue::keyOf(ipodPath);
        const int index = key.isEmpty() ? -1 : catalogue.fileIndex(key);
        if (index >= 0) {
            match.named.append(index);
            continue;
        }
        // Links and paths outside the Music folders take the careful way.
        const QString path = DevicePaths::resolveIpodPath(root, ipodPath);
        if (path.isEmpty()) {
            match.sound = false;
            return match;
        }
        match.namedOther.insert(key);
        const int target = catalogue.fileIndex(catalogue.keyOfAbsolute(path));
        if (target >= 0)
            match.named.append(target);
    }
    return match;
}

}  // namespace

bool TrackFileCheck::sound(const QString& root, const MusicCatalogue& catalogue, const Itdb_iTunesDB* db)
{
    std::vector<Itdb_Track*> tracks;
    tracks.reserve(g_list_length(db->tracks));
    for (const GList* l = db->tracks; l; l = l->next) {
        if (l->data)
            tracks.push_back(static_cast<Itdb_Track*>(l->data));
    }
    const size_t parts = fanout::threadsFor(tracks.size() / tracksPerMatchPart);
    std::vector<TrackMatch> matches(parts);
    runInParts(parts, [&](size_t part) {
        const size_t begin = tracks.size() * part / parts;
        const size_t end = tracks.size() * (part + 1) / parts;
        matches[part] = matchTracks(root, catalogue, tracks.data() + begin, tracks.data() + end);
    });

    QVector<bool> named(catalogue.fileCount(), false);
    QSet<QString> namedOther;
    for (const TrackMatch& match : matches) {
        if (!match.sound)
            return false;
        for (int index : match.named)
            named[index] = true;
        namedOther.unite(match.namedOther);
    }
    for (int i = 0; i < named.size(); ++i) {
        // Hidden files (the file system's own, an editor's) are no music.
        const QString key = catalogue.fileKey(i);
        if (!named.at(i) && key.at(key.lastIndexOf(QLatin1Char('/')) + 1) != QLatin1Char('.'))
            return false;
    }
    for (const QString& link : catalogue.links()) {
        if (!namedOther.contains(link))
            return false;
    }
    return true;
}
