// Times opening a large virtual device: libgpod's parse alone against the
// layer's full open (arrival, ready, database load, lists, every item's fields),
// once with databases never proven before and once with them on record; each
// ratio is taken run by run, against the parse of the same run.

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gpod/itdb.h>

#include <algorithm>
#include <cstdio>

#include "benchdevice.h"
#include "benchmedian.h"
#include "childrun.h"
#include "layeropen.h"
#include "residentsize.h"

namespace {

// libgpod alone: the lower bound for any open of the same folder.
bool parseOnce(const QString& folder, double* ms, qint64* rssDelta)
{
    const qint64 before = residentBytes();
    QElapsedTimer timer;
    timer.start();
    GError* error = nullptr;
    Itdb_iTunesDB* db = itdb_parse(QFile::encodeName(folder).constData(), &error);
    *ms = timer.nsecsElapsed() / 1e6;
    *rssDelta = residentBytes() - before;
    if (!db) {
        std::fprintf(stderr, "itdb_parse failed: %s\n", error ? error->message : "unknown error");
        g_clear_error(&error);
        return false;
    }
    itdb_free(db);
    return true;
}

// Each measurement runs in a fresh process, so neither side profits from
// memory or caches the other warmed, and the resident-size delta is its own.
int runChild(const QString& kind, const QString& folder)
{
    if (kind == QLatin1String("parse")) {
        double ms = 0;
        qint64 rss = 0;
        if (!parseOnce(folder, &ms, &rss))
            return 1;
        std::printf("RESULT %f %lld\n", ms, static_cast<long long>(rss));
        return 0;
    }
    LayerOpen open(folder);
    LayerOpen::Times times;
    QString error;
    if (!open.run(120000, &times, &error)) {
        std::fprintf(stderr, "layer open failed: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("RESULT %f %f %f %f %lld %d %d\n", times.totalMs, times.readyMs, times.loadMs, times.walkMs,
                static_cast<long long>(times.rssDelta), times.playlists, times.items);
    return 0;
}

bool runMeasured(const QString& kind, const QString& folder, const QString& cacheFolder, QList<double>* fields)
{
    return runBenchChild({QStringLiteral("--child"), kind, QStringLiteral("--folder"), folder}, cacheFolder, fields);
}

bool holdsRecord(const QString& cacheFolder)
{
    QDirIterator it(cacheFolder, {QStringLiteral("proven-databases")}, QDir::Files, QDirIterator::Subdirectories);
    return it.hasNext();
}

struct LayerRuns
{
    QVector<double> total, ready, load, walk, ratio;
    qint64 rss = 0;
    int listed = 0;
    int items = 0;

    // A run of the layer, with the parse that ran beside it.
    void add(const QList<double>& layer, double parseMs)
    {
        total << layer.at(0);
        ratio << layer.at(0) / parseMs;
        ready << layer.at(1);
        load << layer.at(2);
        walk << layer.at(3);
        rss = std::max(rss, qint64(layer.at(4)));
        listed = int(layer.at(5));
        items = int(layer.at(6));
    }
};

void printLayer(const char* label, const LayerRuns& runs, int tracks)
{
    // The ratio is taken run by run, against the parse of the same run: the load of the machine changes
    // between runs far more than within one.
    std::printf("  %s %9.1f ms   RSS %7.0f bytes/track   ratio to (a) run by run %.2f (%.2f-%.2f)\n", label,
                median(runs.total), double(runs.rss) / tracks, median(runs.ratio),
                *std::min_element(runs.ratio.begin(), runs.ratio.end()),
                *std::max_element(runs.ratio.begin(), runs.ratio.end()));
    std::printf("        ready event %.1f ms, loadDatabase %.1f ms, walk %.1f ms (%d lists, %d items)\n",
                median(runs.ready), median(runs.load), median(runs.walk), runs.listed, runs.items);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Times opening a large virtual device."));
    parser.addHelpOption();
    const QCommandLineOption tracksOption(QStringLiteral("tracks"), QStringLiteral("Tracks on the device."),
                                          QStringLiteral("N"), QStringLiteral("20000"));
    const QCommandLineOption playlistsOption(QStringLiteral("playlists"), QStringLiteral("User playlists."),
                                             QStringLiteral("N"), QStringLiteral("50"));
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Timed runs of each kind."),
                                        QStringLiteral("N"), QStringLiteral("5"));
    const QCommandLineOption folderOption(QStringLiteral("folder"), QStringLiteral("Device folder (kept for reuse)."),
                                          QStringLiteral("DIR"));
    const QCommandLineOption childOption(QStringLiteral("child"), QStringLiteral("Internal: one measured run."),
                                         QStringLiteral("parse|layer"));
    parser.addOptions({tracksOption, playlistsOption, runsOption, folderOption, childOption});
    parser.process(app);
    if (parser.isSet(childOption))
        return runChild(parser.value(childOption), parser.value(folderOption));
    const int tracks = std::max(1, parser.value(tracksOption).toInt());
    const int playlists = std::max(0, parser.value(playlistsOption).toInt());
    const int runs = std::max(1, parser.value(runsOption).toInt());
    const QString folder = parser.isSet(folderOption)
        ? QDir(parser.value(folderOption)).absolutePath()
        : QDir::temp().filePath(QStringLiteral("harborline-bench-device-%1-%2").arg(tracks).arg(playlists));

    QElapsedTimer timer;
    timer.start();
    BenchDevice device(folder, tracks, playlists);
    QString error;
    if (!device.prepare(&error)) {
        std::fprintf(stderr, "cannot prepare the device: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("device %s: %d tracks, %d playlists (ready in %.1f s)\n", qPrintable(folder), tracks, playlists,
                timer.elapsed() / 1000.0);

    // Each run: the parse alone, a first open with an empty record (it probes and records), and a
    // repeat open in a fresh process with the record the first one left.
    QVector<double> parseTimes;
    qint64 parseRss = 0;
    LayerRuns first, repeat;
    for (int i = 0; i < runs; ++i) {
        QTemporaryDir cache;
        QList<double> parse, layer;
        if (!cache.isValid() || !runMeasured(QStringLiteral("parse"), folder, cache.path(), &parse) || parse.size() < 2)
            return 1;
        parseTimes << parse.at(0);
        parseRss = std::max(parseRss, qint64(parse.at(1)));
        if (!runMeasured(QStringLiteral("layer"), folder, cache.path(), &layer) || layer.size() < 7)
            return 1;
        first.add(layer, parse.at(0));
        if (!holdsRecord(cache.path())) {
            std::fprintf(stderr, "the first open left no record of proven databases\n");
            return 1;
        }
        if (!runMeasured(QStringLiteral("layer"), folder, cache.path(), &layer) || layer.size() < 7)
            return 1;
        repeat.add(layer, parse.at(0));
    }
    const double parseMs = median(parseTimes);
    std::printf("medians over %d runs, each in a fresh process\n", runs);
    std::printf("  (a) itdb_parse alone                 %9.1f ms   RSS %7.0f bytes/track\n", parseMs,
                double(parseRss) / tracks);
    printLayer("(b) first open (record empty)  ", first, tracks);
    printLayer("(c) repeat open (record filled)", repeat, tracks);
    std::printf("  target: (c)/(a) <= 1.3\n");
    return 0;
}
