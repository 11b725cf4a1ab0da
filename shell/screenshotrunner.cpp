#include "shell/screenshotrunner.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDirIterator>
#include <QEventLoop>
#include <QHeaderView>
#include <QImage>
#include <QLayout>
#include <QPixmap>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QWidget>

#include <cstdio>

#include "ffvideomodel.h"
#include "zucontainers.h"
#include "zumessagebox.h"
#include "zutestseam.h"

#include "core/controller/devicemodel.h"
#include "core/devices/abstractdevice.h"
#include "core/devices/appledevice.h"
#include "core/devices/deviceitem.h"
#include "core/devices/deviceitemkind.h"
#include "core/devices/deviceitemmodel.h"
#include "shell/mainwindow.h"
#include "shell/pagescreenshots.h"
#include "shell/preferencesdlg.h"
#include "tracks/blongtoolbarform.h"
#include "tracks/trackmetaform.h"
#include "tracks/trackmetatableview.h"
#include "tracks/trackview.h"
#include "videopages/ffvideoform.h"
#include "videopages/optiondialog.h"

namespace {

const QString kStartPage = QStringLiteral("start-page.png");
const QString kConnecting = QStringLiteral("connecting.png");
const QString kMusicList = QStringLiteral("music-list.png");
const QString kCapacityView = QStringLiteral("capacity-view.png");
const QString kMusicToolBar = QStringLiteral("music-toolbar.png");
const QString kPreferences = QStringLiteral("preferences.png");
// The first dialog a scripted run meets (the warning of a damaged device); later ones are numbered.
const QString kDialog = QStringLiteral("dialog.png");
const QString kConverterPage = QStringLiteral("converter-page.png");
const QString kVideoOptions = QStringLiteral("video-options.png");

void prepare(QWidget* widget)
{
    widget->ensurePolished();
    if (QLayout* layout = widget->layout())
        layout->activate();
}

}  // namespace

std::unique_ptr<ScreenshotRunner> ScreenshotRunner::fromEnvironment(QWidget* frame)
{
    const QString folder = qEnvironmentVariable("HARBORLINE_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return nullptr;
    return std::make_unique<ScreenshotRunner>(frame, folder);
}

ScreenshotRunner::ScreenshotRunner(QWidget* frame, const QString& folder)
    : m_frame(frame)
    , m_window(frame->findChild<MainWindow*>())
    , m_folder(folder)
{
    m_folder.mkpath(QStringLiteral("."));
    DeviceModel* model = DeviceModel::instance();
    // Queued behind the window's own handling, so the notice is up by then.
    connect(model, &DeviceModel::deviceAdding, this, &ScreenshotRunner::shootConnecting, Qt::QueuedConnection);
    connect(
        model, &DeviceModel::deviceCheckEnded, this, [this](AbstractDevice* device, int) { showMusicList(device); },
        Qt::QueuedConnection);
    // A dialog on the way (the warning of a damaged device) would hold the
    // run until it gives up: each is pictured and answered as a user who
    // declines would, through the framework's seam for modal windows.
    ZuTestSeam::setDialogResponder([this](QDialog* frame, QWidget* content) { return answerDialog(frame, content); });
    // Taken now, before the device layer starts: a device that arrives early must not be on it.
    QCoreApplication::processEvents();
    shootStartPage();
    m_giveUp.setSingleShot(true);
    connect(&m_giveUp, &QTimer::timeout, this, &ScreenshotRunner::giveUp);
    m_giveUp.start(60000);
}

ScreenshotRunner::~ScreenshotRunner()
{
    ZuTestSeam::setDialogResponder({});
}

int ScreenshotRunner::answerDialog(QDialog* frame, QWidget* content)
{
    // A box is pictured and declined with the least it offers: No, else
    // Cancel, else its only answer.
    if (auto* box = qobject_cast<ZuMessageBox*>(content)) {
        ++m_dialogs;
        save(frame, m_dialogs == 1 ? kDialog : QStringLiteral("dialog-%1.png").arg(m_dialogs));
        for (const auto button :
             {QDialogButtonBox::No, QDialogButtonBox::Cancel, QDialogButtonBox::Close, QDialogButtonBox::Ok}) {
            if (box->buttons() & button) {
                box->clickButton(button);
                return QDialog::Rejected;
            }
        }
        return QDialog::Rejected;
    }
    // Anything else is a progress or waiting dialog that ends by itself (the
    // analysis of added files): let it run to its end as its modal loop would.
    QPointer<QDialog> guard(frame);
    QEventLoop loop;
    connect(frame, &QDialog::finished, &loop, &QEventLoop::quit);
    connect(frame, &QObject::destroyed, &loop, &QEventLoop::quit);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    loop.exec();
    return guard ? guard->result() : int(QDialog::Rejected);
}

bool ScreenshotRunner::showsSomething(const QImage& image)
{
    if (image.isNull())
        return false;
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2) {
            if (image.pixel(x, y) != first)
                return true;
        }
    }
    return false;
}

