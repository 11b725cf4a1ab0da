// Search and load over a large track list. Run by hand:
//   bench_track_search [--tracks N] [--runs N]
// Prints the median and worst time of loading the list into the track model
// and of one search keystroke (the search, then the browser lists reset to
// "All" in turn as the content view does), with a table view attached.

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QTableView>

#include <algorithm>
#include <cstdio>

#include "benchplaylist.h"
#include "mediatrackfilteritemmodel.h"
#include "mediatrackmodel.h"

namespace {

struct Figures {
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

void followBrowserResets(MediaTrackModel& model)
{
    QObject::connect(&model, &MediaTrackModel::genreFilterModelUpdated, &model, [&model] {
        model.onGenreItemSelected(model.genreListModel()->index(0, 0), QModelIndex());
    });
    QObject::connect(&model, &MediaTrackModel::artistFilterModelUpdated, &model, [&model] {
        model.onArtistItemSelected(model.artistListModel()->index(0, 0), QModelIndex());
    });
    QObject::connect(&model, &MediaTrackModel::albumFilterModelUpdated, &model, [&model] {
        model.onAlbumItemSelected(model.albumListModel()->index(0, 0), QModelIndex());
    });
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
    // is one keystroke of the search box.
    const QString word = QStringLiteral("night");
    QList<double> keystrokes;
    QList<double> sortedKeystrokes;
    int shownAtFullWord = 0;
    for (int pass = 0; pass < 2; ++pass) {
        QList<double>& times = pass == 0 ? keystrokes : sortedKeystrokes;
        if (pass == 1)
            view.sortByColumn(MediaTrackModel::TitleColumn, Qt::AscendingOrder);
        for (int run = 0; run < runs; ++run) {
            for (int length = 1; length <= word.size() * 2; ++length) {
                const int typed = length <= word.size() ? length : word.size() * 2 - length;
                QElapsedTimer timer;
                timer.start();
                model.onSearchValueChanged(FilterAny, word.left(typed));
                app.processEvents();
                times << elapsedMs(timer);
                if (typed == word.size())
                    shownAtFullWord = model.rowCount();
            }
        }
    }

    const Figures load = figures(loads);
    const Figures key = figures(keystrokes);
    const Figures sortedKey = figures(sortedKeystrokes);
    std::printf("tracks                      %d\n", trackCount);
    std::printf("rows shown for \"%s\"        %d\n", qPrintable(word), shownAtFullWord);
    std::printf("load (loadTracks)           median %8.2f ms   worst %8.2f ms\n", load.median, load.worst);
    std::printf("keystroke, unsorted table   median %8.2f ms   worst %8.2f ms\n", key.median, key.worst);
    std::printf("keystroke, sorted by title  median %8.2f ms   worst %8.2f ms\n", sortedKey.median, sortedKey.worst);
    return 0;
}
