/*
 * Drives the photo track model with albums from a device that the fixture creates in a temporary
 * folder, and checks the rows its background loader delivers. The model tests build a
 * PhotoPlaylist on the shared device, start a load and wait for loadPhotoFinished, because rows
 * arrive through the event loop and not during the call. The last test runs the loader thread
 * directly and takes its records itself. Qt Test runs the slots in declaration order, so the
 * hundred-photo album is added after the tests that count the fixture's albums.
 */
#include <QImage>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QtTest>

#include "core/devices/appledevice.h"
#include "core/library/abstracttrackitem.h"
#include "core/library/photoplaylist.h"
#include "core/library/phototrack.h"
#include "core/library/trackitemroles.h"
#include "devicefixture.h"
#include "tracks/model/itemeditdata.h"
#include "tracks/model/mediatrackmodel.h"
#include "tracks/model/photopreviewthread.h"
#include "tracks/model/phototrackmodel.h"

namespace {

// The view model's display role holds the record's address as an integer, which is turned back
// into a pointer here. A row outside the model gives an invalid index and so a null result. The
// callers only look at the record and do not free it.
ItemEditData* recordAt(PhotoTrackModel& model, int row)
{
    const QModelIndex index = model.viewModel()->index(row, 0);
    return reinterpret_cast<ItemEditData*>(quintptr(index.data(Qt::DisplayRole).toLongLong()));
}

}  // namespace

class PhotoTrackModelTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void fitsSizes_data();
    void fitsSizes();
    void albumRowsGetThumbnails();
    void cameraRollRowsComeFromTheFiles();
    void anotherAlbumDropsTheFirstLoad();
    void largeAlbumArrivesInBatches();
    void loaderRunsOnWhatItCopiedOfTheTracks();

private:
    QTemporaryDir m_dir;
    devicefixture::Catcher m_catcher;
    IIPod* m_touch = nullptr;
    MediaTrackModel* m_mediaModel = nullptr;
    AppleDevice* m_device = nullptr;
};

void PhotoTrackModelTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QString folder = m_dir.filePath(QStringLiteral("touch"));
    QVERIFY(devicefixture::makeDevice(folder, {QStringLiteral("--model"), QStringLiteral("touch")}));
    QVERIFY(devicefixture::openDevices(&m_catcher, {folder}));
    m_touch = m_catcher.deviceAt(folder);
    QVERIFY(m_touch);
    m_mediaModel = new MediaTrackModel(this);
    m_device = new AppleDevice(m_touch, m_mediaModel, nullptr, this);
}

void PhotoTrackModelTest::cleanupTestCase()
{
    // The device wrapper is a child of the test object and would otherwise outlive the library
    // shut down below, so it is deleted by hand first.
    delete m_device;
    m_device = nullptr;
    Uninitialize_IPodBase();
}

void PhotoTrackModelTest::fitsSizes_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("box");
    QTest::addColumn<bool>("fits");
    // Height is the limit here: 64 * 4000 / 3000 = 85.3 gives 85, and 85 * 3000 / 4000 = 63.75
    // gives 63, so the result may be one short of the box.
    QTest::newRow("landscape photo") << QSize(4000, 3000) << QSize(85, 63) << true;
    QTest::newRow("same aspect") << QSize(960, 640) << QSize(96, 64) << true;
    QTest::newRow("small is enlarged") << QSize(48, 32) << QSize(96, 64) << true;
    QTest::newRow("upright") << QSize(3000, 4000) << QSize(48, 64) << true;
    // On a refused size the box must come back untouched, hence 96 x 64 again.
    QTest::newRow("empty") << QSize(0, 10) << QSize(96, 64) << false;
}

void PhotoTrackModelTest::fitsSizes()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, box);
    QFETCH(bool, fits);
    // Both go in as the box limits and come out as the fitted size.
    int width = 96;
    int height = 64;
    QCOMPARE(fitSizeKeepAspect(picture.width(), picture.height(), width, height), fits);
    QCOMPARE(QSize(width, height), box);
}