void ScreenshotRunner::save(QWidget* widget, const QString& name)
{
    if (!widget || m_taken.contains(name))
        return;
    prepare(widget);
    const QImage image = widget->grab().toImage();
    const QString path = m_folder.filePath(name);
    if (!image.save(path, "PNG") || !showsSomething(image)) {
        std::fprintf(stderr, "screenshot: %s is blank or could not be written\n", qPrintable(path));
        m_blank = true;
    }
    m_taken.append(name);
    std::fprintf(stderr, "screenshot: wrote %s\n", qPrintable(path));
    for (const QString& text : PageScreenshots::placeholderTexts(widget)) {
        std::fprintf(stderr, "screenshot: %s shows the placeholder %s\n", qPrintable(name), qPrintable(text));
        m_placeholders = true;
    }
}

void ScreenshotRunner::shootStartPage()
{
    save(m_frame, kStartPage);
}

void ScreenshotRunner::shootConnecting()
{
    if (!m_window || !m_window->loadingDialog())
        return;
    save(m_window->loadingDialog(), kConnecting);
    // Taken again once the busy bar moved, when the notice is still up.
    QPointer<QDialog> notice = m_window->loadingDialog();
    QTimer::singleShot(400, this, [this, notice] {
        if (!notice || !notice->isVisible())
            return;
        m_taken.removeAll(kConnecting);
        save(notice, kConnecting);
    });
}

void ScreenshotRunner::showMusicList(AbstractDevice* device)
{
    DeviceModel* model = DeviceModel::instance();
    // The device may have left before this queued call: compare, never dereference.
    bool present = false;
    for (AppleDevice* apple : model->appleDevices())
        present = present || static_cast<AbstractDevice*>(apple) == device;
    if (m_listShown || !present)
        return;
    QStandardItem* music = model->treeModel()->findKindItem(model->treeModel()->deviceRow(device), KindMusic);
    if (!music)
        return;
    m_listShown = true;
    m_device = device;
    // Selected as the tree pane selects, so the pane shows the row too.
    emit model->selectDeviceItem(music);
    QTimer::singleShot(800, this, &ScreenshotRunner::shootMusicList);
}

bool ScreenshotRunner::allColumnsInView(const QTableView* table)
{
    const QHeaderView* header = table->horizontalHeader();
    for (int logical = 0; logical < header->count(); ++logical) {
        if (header->isSectionHidden(logical))
            continue;
        const int left = header->sectionViewportPosition(logical);
        if (left < 0 || left + header->sectionSize(logical) > header->viewport()->width())
            return false;
    }
    return table->horizontalScrollBar()->maximum() == 0;
}

void ScreenshotRunner::shootMusicList()
{
    save(m_frame, kMusicList);
    const TrackView* list = m_window ? m_window->findChild<TrackView*>() : nullptr;
    const QTableView* table = list ? list->trackMetaform()->tableView() : nullptr;
    if (!table || !allColumnsInView(table)) {
        std::fprintf(stderr, "screenshot: a column header of the track table is out of view\n");
        QCoreApplication::exit(4);
        return;
    }
    QWidget* bar = list->visibleToolBar();
    if (!bar || bar != static_cast<QWidget*>(list->longToolBar()) || !bar->isVisible()) {
        std::fprintf(stderr, "screenshot: the Music list shows no media tool bar\n");
        QCoreApplication::exit(5);
        return;
    }
    save(bar, kMusicToolBar);
    showCapacityView();
}

