// Opening a photo album of a virtual device in the photo grid. Run by hand:
//   bench_photo_load [--photos N] [--runs N] [--folder DIR]
// Each run loads the album into the grid and stops the clock when the first
// 36 thumbnails are shown (the 36th row is in the model and the grid has laid
// out and painted) and when all are loaded and painted. The baseline reads and
// decodes the same thumbnails, 96 x 64, with libgpod's photo calls alone.

// glib declares a member named "signals"; it must be read before Qt defines that word.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gpod/itdb.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QListView>
#include <QSignalSpy>

#include <algorithm>
#include <cstdio>
#include <cwchar>

#include "benchmedian.h"
#include "devicefixture.h"
#include "iipod.h"
#include "ipodplaylist.h"
#include "transfer.h"
#include "virtualdevice.h"

#include "core/controller/devicemodel.h"
#include "core/devices/appledevice.h"
#include "core/library/photoplaylist.h"
#include "tracks/model/mediatrackmodel.h"
#include "tracks/model/phototrackmodel.h"
#include "tracks/trackphotoform.h"

namespace {

// Both halves of the bench find the album by this name: findAlbum compares it as wide characters,
// libgpodAlone as UTF-8. With its terminator it must fit the 64-character buffers below.
const wchar_t AlbumName[] = L"Bench Album";

// Walks the device's linked list of playlists. Type 3 is the same value fillAlbum passes to
// createPlaylist, so a playlist of another type with this name is passed over. Null when no album
// matches.
IPodPlaylist* findAlbum(IIPod* device)
{
    for (objlist_st* node = device->playlists(); node; node = node->next) {
        auto* list = static_cast<IPodPlaylist*>(node->object);
        wchar_t name[64] = {};
        if (list && list->type() == 3 && list->name(name, 64) && std::wcscmp(name, AlbumName) == 0)
            return list;
    }
    return nullptr;
}

// Counts by following the next pointers to the end; a null list counts as 0.
int countOf(objlist_st* node)
{
    int count = 0;
    for (; node; node = node->next)
        ++count;
    return count;
}

// The album with that many pictures: eight different 640 x 480 pictures in turn.
IPodPlaylist* fillAlbum(IIPod* device, int photos, const QString& scratch)
{
    // An album left from an earlier run is reused only when its picture count matches. One with
    // another count is refused rather than topped up or cut, and main then tells the user which
    // folder to remove.
    IPodPlaylist* album = findAlbum(device);
    if (album && countOf(album->photos()) == photos)
        return album;
    if (album)
        return nullptr;
    wchar_t name[64] = {};
    std::wcscpy(name, AlbumName);
    if (device->createPlaylist(name, &album, 3, 0) != 0 || !album)
        return nullptr;
    QStringList files;
    for (int i = 0; i < 8; ++i) {
        QImage picture(640, 480, QImage::Format_RGB32);
        // Hue steps of 45 degrees run from 0 to 315, so no two of the eight pictures share a
        // colour.
        picture.fill(QColor::fromHsv(i * 45, 160, 200));
        for (int y = 0; y < 480; y += 40)
            for (int x = 0; x < 640; ++x)
                picture.setPixel(x, y, qRgb(20, 20, 20));
        files << QDir(scratch).filePath(QStringLiteral("picture%1.jpg").arg(i));
        if (!picture.save(files.last()))
            return nullptr;
    }
    for (int i = 0; i < photos; ++i) {
        // The files are used in rotation: picture 8 takes file 0 again, and 2000 pictures use each
        // file 250 times.
        if (device->addPhotoToAlbum(QFile::encodeName(files.at(i % files.size())).constData(), album, nullptr) != 0)
            return nullptr;
    }
    // The album must be committed before it is used, because libgpodAlone parses the photo
    // database from the device folder by itself.
    return device->commitChanges() == 0 ? album : nullptr;
}

// Both times count from the start of the same load. With fewer than 36 pictures in the album,
// first stays 0.
struct GridTimes
{
    double first = 0;  // ms until the first rows are shown
    double all = 0;    // ms until every row is loaded and shown
};

// Lays the grid out and paints it at once, as the next event-loop pass would.
void showNow(QListView* grid)
{
    // Layout and painting are forced here because a normal update is only queued; a clock read
    // right after it would leave the painting out.
    grid->doItemsLayout();
    grid->viewport()->repaint();
}

// Starts the album's load, then waits in an event loop for the model to report the end. The first
// time is taken inside the model's change signal, the second after a last forced paint.
GridTimes loadIntoGrid(PhotoPlaylist* album, trackphotoform* form)
{
    PhotoTrackModel* model = DeviceModel::instance()->photoTrackModel();
    QListView* grid = form->photoListView();
    GridTimes times;
    QElapsedTimer clock;
    // The lambda holds references to this function's locals, so the connection has to be cut
    // before returning; the model lives on and would otherwise call into a dead stack frame in the
    // next run.
    const QMetaObject::Connection counting = QObject::connect(model, &AbstractTrackModel::modelChanged, [&] {
        // A zero first time means not yet taken, so only the first change that reaches 36 rows
        // paints and stops the clock.
        if (times.first == 0 && model->rowCount() >= PhotoTrackModel::SingleRows) {
            showNow(grid);
            times.first = clock.nsecsElapsed() / 1e6;
        }
    });
    QSignalSpy finished(model, &PhotoTrackModel::loadPhotoFinished);
    clock.start();
    album->loadIntoTrackModel();
    // Waits at most 600000 ms, ten minutes; the event loop inside wait lets signals and paints
    // through meanwhile.
    finished.wait(600000);
    showNow(grid);
    times.all = clock.nsecsElapsed() / 1e6;
    QObject::disconnect(counting);
    return times;
}

// The same thumbnails read and decoded by libgpod alone: the first 36 and all.
GridTimes libgpodAlone(const QString& folder, int* decoded)
{
    GridTimes times;
    QElapsedTimer clock;
    clock.start();
    GError* error = nullptr;
    Itdb_PhotoDB* db = itdb_photodb_parse(QFile::encodeName(folder).constData(), &error);
    if (error)
        g_error_free(error);
    // On a failed parse the caller's decoded count keeps its 0, so main's comparison with the
    // picture count ends the bench.
    if (!db)
        return times;
    const QByteArray name = QString::fromWCharArray(AlbumName).toUtf8();
    *decoded = 0;
    for (GList* node = db->photoalbums; node; node = node->next) {
        auto* album = static_cast<Itdb_PhotoAlbum*>(node->data);
        if (name != album->name)
            continue;
        for (GList* member = album->members; member; member = member->next) {
            // Each call hands over a new pixbuf reference. It is dropped at once, so thousands of
            // decoded thumbnails never pile up in memory.
            auto* pixbuf = static_cast<GdkPixbuf*>(
                itdb_artwork_get_pixbuf(db->device, static_cast<Itdb_Artwork*>(member->data), 96, 64));
            if (pixbuf) {
                g_object_unref(pixbuf);
                ++*decoded;
            }
            if (*decoded == PhotoTrackModel::SingleRows)
                times.first = clock.nsecsElapsed() / 1e6;
        }
    }
    // The albums and artwork belong to the database, so it is freed only after the loops. The
    // total therefore includes both parsing and freeing.
    itdb_photodb_free(db);
    times.all = clock.nsecsElapsed() / 1e6;
    return times;
}

}  // namespace

