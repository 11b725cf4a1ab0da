// Shows 1,000 probed sources in the video list view with the skin's look and
// measures what the user waits for on the GUI thread: scrolling a page at a
// time from the top to the bottom, and reordering: the list has no sort of its
// own, its order is the user's, changed by moving rows (to the other end, one
// up or down). Checking and unchecking all rows from the header is measured
// beside them. All in list mode and in report mode; each step ends with the
// view painted. Probing is done first and not timed.

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QScrollBar>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

#include "ffcheckboxheaderview.h"
#include "ffskinthumbnails.h"
#include "ffvideoitem.h"
#include "ffvideomodel.h"
#include "ffvideomodelitemcontainer.h"
#include "ffvideoview.h"
#include "presetryitem.h"
#include "presetrymodel.h"
#include "videosources.h"
#include "zuresourcemgr.h"

namespace {

using videobench::Probe;

// Processor time of the calling thread, which waits for no one.
double threadCpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

struct Steps
{
    std::vector<double> ms;
    std::vector<double> cpuMs;
    std::vector<const char*> names;
    double longestCpu() const { return cpuMs.empty() ? 0 : *std::max_element(cpuMs.begin(), cpuMs.end()); }
    double longest() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
    double median() const
    {
        if (ms.empty())
            return 0;
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        return sorted[sorted.size() / 2];
    }
};

struct Run
{
    double insertMs = 0;
    Steps listScroll;
    Steps listReorder;
    Steps listChecks;
    double switchMs = 0;
    Steps reportScroll;
    Steps reportReorder;
    Steps reportChecks;
};

QModelIndex plainProfile(PresetryModel& profiles)
{
    PresetryItem values(0, QString());
    values.extension = QStringLiteral(".mp4");
    values.formatName = QStringLiteral("mp4");
    values.videoCodec = QStringLiteral("mpeg4");
    values.width = 640;
    values.height = 480;
    values.videoBitrate = 800000;
    values.frameRate = 25000;
    values.audioCodec = QStringLiteral("aac");
    values.audioSampleRate = 44100;
    values.audioBitrate = 128000;
    values.audioChannels = 2;
    return profiles.addUserProfile(QStringLiteral("Everyday MP4"), values);
}

// Times one step from the call until the view has painted what it changed:
// the queued layouts and the paint of the dirty area, as the user sees it.
class Stepper : public QObject
{
public:
    explicit Stepper(FfVideoView& view)
        : m_view(view)
    {
        view.viewport()->installEventFilter(this);
    }
    template <class F> double time(F&& step)
    {
        QElapsedTimer clock;
        clock.start();
        const double cpu = threadCpuMs();
        const int paintsBefore = m_paints;
        step();
        // A step that changes nothing on screen ends when the events it posted are done.
        for (int round = 0; round < 50 && m_paints == paintsBefore; ++round)
            QApplication::processEvents();
        // What the paint itself posted (a scroll bar's range, for one).
        QApplication::processEvents();
        lastCpuMs = threadCpuMs() - cpu;
        return clock.nsecsElapsed() / 1e6;
    }
    double lastCpuMs = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++m_paints;
        return QObject::eventFilter(watched, event);
    }

private:
    FfVideoView& m_view;
    int m_paints = 0;
};

void scrollThrough(FfVideoView& view, Stepper& stepper, Steps& steps)
{
    QScrollBar* bar = view.verticalScrollBar();
    stepper.time([&] { bar->setValue(0); });
    while (bar->value() < bar->maximum()) {
        steps.ms.push_back(stepper.time([&] { bar->setValue(bar->value() + bar->pageStep()); }));
        steps.cpuMs.push_back(stepper.lastCpuMs);
    }
}

void timeStep(Stepper& stepper, Steps& steps, const char* name, const std::function<void()>& work)
{
    steps.names.push_back(name);
    steps.ms.push_back(stepper.time(work));
    steps.cpuMs.push_back(stepper.lastCpuMs);
}

void reorder(FfVideoModel& model, Stepper& stepper, Steps& steps)
{
    const int last = model.rowCount() - 1;
    timeStep(stepper, steps, "first row to the bottom", [&] { model.moveBottom(model.index(0, 0)); });
    timeStep(stepper, steps, "last row to the top", [&] { model.moveTop(model.index(last, 0)); });
    timeStep(stepper, steps, "middle row down", [&] { model.moveDown(model.index(last / 2, 0)); });
    timeStep(stepper, steps, "middle row up", [&] { model.moveUp(model.index(last / 2, 0)); });
}

void checks(FfVideoView& view, Stepper& stepper, Steps& steps)
{
    auto* header = static_cast<FfCheckBoxHeaderView*>(view.header());
    timeStep(stepper, steps, "uncheck all", [&] { header->setCheckState(0); });
    timeStep(stepper, steps, "check all", [&] { header->setCheckState(2); });
}