void PhotoTrackModelTest::albumRowsGetThumbnails()
{
    PhotoTrackModel model;
    PhotoPlaylist album(m_device, &model, devicefixture::libraryList(m_touch, 3));
    QSignalSpy finished(&model, &PhotoTrackModel::loadPhotoFinished);
    QSignalSpy changed(&model, &AbstractTrackModel::modelChanged);
    album.loadIntoTrackModel();
    QVERIFY(finished.wait(10000));
    QVERIFY(!model.isLoading());

    QCOMPARE(model.rowCount(), 5);
    QCOMPARE(changed.count(), 5);  // below 36 rows each one comes on its own
    for (int row = 0; row < model.rowCount(); ++row) {
        auto* photo = qobject_cast<PhotoTrack*>(model.trackAt(row));
        QVERIFY(photo);
        // The row must hold the album's own track object, not a copy; tracks(false) hands out the
        // existing objects without a reload.
        QCOMPARE(photo, album.tracks(false).at(row));
        ItemEditData* record = recordAt(model, row);
        QVERIFY(record);
        QCOMPARE(record->sourceKind, 0);
        QCOMPARE(record->photoItem, photo->photo());
        QCOMPARE(record->name, photo->title());
        QVERIFY(record->thumbnail && !record->thumbnail->isNull());
        QVERIFY(record->thumbnail->width() <= 96 && record->thumbnail->height() <= 64);
        QCOMPARE(model.viewModel()->index(row, 0).data(Qt::CheckStateRole).toInt(), 2);
        QVERIFY(!(model.itemAt(row)->flags() & Qt::ItemIsDragEnabled));
        QVERIFY(model.itemAt(row)->flags() & Qt::ItemIsUserCheckable);
    }

    // A remembered check state comes back on the next load.
    model.trackAt(1)->setCheckState(0);
    // Row 1 had state 2 after the first load. Without saving, the 0 set above would not be known
    // to the load that follows.
    album.saveCheckStates();
    album.loadIntoTrackModel();
    // The spy already holds the first load's signal, but wait() returns true only for a new
    // emission.
    QVERIFY(finished.wait(10000));
    QCOMPARE(model.viewModel()->index(1, 0).data(Qt::CheckStateRole).toInt(), 0);

    model.clear();
    QCOMPARE(model.rowCount(), 0);
}

void PhotoTrackModelTest::cameraRollRowsComeFromTheFiles()
{
    PhotoTrackModel model;
    PhotoPlaylist roll(m_device, &model, devicefixture::libraryList(m_touch, 9));
    QSignalSpy finished(&model, &PhotoTrackModel::loadPhotoFinished);
    roll.loadIntoTrackModel();
    QVERIFY(finished.wait(10000));
    QCOMPARE(model.rowCount(), 3);
    for (int row = 0; row < model.rowCount(); ++row) {
        ItemEditData* record = recordAt(model, row);
        // Camera roll records are kind 1 and carry a camera item, where album records are kind 0
        // and carry a photo item.
        QCOMPARE(record->sourceKind, 1);
        QVERIFY(record->cameraItem);
        QVERIFY(!record->photoItem);
        QVERIFY(record->thumbnail && !record->thumbnail->isNull());
        QVERIFY(record->thumbnail->width() <= 96 && record->thumbnail->height() <= 64);
    }
}

void PhotoTrackModelTest::anotherAlbumDropsTheFirstLoad()
{
    PhotoTrackModel model;
    PhotoPlaylist album(m_device, &model, devicefixture::libraryList(m_touch, 3));
    PhotoPlaylist roll(m_device, &model, devicefixture::libraryList(m_touch, 9));
    QSignalSpy finished(&model, &PhotoTrackModel::loadPhotoFinished);
    album.loadIntoTrackModel();
    // No event loop runs between the two calls, so rows queued by the first load can only be
    // handled once the second has begun.
    roll.loadIntoTrackModel();
    QVERIFY(finished.wait(10000));
    // Let anything the first loader still had queued arrive.
    QTest::qWait(200);
    // Three is the roll's own count; a leak from the five-photo album would raise it.
    QCOMPARE(model.rowCount(), 3);
    for (int row = 0; row < model.rowCount(); ++row)
        QCOMPARE(qobject_cast<PhotoTrack*>(model.trackAt(row))->trackKind(), 2);

    // Stopping the loader keeps the rows it delivered.
    album.loadIntoTrackModel();
    model.stopLoadingThread();
    QVERIFY(!model.isLoading());
    // May be anything from 0 to 5, depending on how far the loader got, so the checks below are
    // bounds and not exact counts.
    const int kept = model.rowCount();
    QTest::qWait(100);
    QVERIFY(model.rowCount() >= kept);
    QVERIFY(model.rowCount() <= 5);
}

