// Adds many probed sources to the video list model and sorts them while a
// tree view shows the list, as the converter page does. Probing is done
// first and not timed; what is timed is the model's part: filling the items
// from the probe records (on a worker, as the add flow does), inserting them,
// and sorting by three columns. Each GUI-thread step ends with the view
// painted, so the longest one is the longest stall the user sees.

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QTemporaryDir>
#include <QThread>
#include <QTreeView>
#include <QtConcurrent>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "ffmediainputitem.h"
#include "ffvideomodel.h"
#include "ffvideomodelitemcontainer.h"
#include "videosources.h"

namespace {

using videobench::Probe;

const char* const kColumns[] = {
    FfVideoModelItem::ffvideo_column_name,     FfVideoModelItem::ffvideo_column_resolution,
    FfVideoModelItem::ffvideo_column_duration, FfVideoModelItem::ffvideo_column_trimmed_length,
    FfVideoModelItem::ffvideo_column_filepath, nullptr};

struct Step
{
    const char* what;
    double ms;
};

struct Run
{
    double modelMs = 0;
    std::vector<Step> steps;
    double longest() const
    {
        double worst = 0;
        for (const Step& s : steps)
            worst = std::max(worst, s.ms);
        return worst;
    }
};

Run runOnce(const std::vector<Probe>& probes)
{
    Run run;
    FfVideoModel model;
    model.setShownColumns(kColumns);
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&model);
    QTreeView view;
    view.setModel(&proxy);
    view.setSortingEnabled(true);
    view.resize(1000, 700);
    view.show();
    QApplication::processEvents();

    QElapsedTimer step;
    const auto finish = [&](const char* what) {
        view.viewport()->repaint();
        QApplication::processEvents();
        const double ms = step.nsecsElapsed() / 1e6;
        run.steps.push_back({what, ms});
        run.modelMs += ms;
    };

    // As in the add flow, a worker fills fresh items and hands them to the
    // GUI thread, which inserts them all at once.
    step.start();
    QThread* gui = QThread::currentThread();
    QList<FfVideoModelItem*> items =
        QtConcurrent::run([&] {
            QList<FfVideoModelItem*> made;
            made.reserve(int(probes.size()));
            for (const Probe& probe : probes) {
                auto* item = new FfMediaInputItem(&model, nullptr);
                item->loadFromInfo(probe.path, probe.info.get(), probe.thumbnail, probe.thumbnailValid);
                item->moveToThread(gui);
                made << item;
            }
            return made;
        }).result();
    const double fillMs = step.nsecsElapsed() / 1e6;
    run.modelMs += fillMs;
    step.start();
    model.virtualRootItem()->modelInsertItems(items, -1);
    const double insertMs = step.nsecsElapsed() / 1e6;
    finish("insert");
    std::printf("  (worker fill %.1f ms, then on the GUI thread: insert %.1f ms, paint %.1f ms)\n", fillMs, insertMs,
                run.steps.back().ms - insertMs);

    const std::pair<int, const char*> sorts[] = {{0, "sort by name"}, {2, "sort by length"}, {4, "sort by path"}};
    for (const auto& [column, what] : sorts) {
        step.start();
        view.sortByColumn(column, Qt::AscendingOrder);
        finish(what);
    }
    step.start();
    view.sortByColumn(0, Qt::DescendingOrder);
    finish("sort by name, descending");
    step.start();
    model.uncheckAll();
    finish("uncheck all");
    step.start();
    model.removeAll();
    finish("remove all");
    return run;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    videobench::addListOptions(parser);
    parser.process(app);
    const videobench::ListOptions options = videobench::listOptions(parser);
    const int runs = options.runs;

    QTemporaryDir temp;
    std::vector<Probe> probes;
    if (!videobench::makeProbedSources(temp.path(), options, &probes))
        return 1;

    std::vector<double> totals;
    std::vector<double> worst;
    for (int r = 0; r < runs; ++r) {
        const Run run = runOnce(probes);
        std::printf("run %d: model %.1f ms;", r + 1, run.modelMs);
        for (const Step& s : run.steps)
            std::printf(" %s %.1f;", s.what, s.ms);
        std::printf("\n");
        totals.push_back(run.modelMs);
        worst.push_back(run.longest());
    }
    std::sort(totals.begin(), totals.end());
    std::sort(worst.begin(), worst.end());
    const double longest = worst.back();
    std::printf("model part, median of %d: %.1f ms; longest GUI-thread stall: %.1f ms (goal < 50 ms: %s)\n", runs,
                totals[totals.size() / 2], longest, longest < 50 ? "met" : "missed");
    return longest < 50 ? 0 : 2;
}