int main(int argc, char* argv[])
{
    // Has to be set before QApplication is constructed, since that is when Qt picks its platform
    // plugin. A platform chosen by the user is kept.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"photos", "Pictures in the album.", "N", "2000"});
    parser.addOption({"runs", "Loads of the album.", "N", "5"});
    parser.addOption({"folder", "Device folder (kept between runs).", "DIR",
                      QDir::temp().filePath(QStringLiteral("harborline-bench-photos"))});
    parser.process(app);
    // Text that is not a number converts to 0 and is raised to 1, so "--runs abc" does one run.
    const int photoCount = qMax(1, parser.value("photos").toInt());
    const int runs = qMax(1, parser.value("runs").toInt());
    const QString folder = parser.value("folder");

    // An existing iTunesDB marks a device made earlier. Keeping it lets fillAlbum reuse its album
    // instead of importing the pictures again.
    if (!QFile::exists(folder + QStringLiteral("/iPod_Control/iTunes/iTunesDB"))) {
        vdevice::Options options;
        QString error;
        if (!vdevice::createSkeleton(folder, options, &error)) {
            std::fprintf(stderr, "cannot make the device: %s\n", qPrintable(error));
            return 1;
        }
    }
    devicefixture::Catcher arrival;
    IIPod* iPod = devicefixture::openDevices(&arrival, {folder}) ? arrival.deviceAt(folder) : nullptr;
    if (!iPod) {
        std::fprintf(stderr, "the device did not arrive\n");
        return 1;
    }
    const QString scratch = QDir::temp().filePath(QStringLiteral("harborline-bench-photo-files"));
    QDir().mkpath(scratch);
    std::printf("preparing %d pictures in %s ...\n", photoCount, qPrintable(folder));
    std::fflush(stdout);
    IPodPlaylist* list = fillAlbum(iPod, photoCount, scratch);
    if (!list) {
        std::fprintf(stderr, "cannot fill the album (a different count is left from an earlier run: remove %s)\n",
                     qPrintable(folder));
        return 1;
    }

    {
        // This block ends before the release calls below, so the form, album and device are
        // destroyed while the model and the device layer still exist.
        MediaTrackModel mediaModel;
        AppleDevice device(iPod, &mediaModel, nullptr);
        PhotoPlaylist album(&device, DeviceModel::instance()->photoTrackModel(), list);
        trackphotoform form;
        form.resize(900, 700);
        // The form must be visible, even offscreen: repaint does nothing on a hidden widget.
        form.show();

        QList<double> gridFirst, gridAll, aloneFirst, aloneAll;
        for (int run = 0; run < runs; ++run) {
            const GridTimes grid = loadIntoGrid(&album, &form);
            int decoded = 0;
            const GridTimes alone = libgpodAlone(folder, &decoded);
            // Times count only when both sides handled every picture; a partial load would look
            // fast.
            if (DeviceModel::instance()->photoTrackModel()->rowCount() != photoCount || decoded != photoCount) {
                std::fprintf(stderr, "run %d: %d rows, %d decoded of %d\n", run + 1,
                             DeviceModel::instance()->photoTrackModel()->rowCount(), decoded, photoCount);
                return 1;
            }
            std::printf("run %d: grid first 36 %.1f ms, all %.1f ms; libgpod alone first 36 %.1f ms, all %.1f ms\n",
                        run + 1, grid.first, grid.all, alone.first, alone.all);
            gridFirst << grid.first;
            gridAll << grid.all;
            aloneFirst << alone.first;
            aloneAll << alone.all;
        }
        std::printf("median of %d runs, %d pictures:\n", runs, photoCount);
        std::printf("  first 36 shown: %.1f ms (libgpod alone %.1f ms)\n", median(gridFirst), median(aloneFirst));
        std::printf("  all loaded and shown: %.1f ms (libgpod alone %.1f ms), ratio %.2f\n", median(gridAll),
                    median(aloneAll), median(aloneAll) > 0 ? median(gridAll) / median(aloneAll) : 0.0);
        // The model belongs to DeviceModel and outlives this block, so its rows are dropped while
        // the album and device are still alive.
        DeviceModel::instance()->photoTrackModel()->clear();
    }
    DeviceModel::release();
    Uninitialize_IPodBase();
    return 0;
}