void ScreenshotRunner::showCapacityView()
{
    DeviceModel* model = DeviceModel::instance();
    bool present = false;
    for (AppleDevice* apple : model->appleDevices())
        present = present || static_cast<AbstractDevice*>(apple) == m_device;
    if (!present)
        return;
    emit model->selectDeviceItem(model->treeModel()->deviceRow(m_device));
    QTimer::singleShot(800, this, &ScreenshotRunner::shootCapacityView);
}

void ScreenshotRunner::shootCapacityView()
{
    save(m_frame, kCapacityView);
    shootPreferences();
    shootFurtherPages();
}

void ScreenshotRunner::finish()
{
    QCoreApplication::exit(m_blank ? 3 : (m_placeholders ? 6 : 0));
}

void ScreenshotRunner::shootPreferences()
{
    // Shown without its modal loop and hidden again: nothing is changed, so nothing is asked or saved.
    ZuDialogContainer<preferencesdlg> frame(m_window, true);
    frame.contentWidget()->loadPreferences();
    frame.show();
    QCoreApplication::processEvents();
    save(&frame, kPreferences);
    frame.hide();
}

// The video pages' pictures. The sources are the demo device's own videos,
// added as files dropped on the page are.
void ScreenshotRunner::showConverterPage()
{
    m_giveUp.start(60000);
    QStringList videos;
    const QStringList folders =
        qEnvironmentVariable("TRANSFER_DEVICE_PATHS").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString& folder : folders) {
        QDirIterator files(folder, {QStringLiteral("*.m4v"), QStringLiteral("*.mp4"), QStringLiteral("*.mov")},
                           QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext() && videos.size() < 2)
            videos << files.next();
    }
    auto* page = m_window ? m_window->findChild<FfVideoForm*>(QStringLiteral("frmVideo")) : nullptr;
    if (!page || videos.size() < 2) {
        std::fprintf(stderr, "screenshot: the demo device has no two videos for the converter page\n");
        finish();
        return;
    }
    DeviceModel::instance()->onVideoConverterSelected();
    connect(
        page->ffVideoModel(), &FfVideoModel::filesAppended, this,
        [this] { QTimer::singleShot(800, this, &ScreenshotRunner::shootConverterPage); }, Qt::SingleShotConnection);
    page->onFfVideoViewFileDropped(videos);
}

void ScreenshotRunner::shootConverterPage()
{
    save(m_frame, kConverterPage);
    shootVideoOptions();
    finish();
}

void ScreenshotRunner::shootVideoOptions()
{
    ZuDialogContainer<OptionDialog> frame(m_window, true);
    frame.contentWidget()->loadOptions();
    frame.show();
    QCoreApplication::processEvents();
    save(&frame, kVideoOptions);
    frame.hide();
}

void ScreenshotRunner::shootFurtherPages()
{
    // A minute again for these.
    m_giveUp.start(60000);
    m_pages = std::make_unique<PageScreenshots>(m_frame, m_window,
                                                [this](QWidget* widget, const QString& name) { save(widget, name); });
    // The video pages come last: the phone's arrival selects the phone and
    // would take the window away from them.
    m_pages->start(m_device, [this] { showConverterPage(); });
}

void ScreenshotRunner::giveUp()
{
    QStringList names {kStartPage,    kConnecting,  kMusicList,     kMusicToolBar,
                       kCapacityView, kPreferences, kConverterPage, kVideoOptions};
    names += PageScreenshots::names();
    for (const QString& name : std::as_const(names)) {
        if (!m_taken.contains(name))
            std::fprintf(stderr, "screenshot: %s was not reached\n", qPrintable(name));
    }
    QCoreApplication::exit(2);
}
