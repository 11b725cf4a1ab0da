// Search and load over a large track list. Run by hand:
//   bench_track_search [--tracks N] [--runs N]
// Prints the median and worst time of loading the list into the track model
// and of one search keystroke (the search, then the browser lists reset to
// "All" in turn as the content view does), with a table view attached: narrowing,
// widening and back to all rows, unsorted and sorted by title and by size.

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QTableView>

#include <algorithm>
#include <cstdio>

#include "benchplaylist.h"
#include "browserresets.h"
#include "tracks/model/mediatrackfilteritemmodel.h"
#include "tracks/model/mediatrackmodel.h"

namespace {

struct Figures
{
    double median = 0;
    double worst = 0;
};

Figures figures(QList<double> times)
{
    std::sort(times.begin(), times.end());
    Figures f;
    if (!times.isEmpty()) {
        f.median = times.at(times.size() / 2);
        f.worst = times.last();
    }
    return f;
}

double elapsedMs(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"tracks", "Tracks in the list.", "N", "20000"});
    parser.addOption({"runs", "Repetitions of each measurement.", "N", "7"});
    parser.process(app);
    const int trackCount = qMax(1, parser.value("tracks").toInt());
    const int runs = qMax(1, parser.value("runs").toInt());

    BenchPlaylist playlist(trackCount);
    MediaTrackModel model;
    model.setupHeader();
    followBrowserResets(model);
    QTableView view;
    view.setModel(model.viewModel());
    QObject::connect(view.selectionModel(), &QItemSelectionModel::selectionChanged, &model,
                     &AbstractTrackModel::onSelectionChanged);
    view.resize(1000, 700);
    view.show();

    QList<double> loads;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        model.loadTracks(&playlist);
        loads << elapsedMs(timer);
    }

    // Typing "night" one letter at a time, then deleting it again: each step
    // is one keystroke of the search box. Narrowing steps add a letter,
    // widening steps remove one; the last step empties the box and brings
    // back every row.
    const QString word = QStringLiteral("night");
    struct Pass
    {
        const char* name;
        int column;
        QList<double> narrowing;
        QList<double> widening;
        QList<double> allRows;
    };
    Pass passes[] = {{"unsorted", -1, {}, {}, {}},
                     {"sorted by title", MediaTrackModel::TitleColumn, {}, {}, {}},
                     {"sorted by size", MediaTrackModel::SizeColumn, {}, {}, {}}};
    int shownAtFullWord = 0;
    for (Pass& pass : passes) {
        if (pass.column >= 0)
            view.sortByColumn(pass.column, Qt::AscendingOrder);
        app.processEvents();
        for (int run = 0; run < runs; ++run) {
            for (int length = 1; length <= word.size() * 2; ++length) {
                const int typed = length <= word.size() ? length : word.size() * 2 - length;
                QElapsedTimer timer;
                timer.start();
                model.onSearchValueChanged(FilterAny, word.left(typed));
                app.processEvents();
                const double ms = elapsedMs(timer);
                if (typed == 0)
                    pass.allRows << ms;
                else if (length <= word.size())
                    pass.narrowing << ms;
                else
                    pass.widening << ms;
                if (typed == word.size())
                    shownAtFullWord = model.rowCount();
            }
        }
    }

    const Figures load = figures(loads);
    std::printf("tracks                                  %d\n", trackCount);
    std::printf("rows shown for \"%s\"                    %d\n", qPrintable(word), shownAtFullWord);
    std::printf("load (loadTracks)                       median %8.2f ms   worst %8.2f ms\n", load.median, load.worst);
    for (const Pass& pass : passes) {
        const Figures narrowing = figures(pass.narrowing);
        const Figures widening = figures(pass.widening);
        const Figures allRows = figures(pass.allRows);
        const Figures every = figures(pass.narrowing + pass.widening + pass.allRows);
        std::printf("keystroke, %-16s narrowing     median %8.2f ms   worst %8.2f ms\n", pass.name, narrowing.median,
                    narrowing.worst);
        std::printf("keystroke, %-16s widening      median %8.2f ms   worst %8.2f ms\n", pass.name, widening.median,
                    widening.worst);
        std::printf("keystroke, %-16s to all rows   median %8.2f ms   worst %8.2f ms\n", pass.name, allRows.median,
                    allRows.worst);
        std::printf("keystroke, %-16s every one     median %8.2f ms   worst %8.2f ms\n", pass.name, every.median,
                    every.worst);
    }
    return 0;
}
