// Search keystrokes in the main window's track view on the All list of a large
// virtual device. Run by hand:
//   bench_track_search [--tracks N] [--runs N] [--folder DIR]
// A keystroke is the track view's search (which filters, refills the browser
// panes, resets them to "All" and updates the check counts) until the window
// has painted what the keystroke marked for repainting, as the event loop
// paints it. Prints the median and worst keystroke of typing words one
// letter at a time and deleting them again, unsorted and sorted by title and
// by size, and apart from those the keystrokes that type the first letter
// into a cleared box or clear it, and on how many keystrokes a widget painted
// more than once; --paints lists the widgets painted and the time each took,
// --each lists every keystroke with its search and paint times and the paints
// of the table, and --whole-window paints all of the window after each
// keystroke instead.

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QHash>
#include <QHeaderView>
#include <QPaintEvent>
#include <QTemporaryDir>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <map>

#include "benchdevice.h"
#include "benchwindow.h"

#include "tracks/model/mediatrackmodel.h"
#include "tracks/trackmetatableview.h"
#include "tracks/trackview.h"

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

// CPU time of the calling thread: on a busy machine it shows the work of a
// keystroke apart from the waits for a core.
double threadCpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// A widget's class and name; Qt's inner widgets (a scroll area's viewport,
// a header) are told apart by the widget they belong to.
QString nameOf(const QObject* object)
{
    QString name = QString::fromLatin1(object->metaObject()->className());
    if (!object->objectName().isEmpty())
        name += QLatin1Char(' ') + object->objectName();
    if ((object->objectName().isEmpty() || object->objectName().startsWith(QLatin1String("qt_"))) && object->parent())
        name += QStringLiteral(" in ") + nameOf(object->parent());
    return name;
}

// Counts the paints of the widgets of the window while it is on, the pixels
// each covered and the time each widget took to paint itself (its children
// paint after it, apart).
class PaintCountingApplication : public QApplication
{
public:
    struct Entry
    {
        int paints = 0;
        qint64 pixels = 0;
        qint64 ns = 0;
    };

    using QApplication::QApplication;

    bool on = false;
    QHash<const QObject*, int> paints;
    qint64 paintingNs = 0;
    std::map<QString, Entry> byName;

