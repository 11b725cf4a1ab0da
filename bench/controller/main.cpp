// Times a large device in the main window: from the layer's ready event to the
// device's tree and its All list painted in the track view, against the
// layer's own open of the same folder, and the peak memory of both against
// libgpod's parse alone. Each side of a run is a fresh process; the ratios
// are taken run by run. The parse runs in bench_device_parse, which maps
// nothing but libgpod and GLib, so that its peak is the parse's own and not
// that of Qt and the application as well.

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "benchdevice.h"
#include "benchmedian.h"
#include "benchwindow.h"
#include "childrun.h"
#include "layeropen.h"
#include "residentsize.h"

#include "tracks/model/mediatrackmodel.h"
#include "tracks/trackmetatableview.h"

namespace {

double peakMiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

const int SortedColumns[] = {MediaTrackModel::TitleColumn, MediaTrackModel::ArtistColumn, MediaTrackModel::SizeColumn,
                             MediaTrackModel::DurationColumn};
const char* const SortedNames[] = {"title", "artist", "size", "duration"};

int layerChild(const QString& folder)
{
    LayerOpen open(folder);
    LayerOpen::Times times;
    QString error;
    if (!open.run(120000, &times, &error)) {
        std::fprintf(stderr, "layer open failed: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("RESULT %f\n", times.totalMs);
    return 0;
}

// The clock runs from the device's arrival on the layer's thread until the
// tree and the All list of the main window's track view have been painted.
int readyChild(const QString& folder, int tracks, const QString& settingsFile)
{
    BenchWindow window(folder, settingsFile);
    const double beforeMiB = residentBytes() / 1048576.0;
    double readyMs = 0;
    QString error;
    if (!window.open(120000, &readyMs, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const double peak = peakMiB();
    trackmetatableview* table = window.table();
    const int rows = table->model()->rowCount();
    if (rows != tracks) {
        std::fprintf(stderr, "the shown table holds %d rows, not %d\n", rows, tracks);
        return 1;
    }
    QVector<double> sorts;
    for (int column : SortedColumns) {
        QElapsedTimer clock;
        clock.start();
        table->sortByColumn(column);
        table->viewport()->repaint();
        sorts.append(clock.nsecsElapsed() / 1e6);
    }
    std::printf("RESULT %f %f %f", readyMs, peak, beforeMiB);
    for (double ms : sorts)
        std::printf(" %f", ms);
    std::printf("\n");
    std::fflush(stdout);
    // The process ends here: its teardown is no part of any figure.
    std::_Exit(0);
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption tracksOption("tracks", "tracks on the device", "N", "20000");
    QCommandLineOption runsOption("runs", "timed runs", "N", "5");
    QCommandLineOption folderOption("folder", "device folder (kept between runs)", "DIR",
                                    QDir::temp().filePath("harborline-bench-ready"));
    QCommandLineOption childOption("child", "one measurement in this process (layer, ready)", "KIND");
    QCommandLineOption settingsOption("settings", "settings file of a ready run", "FILE");
    parser.addOptions({tracksOption, runsOption, folderOption, childOption, settingsOption});
    parser.process(app);
    const int tracks = parser.value(tracksOption).toInt();
    const int runs = std::max(1, parser.value(runsOption).toInt());

    const QString child = parser.value(childOption);
    if (child == QLatin1String("layer"))
        return layerChild(parser.value(folderOption));
    if (child == QLatin1String("ready"))
        return readyChild(parser.value(folderOption), tracks, parser.value(settingsOption));

    BenchDevice device(parser.value(folderOption), tracks, 20);
    QString error;
    if (!device.prepare(&error)) {
        std::fprintf(stderr, "cannot prepare the device: %s\n", qPrintable(error));
        return 1;
    }
    QTemporaryDir scratch;
    const QString cache = scratch.filePath(QStringLiteral("cache"));
    const QString settings = scratch.filePath(QStringLiteral("settings.ini"));
    const QStringList folderArgs {QStringLiteral("--folder"), device.folder(), QStringLiteral("--tracks"),
                                  QString::number(tracks)};
    const QStringList layerArgs = QStringList {QStringLiteral("--child"), QStringLiteral("layer")} + folderArgs;
    const QString parseProgram =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("bench_device_parse"));
    const QStringList readyArgs =
        QStringList {QStringLiteral("--child"), QStringLiteral("ready"), QStringLiteral("--settings"), settings}
        + folderArgs;

    // One open leaves the layer's record of the database, so every timed run
    // is a repeat open on both sides.
    QList<double> fields;
    if (!runBenchChild(layerArgs, cache, &fields))
        return 1;

    QVector<double> layer, ready, ratio, parsePeak, readyPeak, readyBefore, parseBefore, memoryRatio;
    QVector<double> readyGrowth, parseGrowth;
    QVector<QVector<double>> sorts(int(std::size(SortedColumns)));
    for (int i = 0; i < runs; ++i) {
        if (!runBenchChild(layerArgs, cache, &fields))
            return 1;
        const double layerMs = fields.at(0);
        if (!runBenchProgram(parseProgram, {device.folder()}, cache, &fields))
            return 1;
        parsePeak << fields.at(1);
        parseBefore << fields.at(2);
        if (!runBenchChild(readyArgs, cache, &fields))
            return 1;
        layer << layerMs;
        ready << fields.at(0);
        readyPeak << fields.at(1);
        readyBefore << fields.at(2);
        for (int c = 0; c < sorts.size(); ++c)
            sorts[c] << fields.at(3 + c);
        ratio << fields.at(0) / layerMs;
        memoryRatio << readyPeak.last() / parsePeak.last();
        readyGrowth << readyPeak.last() - readyBefore.last();
        parseGrowth << parsePeak.last() - parseBefore.last();
    }
    std::printf("device %s: %d tracks; medians over %d runs, each side in a fresh process\n",
                qPrintable(device.folder()), tracks, runs);
    std::printf("  layer open, lists, items                      %9.1f ms\n", median(layer));
    std::printf("  ready event to tree and All list painted      %9.1f ms\n", median(ready));
    std::printf("  ratio run by run: median %.2f, worst %.2f  (goal <= 1.5)\n", median(ratio),
                *std::max_element(ratio.begin(), ratio.end()));
    std::printf("  peak memory: main window with the device      %9.1f MiB (%.1f before the device)\n",
                median(readyPeak), median(readyBefore));
    std::printf("  peak memory: itdb_parse alone                 %9.1f MiB (%.1f before the parse)\n",
                median(parsePeak), median(parseBefore));
    // The window's peak holds Qt and the application besides the device, the parse's only libgpod's: the
    // growth per track says what each side's data costs.
    std::printf("  ratio run by run: median %.2f  (goal <= 1.5); growth per track %.2f KB against %.2f KB\n",
                median(memoryRatio), median(readyGrowth) * 1048.576 / tracks, median(parseGrowth) * 1048.576 / tracks);
    for (int c = 0; c < sorts.size(); ++c)
        std::printf("  track table: sort by %-13s             %9.1f ms\n", SortedNames[c], median(sorts.at(c)));
    return 0;
}