void PhotoTrackModelTest::largeAlbumArrivesInBatches()
{
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(QColor(40, 90, 160));
    const QString file = m_dir.filePath(QStringLiteral("tile.jpg"));
    QVERIFY(picture.save(file));
    wchar_t name[] = L"Hundred";
    IPodPlaylist* hundred = nullptr;
    QCOMPARE(m_touch->createPlaylist(name, &hundred, 3, 0), 0);
    QVERIFY(hundred);
    // The same file is added a hundred times; each addition still has to become a photo of its
    // own.
    for (int i = 0; i < 100; ++i)
        QCOMPARE(m_touch->addPhotoToAlbum(file.toUtf8().constData(), hundred, nullptr), 0);
    QCOMPARE(m_touch->commitChanges(), 0);

    PhotoTrackModel model;
    PhotoPlaylist album(m_device, &model, hundred);
    QCOMPARE(album.tracks(true).size(), 100);
    QList<int> rowsAtChange;
    // Noting the row count at each signal shows the size of every batch, which a plain signal
    // count would not.
    connect(&model, &AbstractTrackModel::modelChanged, this, [&] { rowsAtChange.append(model.rowCount()); });
    QSignalSpy finished(&model, &PhotoTrackModel::loadPhotoFinished);
    album.loadIntoTrackModel();
    QVERIFY(finished.wait(20000));

    // 36 single rows, five batches of 12, the last 4 on finish.
    QList<int> expected;
    for (int row = 1; row <= 36; ++row)
        expected.append(row);
    // Gives 48, 60, 72, 84 and 96, so with the single rows and the final 100 there are 42 signals.
    for (int rows = 48; rows <= 96; rows += 12)
        expected.append(rows);
    expected.append(100);
    QCOMPARE(rowsAtChange, expected);
    for (int row = 0; row < 100; ++row)
        QCOMPARE(model.trackAt(row), album.tracks(false).at(row));
}

// What the loader reads of each photo it copies when it is made: the run goes
// on with the device's photos after the tracks are gone.
void PhotoTrackModelTest::loaderRunsOnWhatItCopiedOfTheTracks()
{
    PhotoTrackModel model;
    // On the heap, so that it can be deleted while the loader is running.
    auto* album = new PhotoPlaylist(m_device, &model, devicefixture::libraryList(m_touch, 3));
    const QList<AbstractTrack*> tracks = album->tracks(true);
    // Copied now because the track pointers dangle once the album is deleted; after that only the
    // size of the list may be used.
    QStringList titles;
    QList<IPodPhotoItem*> photos;
    for (AbstractTrack* track : tracks) {
        titles << track->title();
        photos << qobject_cast<PhotoTrack*>(track)->photo();
    }
    QVERIFY(!tracks.isEmpty());

    // Lives in this thread, so what the loader thread emits is queued for it and the lists below
    // are touched by one thread only.
    QObject receiver;
    QList<ItemEditData*> records;
    QList<int> positions;
    PhotoPreviewThread loader(tracks, 1);
    connect(&loader, &PhotoPreviewThread::addNewPhotoTrack, &receiver, [&](ItemEditData* record, int, int position) {
        records << record;
        positions << position;
    });
    loader.start();
    delete album;
    QVERIFY(loader.wait(10000));
    // wait() blocks without running the event loop, so the queued calls are delivered here, in the
    // order they were emitted.
    QCoreApplication::sendPostedEvents(&receiver, QEvent::MetaCall);

    QCOMPARE(records.size(), tracks.size());
    for (int i = 0; i < records.size(); ++i) {
        QCOMPARE(positions.at(i), i);
        QCOMPARE(records.at(i)->name, titles.at(i));
        QCOMPARE(records.at(i)->photoItem, photos.at(i));
        QVERIFY(records.at(i)->thumbnail && !records.at(i)->thumbnail->isNull());
        // No model takes these records over, so the receiver has to free them.
        freeItemEditData(records.at(i));
    }
}

QTEST_MAIN(PhotoTrackModelTest)
#include "test_phototrackmodel.moc"