    bool notify(QObject* receiver, QEvent* event) override
    {
        if (!on || event->type() != QEvent::Paint)
            return QApplication::notify(receiver, event);
        ++paints[receiver];
        auto name = names.constFind(receiver);
        if (name == names.constEnd())
            name = names.insert(receiver, nameOf(receiver));
        Entry& entry = byName[*name];
        ++entry.paints;
        for (const QRect& rect : static_cast<QPaintEvent*>(event)->region())
            entry.pixels += qint64(rect.width()) * rect.height();
        QElapsedTimer timer;
        timer.start();
        const bool done = QApplication::notify(receiver, event);
        entry.ns += timer.nsecsElapsed();
        paintingNs += timer.nsecsElapsed();
        return done;
    }

private:
    // Named once each, so that counting costs the keystroke little.
    QHash<const QObject*, QString> names;
};

}  // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    PaintCountingApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"tracks", "Tracks on the device.", "N", "20000"});
    parser.addOption({"runs", "Repetitions of each word.", "N", "5"});
    parser.addOption({"folder", "Device folder (kept between runs).", "DIR",
                      QDir::temp().filePath(QStringLiteral("harborline-bench-search"))});
    parser.addOption({"paints", "List the widgets the keystrokes painted."});
    parser.addOption({"each", "List every keystroke."});
    parser.addOption({"whole-window", "Paint the whole window after each keystroke."});
    parser.process(app);
    const int trackCount = qMax(1, parser.value("tracks").toInt());
    const int runs = qMax(1, parser.value("runs").toInt());
    const bool wholeWindow = parser.isSet("whole-window");
    const bool each = parser.isSet("each");

    BenchDevice device(parser.value("folder"), trackCount, 20);
    QString error;
    if (!device.prepare(&error)) {
        std::fprintf(stderr, "cannot prepare the device: %s\n", qPrintable(error));
        return 1;
    }
    QTemporaryDir scratch;
    qputenv("XDG_CACHE_HOME", QFile::encodeName(scratch.filePath(QStringLiteral("cache"))));
    BenchWindow window(device.folder(), scratch.filePath(QStringLiteral("settings.ini")));
    double readyMs = 0;
    if (!window.open(120000, &readyMs, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    TrackView* view = window.trackView();
    trackmetatableview* table = window.table();

    // An artist of one track in eight, a letter of nearly every track, a
    // digit of titles and albums.
    const QStringList words {QStringLiteral("tide"), QStringLiteral("e"), QStringLiteral("7"), QStringLiteral("q")};
    struct Pass
    {
        const char* name;
        int column;
        QList<double> typing;
        QList<double> firstLetter;
        QList<double> clearing;
    };
    Pass passes[] = {{"unsorted", -1, {}, {}, {}},
                     {"sorted by title", MediaTrackModel::TitleColumn, {}, {}, {}},
                     {"sorted by size", MediaTrackModel::SizeColumn, {}, {}, {}}};
    QList<double> every;
    QList<double> everyCpu;
    PaintCountingApplication& paintCount = app;
    int tablePainted = 0;
    int paintedTwice = 0;
    for (Pass& pass : passes) {
        if (pass.column >= 0)
            table->sortByColumn(pass.column);
        window.paint();
        for (int run = 0; run < runs; ++run) {
            for (const QString& word : words) {
                for (int step = 1; step <= word.size() * 2; ++step) {
                    const int typed = step <= word.size() ? step : word.size() * 2 - step;
                    QElapsedTimer timer;
                    timer.start();
                    const double cpuStart = threadCpuMs();
                    paintCount.paints.clear();
                    paintCount.paintingNs = 0;
                    paintCount.on = true;
                    view->searchTracks(word.left(typed), 1);
                    const double searchMs = timer.nsecsElapsed() / 1e6;
                    if (wholeWindow)
                        window.paint();
                    else
                        window.flushUpdates();
                    const double ms = timer.nsecsElapsed() / 1e6;
                    const double cpuMs = threadCpuMs() - cpuStart;
                    paintCount.on = false;
                    if (paintCount.paints.contains(table->viewport()))
                        ++tablePainted;
                    for (int paints : std::as_const(paintCount.paints)) {
                        if (paints > 1) {
                            ++paintedTwice;
                            break;
                        }
                    }
                    every << ms;
                    if (each) {
                        std::printf("%-16s %-5s [%s] %8.2f ms  search %6.2f  after %6.2f (painting %6.2f)  cpu %6.2f"
                                    "  table paints %d  header paints %d\n",
                                    pass.name, qPrintable(word), qPrintable(word.left(typed)), ms, searchMs,
                                    ms - searchMs, paintCount.paintingNs / 1e6, cpuMs,
                                    paintCount.paints.value(table->viewport()),
                                    paintCount.paints.value(table->horizontalHeader()->viewport()));
                    }
                    everyCpu << cpuMs;
                    if (typed == 0)
                        pass.clearing << ms;
                    else if (typed == 1 && step == 1)
                        pass.firstLetter << ms;
                    else
                        pass.typing << ms;
                }
            }
        }
    }

    std::printf("device %s: %d tracks, All list shown in %.1f ms\n", qPrintable(device.folder()), trackCount, readyMs);
    for (const Pass& pass : passes) {
        const Figures typing = figures(pass.typing);
        const Figures first = figures(pass.firstLetter);
        const Figures clearing = figures(pass.clearing);
        std::printf("keystroke, %-16s typing, deleting median %8.2f ms   worst %8.2f ms\n", pass.name, typing.median,
                    typing.worst);
        std::printf("keystroke, %-16s first letter     median %8.2f ms   worst %8.2f ms\n", pass.name, first.median,
                    first.worst);
        std::printf("keystroke, %-16s box cleared      median %8.2f ms   worst %8.2f ms\n", pass.name, clearing.median,
                    clearing.worst);
    }
    std::printf("the table painted on %d of %d keystrokes, a widget more than once on %d\n", tablePainted,
                int(every.size()), paintedTwice);
    if (parser.isSet("paints")) {
        for (const auto& [name, entry] : paintCount.byName)
            std::printf("  %6d paints %12lld pixels %9.2f ms  %s\n", entry.paints, entry.pixels, entry.ns / 1e6,
                        qPrintable(name));
    }
    const Figures all = figures(every);
    const Figures allCpu = figures(everyCpu);
    std::printf("keystroke, every one                          median %8.2f ms   worst %8.2f ms  (goal: worst < 16)\n",
                all.median, all.worst);
    std::printf("keystroke, every one, GUI thread CPU time     median %8.2f ms   worst %8.2f ms\n", allCpu.median,
                allCpu.worst);
    std::fflush(stdout);
    // Teardown is no part of any figure.
    std::_Exit(0);
}
