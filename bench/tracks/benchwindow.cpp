/*
 * Runs the application's main window inside a benchmark and times how long a device takes from its
 * arrival to a painted track list. The constructor puts switches, settings and device path in
 * place, then creates the device model and the window. After that, open starts the device layer
 * and waits in a local event loop until the handler of the added device has selected the list and
 * painted it. The paint methods serve both this measurement and the callers that time later
 * changes.
 */
#include "benchwindow.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QTimer>

#include <atomic>

#include "zucontainers.h"
#include "zusettings.h"
#include "zutestseam.h"

#include "core/controller/devicemodel.h"
#include "core/devices/abstractdevice.h"
#include "core/devices/deviceitem.h"
#include "core/devices/deviceitemmodel.h"
#include "core/settings/globalsettings.h"
#include "core/settings/productswitches.h"
#include "shell/mainwindow.h"
#include "tracks/trackmetaform.h"
#include "tracks/trackmetatableview.h"
#include "tracks/trackview.h"

namespace {

// Notes the paint of one widget.
class PaintWatch : public QObject
{
public:
    // A null widget is accepted; painted() then stays false.
    explicit PaintWatch(QWidget* widget)
        : m_widget(widget)
    {
        if (m_widget)
            m_widget->installEventFilter(this);
    }
    ~PaintWatch() override
    {
        if (m_widget)
            m_widget->removeEventFilter(this);
    }
    bool painted() const { return m_painted; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_widget && event->type() == QEvent::Paint)
            m_painted = true;
        // False passes the event on, so the widget still paints as usual.
        return false;
    }

private:
    // Becomes null if the widget is destroyed while events run, so the destructor does not touch a
    // dead object.
    QPointer<QWidget> m_widget;
    bool m_painted = false;
};

}  // namespace

BenchWindow::BenchWindow(const QString& deviceFolder, const QString& settingsFile)
{
    // The full variant: every category and list kind is built into the tree.
    isContainCategories = isContainAllmedia = isContainMusic = isContainMovies = true;
    isContainTVShows = isContainPodcats = isContainiTunesU = isContainRingtones = isContainBooks = true;
    isContainSmartPlaylist = isContainCustomPlaylist = isContainVoiceMenos = isContainCameraShot = true;
    // The settings file and the device path are set before initGlobalSettings and the first use of
    // DeviceModel below.
    ZuSettings::setSettingsFileForTesting(settingsFile);
    ZuTestSeam::setMessageResponder([](const ZuMessageRequest&) { return QDialogButtonBox::Ok; });
    qputenv("TRANSFER_DEVICE_PATHS", QFile::encodeName(deviceFolder));
    initGlobalSettings();
    DeviceModel::instance();

    m_frame = new ZuMainWndContainer<MainWindow>(nullptr, true);
    m_frame->resize(1280, 800);
    m_frame->show();
    paint();
}

BenchWindow::~BenchWindow()
{
    // The window goes first, while the model it works with still exists.
    delete m_frame;
    DeviceModel::release();
}

bool BenchWindow::open(int timeoutMs, double* readyMs, QString* error)
{
    DeviceModel* model = DeviceModel::instance();
    QElapsedTimer clock;
    clock.start();
    // Atomic because the direct connection below writes it on the emitting thread while this one
    // reads it; -1 means no arrival yet.
    std::atomic<qint64> arrivalNs {-1};
    qint64 doneNs = -1;
    QEventLoop loop;
    const QMetaObject::Connection arriving = QObject::connect(
        model, &DeviceModel::deviceAdding, model, [&arrivalNs, &clock] { arrivalNs = clock.nsecsElapsed(); },
        Qt::DirectConnection);
    const QMetaObject::Connection added =
        QObject::connect(model, &DeviceModel::deviceAdded, model, [&](AbstractDevice* device) {
            // Once a device has been timed, later ones are ignored.
            if (!device || doneNs >= 0)
                return;
            DeviceItemModel* tree = model->treeModel();
            if (QStandardItem* all = tree->findKindItem(tree->deviceRow(device), 2))
                model->onDeviceItemSelected(all->index());
            paintMarked();
            // Taken after the paint, so the figure includes it: arrival at 12,000,000 ns and this
            // at 262,000,000 ns give 250 ms.
            doneNs = clock.nsecsElapsed();
            loop.quit();
        });
    // On a timeout the loop ends with doneNs still -1, which is reported below as no device.
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    // Both signals are connected before this call, so a device announced during it is not missed.
    const bool started = model->init();
    if (started)
        loop.exec();
    // The handlers hold references to locals of this function and must be gone before it returns.
    QObject::disconnect(arriving);
    QObject::disconnect(added);
    if (!started) {
        *error = QStringLiteral("the device layer did not start");
        return false;
    }
    if (doneNs < 0 || arrivalNs < 0) {
        *error = QStringLiteral("no device arrived");
        return false;
    }
    if (!table() || !table()->isVisible() || !table()->model()) {
        *error = QStringLiteral("the track table is not shown");
        return false;
    }
    *readyMs = (doneNs - arrivalNs) / 1e6;
    return true;
}

void BenchWindow::paint()
{
    QCoreApplication::processEvents();
    m_frame->repaint();
}

void BenchWindow::paintMarked()
{
    trackmetatableview* list = table();
    // Watching starts before the events run, or their paint would go unnoticed. Without a table
    // the watch reports nothing and the whole window is painted.
    PaintWatch watch(list ? list->viewport() : nullptr);
    QCoreApplication::processEvents();
    if (!watch.painted())
        m_frame->repaint();
}

void BenchWindow::flushUpdates()
{
    // Widgets post their repaint requests; a second pass runs what the first
    // one's handlers posted.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

QWidget* BenchWindow::frame() const
{
    return m_frame;
}

TrackView* BenchWindow::trackView() const
{
    return m_frame->findChild<TrackView*>();
}

trackmetatableview* BenchWindow::table() const
{
    // Null while the window has no track view; open checks for that before it reports success.
    TrackView* view = trackView();
    return view ? view->trackMetaform()->tableView() : nullptr;
}
