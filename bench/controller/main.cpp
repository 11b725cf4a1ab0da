// Times a large device through the controller: from the layer's ready event
// to the device's tree rows and the All list filled in the track model, next
// to the layer's own open of the same folder.

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <iterator>

#include "benchdevice.h"
#include "core/appledevice.h"
#include "core/controller/devicemodel.h"
#include "core/deviceitem.h"
#include "core/deviceitemmodel.h"
#include "core/productswitches.h"
#include "layeropen.h"
#include "tracks/model/mediatrackmodel.h"
#include "tracks/trackmetaform.h"
#include "tracks/trackmetatableview.h"
#include "tracks/trackview.h"

namespace {

double median(QVector<double> values)
{
    std::sort(values.begin(), values.end());
    const int n = values.size();
    return n % 2 ? values.at(n / 2) : (values.at(n / 2 - 1) + values.at(n / 2)) / 2.0;
}

// The ready event starts inside the layer right after the arrival; the
// arrival's timestamp is taken on the layer's thread.
bool controllerOnce(const QString& folder, int tracks, double* ms, QString* error)
{
    qputenv("TRANSFER_DEVICE_PATHS", QFile::encodeName(folder));
    DeviceModel* model = DeviceModel::instance();
    QElapsedTimer clock;
    clock.start();
    std::atomic<qint64> arrivalNs {-1};
    QObject::connect(
        model, &DeviceModel::deviceAdding, model, [&arrivalNs, &clock] { arrivalNs = clock.nsecsElapsed(); },
        Qt::DirectConnection);
    QEventLoop loop;
    qint64 doneNs = -1;
    QObject::connect(model, &DeviceModel::deviceAdded, model, [&](AbstractDevice* device) {
        if (!device)
            return;
        QStandardItem* all = model->treeModel()->findKindItem(model->treeModel()->deviceRow(device), 2);
        if (all)
            model->onDeviceItemSelected(all->index());
        doneNs = clock.nsecsElapsed();
        loop.quit();
    });
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    if (!model->init()) {
        *error = QStringLiteral("the device layer did not start");
        DeviceModel::release();
        return false;
    }
    loop.exec();
    const int rows = model->mediaTrackModel()->rowCount();
    DeviceModel::release();
    if (doneNs < 0 || arrivalNs < 0) {
        *error = QStringLiteral("no device arrived");
        return false;
    }
    if (rows != tracks) {
        *error = QStringLiteral("the All list holds %1 rows, not %2").arg(rows).arg(tracks);
        return false;
    }
    *ms = (doneNs - arrivalNs) / 1e6;
    return true;
}

struct TableTimes
{
    double openMs = 0;       // list selected until the table painted its rows
    QVector<double> sortMs;  // per sorted column, painted
};

const int SortedColumns[] = {MediaTrackModel::TitleColumn, MediaTrackModel::ArtistColumn, MediaTrackModel::SizeColumn,
                             MediaTrackModel::DurationColumn};
const char* const SortedNames[] = {"title", "artist", "size", "duration"};

// The content view as the main window shows it, on the All list of the device.
bool tableOnce(const QString& folder, int tracks, TableTimes* times, QString* error)
{
    qputenv("TRANSFER_DEVICE_PATHS", QFile::encodeName(folder));
    DeviceModel* model = DeviceModel::instance();
    if (!model->init()) {
        *error = QStringLiteral("the device layer did not start");
        DeviceModel::release();
        return false;
    }
    QElapsedTimer wait;
    wait.start();
    while (model->deviceCount() < 1 && wait.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    AppleDevice* device = model->appleDevices().value(0);
    QStandardItem* all = device ? model->treeModel()->findKindItem(model->treeModel()->deviceRow(device), 2) : nullptr;
    if (!all) {
        *error = QStringLiteral("no device arrived");
        DeviceModel::release();
        return false;
    }
    auto* view = new TrackView;
    view->resize(1000, 700);
    view->show();
    QCoreApplication::processEvents();
    trackmetatableview* table = view->trackMetaform()->tableView();

    QElapsedTimer clock;
    clock.start();
    model->onDeviceItemSelected(all->index());
    table->viewport()->repaint();
    times->openMs = clock.nsecsElapsed() / 1e6;
    const int rows = table->model()->rowCount();
    for (int column : SortedColumns) {
        clock.restart();
        table->sortByColumn(column);
        table->viewport()->repaint();
        times->sortMs.append(clock.nsecsElapsed() / 1e6);
    }
    delete view;
    DeviceModel::release();
    if (rows != tracks) {
        *error = QStringLiteral("the table holds %1 rows, not %2").arg(rows).arg(tracks);
        return false;
    }
    return true;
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
    parser.addOptions({tracksOption, runsOption, folderOption});
    parser.process(app);
    const int tracks = parser.value(tracksOption).toInt();
    const int runs = std::max(1, parser.value(runsOption).toInt());

    // The full variant: every category and list kind is built into the tree.
    isContainCategories = isContainAllmedia = isContainMusic = isContainMovies = true;
    isContainTVShows = isContainPodcats = isContainiTunesU = isContainRingtones = isContainBooks = true;
    isContainSmartPlaylist = isContainCustomPlaylist = isContainVoiceMenos = isContainCameraShot = true;

    BenchDevice device(parser.value(folderOption), tracks, 20);
    QString error;
    if (!device.prepare(&error)) {
        std::fprintf(stderr, "cannot prepare the device: %s\n", qPrintable(error));
        return 1;
    }

    QVector<double> layer, controller;
    for (int i = 0; i < runs; ++i) {
        LayerOpen open(device.folder());
        LayerOpen::Times times;
        if (!open.run(120000, &times, &error)) {
            std::fprintf(stderr, "layer open failed: %s\n", qPrintable(error));
            return 1;
        }
        layer.append(times.totalMs);
        double ms = 0;
        if (!controllerOnce(device.folder(), tracks, &ms, &error)) {
            std::fprintf(stderr, "controller run failed: %s\n", qPrintable(error));
            return 1;
        }
        controller.append(ms);
    }
    QVector<double> open;
    QVector<QVector<double>> sorts(int(std::size(SortedColumns)));
    for (int i = 0; i < runs; ++i) {
        TableTimes times;
        if (!tableOnce(device.folder(), tracks, &times, &error)) {
            std::fprintf(stderr, "table run failed: %s\n", qPrintable(error));
            return 1;
        }
        open.append(times.openMs);
        for (int c = 0; c < times.sortMs.size(); ++c)
            sorts[c].append(times.sortMs.at(c));
    }
    const double layerMs = median(layer);
    const double controllerMs = median(controller);
    std::printf("device %s: %d tracks; medians over %d runs\n", qPrintable(device.folder()), tracks, runs);
    std::printf("  layer open, lists, items          %9.1f ms\n", layerMs);
    std::printf("  ready event to tree and All list  %9.1f ms\n", controllerMs);
    std::printf("  ratio %.2f  (target < 2)\n", controllerMs / layerMs);
    std::printf("  track table: All list shown        %9.1f ms\n", median(open));
    for (int c = 0; c < sorts.size(); ++c)
        std::printf("  track table: sort by %-13s %9.1f ms\n", SortedNames[c], median(sorts.at(c)));
    return 0;
}