Run runOnce(const std::vector<Probe>& probes, PresetryModel& profiles, const QModelIndex& profile,
            const QString& grabFolder)
{
    Run run;
    FfVideoModel model;
    model.setProfileModel(&profiles);
    model.setDefaultThumbnails(FfSkinThumbnails::instance());
    FfVideoView view;
    view.hideTrimmedLengthColumn();
    view.setModel(&model);
    view.resize(1000, 700);
    view.show();
    QApplication::processEvents();
    Stepper stepper(view);

    QList<FfVideoModelItem*> items;
    items.reserve(int(probes.size()));
    for (const Probe& probe : probes) {
        auto* item = new FfVideoItem(&model, nullptr);
        if (probe.ok
            && item->loadFromInfo(probe.path, profile, probe.info.get(), probe.thumbnail, probe.thumbnailValid))
            items << item;
        else
            delete item;
    }
    run.insertMs = stepper.time([&] { model.virtualRootItem()->modelInsertItems(items, -1); });
    if (!grabFolder.isEmpty())
        view.grab().save(QDir(grabFolder).filePath(QStringLiteral("video-list.png")));
    scrollThrough(view, stepper, run.listScroll);
    reorder(model, stepper, run.listReorder);
    checks(view, stepper, run.listChecks);

    run.switchMs = stepper.time([&] { view.setViewMode(FfVideoView::ViewMode_Report); });
    view.verticalScrollBar()->setValue(0);
    QApplication::processEvents();
    if (!grabFolder.isEmpty())
        view.grab().save(QDir(grabFolder).filePath(QStringLiteral("video-report.png")));
    scrollThrough(view, stepper, run.reportScroll);
    reorder(model, stepper, run.reportReorder);
    checks(view, stepper, run.reportChecks);
    return run;
}

void print(const char* what, const Steps& steps)
{
    std::printf("  %s: %d steps, median %.1f ms, longest %.1f ms (GUI-thread CPU %.1f ms)", what, int(steps.ms.size()),
                steps.median(), steps.longest(), steps.longestCpu());
    for (size_t i = 0; i < steps.names.size(); ++i)
        std::printf("%s %s %.1f", i ? ";" : " (", steps.names[i], steps.ms[i]);
    std::printf("%s\n", steps.names.empty() ? "" : ")");
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    videobench::addListOptions(parser);
    parser.addOption({"grab", "Also save the list and report pictures of the first run into this folder.", "FOLDER"});
    parser.process(app);
    const videobench::ListOptions options = videobench::listOptions(parser);
    const int runs = options.runs;
    // The skin's style sheet gives the view its pictures, as in the application.
    ZuResourceMgr::instance()->setCurrentSkin(QStringLiteral("default"));

    QTemporaryDir temp;
    std::vector<Probe> probes;
    if (!videobench::makeProbedSources(temp.path(), options, &probes))
        return 1;
    PresetryModel profiles;
    profiles.loadProfileFromDB(QString(), 1, QString(), temp.filePath(QStringLiteral("user.xml")),
                               temp.filePath(QStringLiteral("recent.xml")));
    const QModelIndex profile = plainProfile(profiles);

    std::vector<double> worst;
    std::vector<double> worstCpu;
    for (int r = 0; r < runs; ++r) {
        const Run run = runOnce(probes, profiles, profile, r == 0 ? parser.value("grab") : QString());
        std::printf("run %d: insert %.1f ms, switch to report %.1f ms\n", r + 1, run.insertMs, run.switchMs);
        print("list, scroll a page", run.listScroll);
        print("list, reorder", run.listReorder);
        print("list, check from the header", run.listChecks);
        print("report, scroll a page", run.reportScroll);
        print("report, reorder", run.reportReorder);
        print("report, check from the header", run.reportChecks);
        worst.push_back(std::max({run.listScroll.longest(), run.listReorder.longest(), run.reportScroll.longest(),
                                  run.reportReorder.longest()}));
        worstCpu.push_back(std::max({run.listScroll.longestCpu(), run.listReorder.longestCpu(),
                                     run.reportScroll.longestCpu(), run.reportReorder.longestCpu()}));
    }
    const double longest = *std::max_element(worst.begin(), worst.end());
    std::printf("longest GUI-thread step while scrolling and reordering, painted: %.1f ms, its processor time at most "
                "%.1f ms (goal < 16 ms: %s)\n",
                longest, *std::max_element(worstCpu.begin(), worstCpu.end()), longest < 16 ? "met" : "missed");
    return longest < 16 ? 0 : 2;
}
