/*
 * Drives the DeviceModel singleton end to end against device folders built on disk, checking which
 * devices it reports, how their lists show in the tree and what a selection loads. A test usually
 * makes a folder, passes its path to start() through an environment variable and waits for the
 * device to arrive through the event loop. It then imports media and compares tree rows, current
 * list and track models with fixed expectations. Product switches are globals read by the tree
 * code, so init() sets them to a known state before each test and cleanup() releases the model
 * afterwards. Pointers to devices, lists and rows stay good only until a remove, refresh, rebuild
 * or release, so tests look them up again.
 */
#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include "core/controller/devicemodel.h"
#include "core/devices/appledevice.h"
#include "core/devices/backupdevice.h"
#include "core/devices/cachedevice.h"
#include "core/devices/deviceitem.h"
#include "core/devices/deviceitemmodel.h"
#include "core/devices/tipdevice.h"
#include "core/library/abstractplaylist.h"
#include "core/library/abstracttrack.h"
#include "core/library/abstracttrackitem.h"
#include "core/library/photoplaylist.h"
#include "core/settings/preferencevalues.h"
#include "core/settings/productswitches.h"
#include "core/support/drversioncheckerthread.h"
#include "devicefixture.h"
#include "dialogprompts.h"
#include "iipod.h"
#include "kinddevice.h"
#include "mediagen.h"
#include "tracks/model/mediatrackmodel.h"
#include "tracks/model/phototrackmodel.h"
#include "virtualdevice.h"
#include "zutestseam.h"

using kinddevice::KindDevice;

namespace {

// Sends device events from a thread of its own, as the device layer does.
void notifyFromOtherThread(DeviceModel* model, const QList<int>& events)
{
    // The events are captured by value, so the worker has its own copy and shares only the model
    // pointer with the caller.
    QThread* thread = QThread::create([model, events] {
        for (int event : events)
            model->notify(event, nullptr);
    });
    thread->start();
    // Blocks until notify() has returned for the last event. The caller's event loop does not run
    // meanwhile, so anything the model queues to that thread is still pending when this helper
    // returns.
    thread->wait();
    delete thread;
}

}  // namespace

// Row kinds appear as plain numbers: 1 is the CATEGORIES group with 2 All, 4 Music and 6 Movies
// below it, 13 is the PHOTOS group with 14 camera roll and 15 albums, 23 is Backup, and 27 is the
// row shown while no device is connected.
class DeviceModelTest : public QObject
{
    Q_OBJECT

private:
    // Holds the tone, the touch template and the device folders of the whole run; QTemporaryDir
    // deletes them when the test object is destroyed.
    QTemporaryDir m_dir;
    // Written once in initTestCase() and imported by fill() for songs and movies alike, so the
    // kind of a track comes from the import call and not from the file.
    QString m_tone;
    QString m_touchTemplate;
    // Counts across the whole run and is not reset per test, because m_dir is shared and a reused
    // folder name would bring in the content of an earlier test.
    int m_folderCount = 0;

    // Returns the folder path even when the skeleton could not be made; the failure is only
    // logged, so a caller can't tell from the result. An empty name leaves the default of the
    // options in place.
    QString makeDevice(vdevice::Model model = vdevice::Model::IPodClassic, const QString& name = QString())
    {
        // Padded, so that folders found by name come in the order they were made.
        const QString folder = m_dir.filePath(QStringLiteral("dev%1").arg(++m_folderCount, 3, 10, QLatin1Char('0')));
        vdevice::Options options;
        options.model = model;
        if (!name.isEmpty())
            options.name = name;
        QString error;
        if (!vdevice::createSkeleton(folder, options, &error))
            qWarning() << error;
        return folder;
    }

    // Starts the model on the given folders and returns it, or null when init() fails. It returns
    // before the devices have arrived, so callers wait for deviceCount() or a signal. Since
    // instance() hands out the existing model, a test may fetch it and attach its spies before
    // calling this.
    DeviceModel* start(const QStringList& folders)
    {
        // Set before init(), which has to find the folder list there. The paths are joined with
        // colons, so a folder path must not contain one.
        qputenv("TRANSFER_DEVICE_PATHS", folders.join(QLatin1Char(':')).toUtf8());
        DeviceModel* model = DeviceModel::instance();
        if (!model->init())
            return nullptr;
        return model;
    }

    // Puts tones on the device as music and shows the new lists.
    void fill(DeviceModel* model, AppleDevice* device, int count, int movies = 0)
    {
        // A failed QCOMPARE in this helper returns from fill() only. The calling test runs on,
        // already marked as failed.
        IIPod* iPod = device->iPod();
        // The second argument picks the media type: 1 adds the tone as music, 2 as a movie. With
        // count 2 and movies 1 the device ends up with three tracks.
        for (int i = 0; i < count; ++i)
            QCOMPARE(iPod->importFile(m_tone.toUtf8().constData(), 1, nullptr, nullptr), 0);
        for (int i = 0; i < movies; ++i)
            QCOMPARE(iPod->importFile(m_tone.toUtf8().constData(), 2, nullptr, nullptr), 0);
        // Commit comes before the refresh. The refresh replaces the device's list objects and
        // rows, so pointers to them taken before fill() must not be used afterwards.
        QCOMPARE(iPod->commitChanges(), 0);
        model->treeModel()->refreshDevice(device);
    }

    // A classic iPod holding one song, with its Music list current.
    AppleDevice* startWithMusicShown(DeviceModel** modelOut)
    {
        DeviceModel* model = start({makeDevice()});
        if (!model || !QTest::qWaitFor([model] { return model->deviceCount() == 1; }, 10000))
            return nullptr;
        AppleDevice* device = model->appleDevices().value(0);
        fill(model, device, 1);
        // Looked up after fill(), because the refresh in there builds new rows.
        QStandardItem* music = model->treeModel()->findKindItem(topRow(model, 0), 4);
        if (!music)
            return nullptr;
        model->onDeviceItemSelected(music->index());
        *modelOut = model;
        return device;
    }

    // A fresh copy of the touch demo made once by the tool, so edits stay in one test.
    DeviceModel* startTouch()
    {
        const QString folder = m_dir.filePath(QStringLiteral("touch%1").arg(++m_folderCount));
        // The target folder does not exist yet, so cp creates it as a copy of the template. With
        // an existing target it would put the template inside it, one level too deep. The counter
        // keeps the name unique.
        if (QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), m_touchTemplate, folder}) != 0)
            return nullptr;
        DeviceModel* model = start({folder});
        if (!model || !QTest::qWaitFor([model] { return model->deviceCount() == 1; }, 10000))
            return nullptr;
        return model;
    }

    // Gives null when the row is missing or is not a DeviceItem.
    static DeviceItem* topRow(DeviceModel* model, int row)
    {
        return dynamic_cast<DeviceItem*>(model->treeModel()->item(row));
    }

private slots:
    // Runs once before the tests. The tone and the touch template are made here and then only read
    // or copied, which spares each test the cost of making them.
    void initTestCase()
    {
        dialogprompts::install();
        QVERIFY(m_dir.isValid());
        m_tone = m_dir.filePath(QStringLiteral("tone.m4a"));
        mediagen::Tags tags;
        tags.title = QStringLiteral("Harbor Tone");
        tags.artist = QStringLiteral("Harbor");
        QString error;
        QVERIFY2(mediagen::writeTone(m_tone, 500, 440, tags, &error), qPrintable(error));
        m_touchTemplate = m_dir.filePath(QStringLiteral("touch"));
        QVERIFY(devicefixture::makeDevice(m_touchTemplate, {QStringLiteral("--model"), QStringLiteral("touch")}));
    }

    // Runs before each test, and before each data row of a data-driven one. The switches are
    // process-wide, so a value left by one test would change the tree in the next. Phone, photo
    // and playlist editing features start switched off; tests that need them turn them on before
    // the device arrives.
    void init()
    {
        isContainIPhones = false;
        isContainCategories = true;
        isContainAllmedia = true;
        isContainMusic = true;
        isContainMovies = true;
        isContainCustomPlaylist = true;
        isContainCameraRoll = false;
        isContainCameraRoll2 = false;
        isContainPictures = false;
        isContainCameraShot = false;
        isContainSMS = isContainContacts = isContainCalllist = false;
        isSupportOperatePlaylist = false;
        ProductType = 0;
        ZuTestSeam::reset();
        // Answers messages with OK, so no test has to wait for a user.
        ZuTestSeam::setMessageResponder([](const ZuMessageRequest&) { return QDialogButtonBox::Ok; });
    }

    // Releasing the model lets the next instance() call start with a new one. It goes first, while
    // the message responder is still in place.
    void cleanup()
    {
        DeviceModel::release();
        ZuTestSeam::reset();
    }

    void readyDeviceIsHandedOver()
    {
        const QString folder = makeDevice(vdevice::Model::IPodClassic, QStringLiteral("Deck"));
        DeviceModel* model = DeviceModel::instance();
        // The spy is attached before start(), so the arrival can't be missed.
        QSignalSpy added(model, &DeviceModel::deviceAdded);
        // Before any device arrives the tree holds one row of kind 27. The device takes its place,
        // which is why the row count is still 1 further down.
        QCOMPARE(deviceItemKind(model->treeModel()->item(0)), 27);
        QVERIFY(start({folder}));

        QVERIFY(added.wait(10000));
        auto* device = added.at(0).at(0).value<AbstractDevice*>();
        QVERIFY(device);
        QCOMPARE(model->appleDevices(), QList<AppleDevice*>() << qobject_cast<AppleDevice*>(device));
        QCOMPARE(model->deviceOf(qobject_cast<AppleDevice*>(device)->iPod()), device);
        QCOMPARE(device->name(), QStringLiteral("Deck"));
        QCOMPARE(model->deviceCount(), 1);
        QCOMPARE(model->treeModel()->rowCount(), 1);
        QCOMPARE(topRow(model, 0)->device(), device);
        QVERIFY(!model->isDeviceLoading());
        QCOMPARE(model->arrivalCount(), 1);
        QCOMPARE(model->indexOfDevice(device).row(), 0);
        // The tip device lost its row to the arriving device, so it has no index any more.
        QVERIFY(!model->indexOfDevice(model->tipDevice()).isValid());
    }

    // Damaged pictures cost the pictures, not the device: it arrives and the user is told once.
    void damagedArtworkIsNamedAndTheDeviceStays()
    {
        const QString folder = makeDevice(vdevice::Model::IPodClassic, QStringLiteral("Worn"));
        // The damaged file is in place before start(), so the device is already worn when the
        // model first reads it.
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/iPod_Control/Artwork")));
        QFile artwork(folder + QStringLiteral("/iPod_Control/Artwork/ArtworkDB"));
        QVERIFY(artwork.open(QIODevice::WriteOnly));
        // 96 bytes of the letter x are not a readable artwork database.
        artwork.write(QByteArray(96, 'x'));
        artwork.close();
        ZuTestSeam::setMessageResponder([](const ZuMessageRequest&) { return QDialogButtonBox::Ok; });
        DeviceModel* model = start({folder});
        QVERIFY(model);
        // Attached after start() and still in time, because the check result is delivered once
        // wait() runs the event loop.
        QSignalSpy ended(model, &DeviceModel::deviceCheckEnded);
        QVERIFY(ended.wait(10000));
        QCOMPARE(model->deviceCount(), 1);
        const QList<ZuMessageRequest> messages = ZuTestSeam::messages();
        // Exactly one message: a second one would mean that the user is told twice about the same
        // damage.
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.at(0).kind, ZuMessageKind::Warning);
        QVERIFY2(messages.at(0).text.contains(QStringLiteral("\"Worn\" is damaged")), qPrintable(messages.at(0).text));
    }

    void failedArrivalEndsLoading()
    {
        DeviceModel* model = DeviceModel::instance();
        QSignalSpy failed(model, &DeviceModel::deviceAddFail);
        // Event 0 begins an arrival and event 4 ends it as failed. Both carry a null iPod, so
        // neither path may depend on a device object.
        notifyFromOtherThread(model, {0});
        // No event loop has run since the helper returned, so the loading flag must change inside
        // notify() itself. The failure signal may be delivered later and is therefore awaited with
        // QTRY_COMPARE.
        QVERIFY(model->isDeviceLoading());
        notifyFromOtherThread(model, {4});
        QVERIFY(!model->isDeviceLoading());
        // A failed arrival is counted just like a successful one.
        QCOMPARE(model->arrivalCount(), 1);
        QTRY_COMPARE(failed.count(), 1);
        QCOMPARE(model->deviceCount(), 0);
        QCOMPARE(deviceItemKind(model->treeModel()->item(0)), 27);
    }

    void removedFolderLeavesNoDanglingDevice()
    {
        const QString folder = makeDevice();
        DeviceModel* model = start({folder});
        QVERIFY(model);
        QTRY_COMPARE(model->deviceCount(), 1);
        auto* device = model->appleDevices().value(0);
        fill(model, device, 3);

        QStandardItem* music = model->treeModel()->findKindItem(topRow(model, 0), 4);
        QVERIFY(music);
        // The Music list is made current first, so that the removal has a current device, a
        // current list and three shown tracks to clear.
        model->onDeviceItemSelected(music->index());
        QCOMPARE(model->currentDevice(), device);
        QCOMPARE(model->currentKind(), 4);
        QCOMPARE(model->mediaTrackModel()->rowCount(), 3);

        QSignalSpy deleting(model, &DeviceModel::deviceDeleting);
        QSignalSpy deleted(model, &DeviceModel::deviceDeleted);
        QSignalSpy select(model, &DeviceModel::selectDeviceItem);
        // The key is computed while the device still exists. After the removal the device pointer
        // is gone and only this number can identify it.
        const qulonglong key = DeviceModel::deviceKey(device->iPod());
        QVERIFY(QDir(folder).removeRecursively());
        // Deleting the folder stands for unplugging the device. The model finds out by itself,
        // hence the long timeout.
        QTRY_VERIFY_WITH_TIMEOUT(deleted.count() >= 1, 10000);

        // QList::value() gives a default value when no signal came, so a missing deviceDeleting
        // signal fails the comparison instead of crashing.
        QCOMPARE(deleting.value(0).value(0).toULongLong(), key);
        QCOMPARE(model->deviceCount(), 0);
        QVERIFY(model->appleDevices().isEmpty());
        QVERIFY(!model->currentDevice());
        QVERIFY(!model->currentPlaylist());
        QCOMPARE(model->mediaTrackModel()->rowCount(), 0);
        QCOMPARE(model->treeModel()->rowCount(), 1);
        QCOMPARE(deviceItemKind(model->treeModel()->item(0)), 27);
        // One request to select the row that replaced the device; a second would make the page
        // change twice.
        QCOMPARE(select.count(), 1);
        QCOMPARE(select.at(0).at(0).value<QStandardItem*>(), model->treeModel()->item(0));
    }

    void devicesArrivingTogetherAreCheckedInOrder()
    {
        const QString first = makeDevice(vdevice::Model::IPodClassic, QStringLiteral("First"));
        const QString second = makeDevice(vdevice::Model::IPodNano2G, QStringLiteral("Second"));
        DeviceModel* model = DeviceModel::instance();
        // Both lists are filled by signals, so the test compares the order of the checks with the
        // order of arrival and does not assume that the first folder arrives first.
        QList<AbstractDevice*> arrived;
        QList<AbstractDevice*> checked;
        connect(model, &DeviceModel::deviceAdded, this, [&arrived](AbstractDevice* d) { arrived.append(d); });
        connect(model, &DeviceModel::deviceCheckEnded, this, [&checked](AbstractDevice* d, int) { checked.append(d); });
        QVERIFY(start({first, second}));
        QTRY_COMPARE_WITH_TIMEOUT(checked.size(), 2, 10000);
        // Gives a surplus third check time to show up before the size is compared again.
        QTest::qWait(200);
        QCOMPARE(checked.size(), 2);
        QCOMPARE(checked, arrived);
        // Every device of the built-in list may be imported to and repaired.
        for (AppleDevice* device : model->appleDevices()) {
            QCOMPARE(device->importPermission(), 1);
            QCOMPARE(device->repairPermission(), 1);
        }
    }

    // Jobs queued at once on the shared thread run one after the other in
    // order, and a device forgotten while queued is never checked.
    void checkThreadQueuesJobs()
    {
        const QString a = makeDevice();
        const QString b = makeDevice(vdevice::Model::IPodVideo);
        const QString c = makeDevice(vdevice::Model::IPodNano2G);
        // The model is only used to get three real devices. The jobs run on a separate checker
        // thread made by this test.
        DeviceModel* model = start({a, b, c});
        QVERIFY(model);
        QTRY_COMPARE_WITH_TIMEOUT(model->deviceCount(), 3, 10000);
        const QList<AppleDevice*> devices = model->appleDevices();

        DRVersionCheckerThread thread;
        QList<qulonglong> order;
        connect(
            &thread, &DRVersionCheckerThread::deviceChecked, this, [&order](qulonglong key, int) { order.append(key); },
            Qt::DirectConnection);
        // With this object as context the handler runs in the test's thread, through its event
        // loop. QThread emits finished() shortly before the thread has really ended, so wait() has
        // to come before the thread is started again for the next job.
        connect(&thread, &QThread::finished, this, [&thread] {
            thread.wait();
            thread.startNext();
        });
        for (AppleDevice* device : devices) {
            VersionCheckJob job;
            job.key = DeviceModel::deviceKey(device->iPod());
            job.iPod = device->iPod();
            job.device = device;
            thread.enqueue(job);
        }
        // The first call starts job one; the second returns false because that job's run is not
        // over yet.
        QVERIFY(thread.startNext());
        QVERIFY(!thread.startNext());
        // The finished handler needs the event loop, which has not run since startNext(), so job
        // three is certain to be still in the queue. Of three jobs, two keys remain.
        thread.forgetDevice(devices.at(2)->iPod());
        QTRY_COMPARE(order.size(), 2);
        // Leaves time for a third key to turn up, which would mean that the forgotten device was
        // checked after all.
        QTest::qWait(100);
        QCOMPARE(order,
                 QList<qulonglong>() << DeviceModel::deviceKey(devices.at(0)->iPod())
                                     << DeviceModel::deviceKey(devices.at(1)->iPod()));
        QCOMPARE(thread.queuedCount(), 0);
    }

    void treeRows_data()
    {
        QTest::addColumn<bool>("iPhones");
        QTest::newRow("with Backup") << true;
        QTest::newRow("without Backup") << false;
    }

    void treeRows()
    {
        QFETCH(bool, iPhones);
        // Set before start() creates the model, so the tree is built with the Backup row from the
        // beginning.
        isContainIPhones = iPhones;
        const QString first = makeDevice(vdevice::Model::IPodClassic, QStringLiteral("First"));
        DeviceModel* model = start({first});
        QVERIFY(model);
        DeviceItemModel* tree = model->treeModel();
        QTRY_COMPARE_WITH_TIMEOUT(model->deviceCount(), 1, 10000);
        AbstractDevice* one = model->appleDevices().value(0);
        QCOMPARE(topRow(model, 0)->device(), one);
        if (iPhones) {
            QCOMPARE(tree->rowCount(), 2);
            // Backup takes the last row, below the device. Without the switch there is neither a
            // row nor a backup device object.
            QCOMPARE(deviceItemKind(tree->item(1)), 23);
            QCOMPARE(model->backupDevice()->displayName(), QStringLiteral("Backup"));
        } else {
            QCOMPARE(tree->rowCount(), 1);
            QVERIFY(!model->backupDevice());
        }

        // A second device goes above the last row: above Backup, or above the first device.
        const QString second = makeDevice(vdevice::Model::IPodVideo, QStringLiteral("Second"));
        Q_UNUSED(second);
        // A new model is started on both folders. The old tree and device pointers end here, so
        // tree is fetched again below.
        DeviceModel::release();
        model = start({first, second});
        tree = model->treeModel();
        QTRY_COMPARE_WITH_TIMEOUT(model->deviceCount(), 2, 10000);
        QList<QString> names;
        // With Backup the rows are First, Backup, and Second goes in at row 1. Without it First is
        // itself the last row, so Second goes in at row 0 and the order turns round.
        for (int row = 0; row < tree->rowCount(); ++row)
            names.append(topRow(model, row)->device()->displayName());
        if (iPhones)
            QCOMPARE(names,
                     QList<QString>() << "First"
                                      << "Second"
                                      << "Backup");
        else
            QCOMPARE(names,
                     QList<QString>() << "Second"
                                      << "First");

        // Loops over its own copy of the list, because each onRemoveDevice() call takes a device
        // out of the model's list.
        const QList<AppleDevice*> devices = model->appleDevices();
        for (AppleDevice* device : devices)
            model->onRemoveDevice(device->iPod());
        QCOMPARE(model->deviceCount(), 0);
        // Once the last device is gone the kind 27 row is back on top, above Backup if that is
        // shown.
        QCOMPARE(deviceItemKind(tree->item(0)), 27);
        QCOMPARE(tree->rowCount(), iPhones ? 2 : 1);
    }

    void subtreeDropsLoneAllRow()
    {
        DeviceModel* model = start({makeDevice()});
        QVERIFY(model);
        QTRY_COMPARE_WITH_TIMEOUT(model->deviceCount(), 1, 10000);
        AppleDevice* device = model->appleDevices().value(0);
        // Lists the kinds below the CATEGORIES group from top to bottom. The group is looked up on
        // each call, since a refresh replaces it; a missing group gives an empty list.
        auto categoryKinds = [model] {
            QList<int> kinds;
            QStandardItem* group = model->treeModel()->findKindItem(topRow(model, 0), 1);
            for (int i = 0; group && i < group->rowCount(); ++i)
                kinds << deviceItemKind(group->child(i));
            return kinds;
        };
        fill(model, device, 2, 1);
        QCOMPARE(categoryKinds(), QList<int>() << 2 << 4 << 6);
        // The device row and each list row carry a real picture.
        QVERIFY(!topRow(model, 0)->icon().pixmap(16).isNull());
        for (int kind : {2, 4, 6})
            QVERIFY2(!model->treeModel()->findKindItem(topRow(model, 0), kind)->icon().pixmap(16).isNull(),
                     qPrintable(QString::number(kind)));
        // The count in the text is 2 songs plus 1 movie.
        QCOMPARE(model->treeModel()->findKindItem(topRow(model, 0), 2)->text(), QStringLiteral("All (3)"));

        // With Movies switched off only All and Music are left: the All row goes.
        isContainMovies = false;
        // Changing a switch does not alter rows that already exist; the device has to be refreshed
        // or its row rebuilt for the change to show.
        model->treeModel()->refreshDevice(device);
        QCOMPARE(categoryKinds(), QList<int>() << 4);
        // Without Music too, a single list shows no CATEGORIES group at all.
        isContainMusic = false;
        model->treeModel()->rebuildDevice(model->treeModel()->deviceRow(device));
        QVERIFY(!model->treeModel()->findKindItem(topRow(model, 0), 1));
    }

    void removingCurrentDeviceByPage_data()
    {
        QTest::addColumn<bool>("dvdPage");
        QTest::newRow("DVD Rip page shown") << true;
        QTest::newRow("Music node shown") << false;
    }

    void removingCurrentDeviceByPage()
    {
        QFETCH(bool, dvdPage);
        DeviceModel* model = nullptr;
        AppleDevice* device = startWithMusicShown(&model);
        QVERIFY(device);
        QCOMPARE(model->currentDevice(), device);
        // Opening the DVD Rip page leaves no current device, although the device is still
        // connected and has its row.
        if (dvdPage)
            model->onDVDRipSelected();

        QSignalSpy select(model, &DeviceModel::selectDeviceItem);
        model->onRemoveCurDevice();
        if (dvdPage) {
            // The page made no device current, so there was nothing to remove.
            QCOMPARE(model->deviceCount(), 1);
            // Named directly, the device is removed even though it isn't current. The page stays
            // on kind 34 and no row is requested, so the user is not moved away from it.
            model->removeDevice(device);
            QCOMPARE(model->currentKind(), 34);
            QCOMPARE(select.count(), 0);
        } else {
            // Here the removed device was the one shown, so the model asks for the top row to be
            // selected instead.
            QCOMPARE(select.count(), 1);
            QCOMPARE(select.at(0).at(0).value<QStandardItem*>(), model->treeModel()->item(0));
        }
        QCOMPARE(model->deviceCount(), 0);
        QVERIFY(!model->currentDevice());
    }

    void ringtoneProductShowsRingtoneMaker()
    {
        // With this product type, selecting the row shown without a device leads to kind 36 and
        // not to that row's own kind.
        ProductType = 6;
        DeviceModel* model = DeviceModel::instance();
        QSignalSpy changed(model, &DeviceModel::deviceItemChanged);
        model->onDeviceItemSelected(model->treeModel()->item(0)->index());
        QCOMPARE(model->currentKind(), 36);
        // An invalid index ends at the same kind. As nothing changes, no second deviceItemChanged
        // signal is sent.
        model->onDeviceItemSelected(QModelIndex());
        QCOMPARE(model->currentKind(), 36);
        QCOMPARE(changed.count(), 1);
    }

    void cacheListSelectedOnce()
    {
        DeviceModel* model = DeviceModel::instance();
        QSignalSpy before(model, &DeviceModel::deviceItemBeforeChange);
        QSignalSpy changed(model, &DeviceModel::deviceItemChanged);
        model->onCacheListSelected();
        // The repeated call finds the cache list already current and emits neither signal, so both
        // counts stay at 1.
        model->onCacheListSelected();
        QCOMPARE(before.count(), 1);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(model->currentKind(), 33);
        QCOMPARE(model->currentDevice(), model->cacheDevice());
    }

    // Leaving a list and coming back keeps the boxes the user unticked.
    void checkStatesSurviveListChanges()
    {
        DeviceModel* model = start({makeDevice()});
        QVERIFY(model);
        QTRY_COMPARE_WITH_TIMEOUT(model->deviceCount(), 1, 10000);
        AppleDevice* device = model->appleDevices().value(0);
        fill(model, device, 2, 1);
        QStandardItem* all = model->treeModel()->findKindItem(topRow(model, 0), 2);
        // Kind 6 is the Movies list, so this variable holds the row with the single imported
        // movie. All shows 3 tracks and this list shows 1.
        QStandardItem* music = model->treeModel()->findKindItem(topRow(model, 0), 6);
        QVERIFY(all && music);
        model->onDeviceItemSelected(all->index());
        MediaTrackModel* tracks = model->mediaTrackModel();
        QCOMPARE(tracks->rowCount(), 3);
        tracks->trackAt(0)->setCheckState(0);
        // The track is remembered by id, because its row may differ once the list has been filled
        // again.
        const qint64 id = tracks->trackAt(0)->id();

        model->onDeviceItemSelected(music->index());
        QCOMPARE(tracks->rowCount(), 1);
        model->onDeviceItemSelected(all->index());
        QCOMPARE(tracks->rowCount(), 3);
        int unchecked = 0;
        for (int row = 0; row < tracks->rowCount(); ++row) {
            QStandardItem* cell = tracks->itemAt(row);
            if (tracks->trackAt(row)->id() == id)
                QCOMPARE(cell->checkState(), Qt::Unchecked);
            // Adds 1 for each unticked box. A total of 1 shows that the state came back for that
            // track and did not spread to the others.
            unchecked += cell->checkState() == Qt::Unchecked;
        }
        QCOMPARE(unchecked, 1);
    }

    // The touch demo holds a camera roll of 3 pictures, the album "Harbour Walk"
    // of 5 and an empty camera shot list.
    void photoNodes_data()
    {
        QTest::addColumn<bool>("roll");
        QTest::addColumn<bool>("pictures");
        QTest::addColumn<bool>("shot");
        QTest::addColumn<QStringList>("photoRows");
        // An expected row is written as kind, space, row text, so one string covers both the type
        // and the label with its count.
        QTest::newRow("all photo switches")
            << true << true << true << QStringList {"14 Camera Roll (3)", "15 Harbour Walk (5)"};
        QTest::newRow("albums only") << false << true << false << QStringList {"15 Harbour Walk (5)"};
        QTest::newRow("no photo switch") << false << false << false << QStringList();
    }

    void photoNodes()
    {
        QFETCH(bool, roll);
        QFETCH(bool, pictures);
        QFETCH(bool, shot);
        QFETCH(QStringList, photoRows);
        isContainCameraRoll = roll;
        isContainPictures = pictures;
        isContainCameraShot = shot;
        // The layer reports no second camera roll for this model: the switch adds no row.
        isContainCameraRoll2 = roll;
        DeviceModel* model = startTouch();
        QVERIFY(model);
        DeviceItem* deviceRow = topRow(model, 0);
        QStandardItem* photos = model->treeModel()->findKindItem(deviceRow, 13);
        // Without a photo list the PHOTOS group itself is missing, not just empty.
        QCOMPARE(bool(photos), !photoRows.isEmpty());
        QStringList rows;
        for (int i = 0; photos && i < photos->rowCount(); ++i) {
            auto* row = dynamic_cast<DeviceItem*>(photos->child(i));
            QVERIFY(row);
            auto* list = qobject_cast<PhotoPlaylist*>(row->playlist());
            QVERIFY(list);
            // The lists share the model's one photo track model, which is why selecting one list
            // replaces the photos of another.
            QCOMPARE(list->photoModel(), model->photoTrackModel());
            rows << QStringLiteral("%1 %2").arg(deviceItemKind(row)).arg(row->text());
        }
        QCOMPARE(rows, photoRows);
        QStandardItem* cameraShot = model->treeModel()->findKindItem(deviceRow, 17);
        QCOMPARE(bool(cameraShot), shot);
        if (shot) {
            // Camera Shot sits under a group of its own, kind 16, and not under PHOTOS. It is
            // shown even when it holds no pictures.
            QCOMPARE(deviceItemKind(cameraShot->parent()), 16);
            QCOMPARE(cameraShot->text(), QStringLiteral("Camera Shot (0)"));
        }

        if (!photos)
            return;
        // "Input Content" byte 12 hides the PHOTOS group, byte 14 the albums.
        PreferenceValues saved = currentPreferences;
        // With every byte at 1 nothing is hidden by preference, so each change below can be traced
        // to a single byte.
        std::fill(std::begin(currentPreferences.inputContent), std::end(currentPreferences.inputContent), 1);
        QVERIFY(!isDeviceItemHidden(photos));
        currentPreferences.inputContent[12] = 0;
        QVERIFY(isDeviceItemHidden(photos));
        currentPreferences.inputContent[12] = 1;
        currentPreferences.inputContent[14] = 0;
        // Byte 14 hides the album row alone; the group around it stays visible.
        QVERIFY(!isDeviceItemHidden(photos));
        QVERIFY(isDeviceItemHidden(model->treeModel()->findKindItem(photos, 15)));
        currentPreferences = saved;
    }

    void selectingPhotoListsLoadsTheirPhotos()
    {
        isContainCameraRoll = isContainPictures = true;
        DeviceModel* model = startTouch();
        QVERIFY(model);
        PhotoTrackModel* photos = model->photoTrackModel();
        // Photos are loaded in the background, so the rows can be counted only after this signal.
        QSignalSpy finished(photos, &PhotoTrackModel::loadPhotoFinished);
        QStandardItem* album = model->treeModel()->findKindItem(topRow(model, 0), 15);
        QStandardItem* roll = model->treeModel()->findKindItem(topRow(model, 0), 14);
        QStandardItem* music = model->treeModel()->findKindItem(topRow(model, 0), 4);
        QVERIFY(album && roll && music);

        model->onDeviceItemSelected(album->index());
        QCOMPARE(model->currentKind(), 15);
        AbstractPlaylist* albumList = model->currentPlaylist();
        QCOMPARE(albumList, dynamic_cast<DeviceItem*>(album)->playlist());
        QVERIFY(finished.wait(10000));
        QCOMPARE(photos->rowCount(), 5);
        for (int row = 0; row < photos->rowCount(); ++row)
            QCOMPARE(photos->trackAt(row)->playlist(), albumList);
        // Choosing a photo list empties the media track model, so the two models do not show
        // tracks at the same time.
        QCOMPARE(model->mediaTrackModel()->rowCount(), 0);

        // The next list replaces the rows; a media list leaves none.
        finished.clear();
        model->onDeviceItemSelected(roll->index());
        QVERIFY(finished.wait(10000));
        QCOMPARE(photos->rowCount(), 3);
        QCOMPARE(photos->trackAt(0)->trackKind(), 2);
        model->onDeviceItemSelected(music->index());
        // Choosing a media list clears the photo rows at once, without waiting for a signal.
        QCOMPARE(photos->rowCount(), 0);
        QVERIFY(!photos->isLoading());
        QCOMPARE(model->mediaTrackModel()->rowCount(), 10);
        // Photo lists keep their pictures when left, so coming back costs no re-read.
        QCOMPARE(albumList->tracks(false).size(), 5);
    }

    // A load still running when the album's device goes away (or its lists are
    // re-read) must not touch the deleted pictures.
    void leavingDeviceStopsThePhotoLoad_data()
    {
        QTest::addColumn<bool>("remove");
        QTest::newRow("device removed") << true;
        QTest::newRow("device refreshed") << false;
    }

    void leavingDeviceStopsThePhotoLoad()
    {
        QFETCH(bool, remove);
        isContainPictures = true;
        DeviceModel* model = startTouch();
        QVERIFY(model);
        AppleDevice* device = model->appleDevices().value(0);
        PhotoTrackModel* photos = model->photoTrackModel();
        QStandardItem* album = model->treeModel()->findKindItem(topRow(model, 0), 15);
        QVERIFY(album);
        model->onDeviceItemSelected(album->index());
        // The load may still be running or may already have delivered rows. Either state gives the
        // removal or refresh something to clear.
        QVERIFY(photos->isLoading() || photos->rowCount() > 0);

        if (remove) {
            // Works without naming the device, because selecting its album made that device
            // current.
            model->onRemoveCurDevice();
            QCOMPARE(model->deviceCount(), 0);
            QVERIFY(!model->currentPlaylist());
        } else {
            model->treeModel()->refreshDevice(device);
        }
        QVERIFY(!photos->isLoading());
        QCOMPARE(photos->rowCount(), 0);
        // Nothing of the stopped load arrives later.
        QTest::qWait(300);
        QCOMPARE(photos->rowCount(), 0);
    }

    void newAlbumsArePhotoLists()
    {
        isContainPictures = true;
        DeviceModel* model = startTouch();
        QVERIFY(model);
        AppleDevice* device = model->appleDevices().value(0);
        auto* first = qobject_cast<PhotoPlaylist*>(device->createPlaylist(15));
        auto* second = qobject_cast<PhotoPlaylist*>(device->createPlaylist(15));
        QVERIFY(first && second);
        QCOMPARE(first->name(), QStringLiteral("New Album"));
        // A name already in use gets a number: the first album is New Album, the next New Album 1,
        // then New Album 2.
        QCOMPARE(second->name(), QStringLiteral("New Album 1"));
        QCOMPARE(first->type(), 15);
        QCOMPARE(first->photoModel(), model->photoTrackModel());
        QVERIFY(device->playlists().contains(first));

        AbstractPlaylist* walk = device->playlistsOfType(15).value(0);
        QVERIFY(walk);
        // Takes the first 2 of the 5 pictures in Harbour Walk, which gives the new album its count
        // of 2.
        QList<AbstractTrack*> picked = walk->tracks(false).mid(0, 2);
        auto* third = qobject_cast<PhotoPlaylist*>(device->createPlaylistWithTracks(15, picked));
        QVERIFY(third);
        QCOMPARE(third->name(), QStringLiteral("New Album 2"));
        QCOMPARE(third->tracks(true).size(), 2);

        // Rebuilds the device's rows and returns the one for the new album. It is found by id, as
        // rows from before the rebuild are gone.
        QStandardItem* group = model->treeModel()->rebuildAndFind(device, third->id());
        QVERIFY(group);
        QCOMPARE(group->text(), QStringLiteral("New Album 2 (2)"));
        // Harbour Walk and the three new albums; the camera roll adds no row because its switch is
        // off.
        QCOMPARE(model->treeModel()->findKindItem(topRow(model, 0), 13)->rowCount(), 4);

        // Albums are removed on the device like playlists.
        QVERIFY(device->removePlaylist(first, 0));
        device->deletePlaylist(first);
        QCOMPARE(device->playlistCountOfType(15), 3);
        // The match must be on the full name, since New Album 1 and New Album 2 are still there.
        QVERIFY(!device->hasPlaylistNamedOnDevice(3, QStringLiteral("New Album")));
    }

    void refreshForgetsTheOldCurrentList()
    {
        DeviceModel* model = nullptr;
        AppleDevice* device = startWithMusicShown(&model);
        QVERIFY(device);
        QVERIFY(model->currentPlaylist());
        // The refresh deletes every list object of the device.
        model->treeModel()->refreshDevice(device);
        // The current list was one of the deleted objects, so the model has to drop its pointer.
        // The rename query must then answer false and not follow it.
        QVERIFY(!model->currentPlaylist());
        QVERIFY(!model->canRenameCurrentPlaylist());
    }

    void playlistEditsSurviveReparse()
    {
        isSupportOperatePlaylist = true;
        const QString folder = makeDevice();
        DeviceModel* model = start({folder});
        QVERIFY(model);
        QTRY_COMPARE_WITH_TIMEOUT(model->deviceCount(), 1, 10000);
        AppleDevice* device = model->appleDevices().value(0);
        DeviceItemModel* tree = model->treeModel();
        QList<qint64> ids;
        for (int i = 0; i < 3; ++i)
            ids << tree->createPlaylistGetId(device, 12);
        // An id of -1 stands for a playlist that could not be created.
        QVERIFY(!ids.contains(-1));
        tree->rebuildDevice(tree->deviceRow(device));
        QStringList names;
        for (AbstractPlaylist* list : device->playlistsOfType(12))
            names << list->name();
        QCOMPARE(names,
                 QStringList() << "New Playlist"
                               << "New Playlist 1"
                               << "New Playlist 2");

        // A rename in place goes through the tree's edit role and the device's
        // worker; an empty name changes nothing.
        QStandardItem* second = findPlaylistItem(tree->deviceRow(device), ids[1]);
        QVERIFY(second);
        QVERIFY(second->isEditable());
        tree->setData(second->index(), QString(), Qt::EditRole);
        QCOMPARE(tree->data(second->index(), Qt::EditRole).toString(), QStringLiteral("New Playlist 1"));
        tree->setData(second->index(), QStringLiteral("Road Songs"), Qt::EditRole);
        QCOMPARE(tree->data(second->index(), Qt::EditRole).toString(), QStringLiteral("Road Songs"));

        AbstractPlaylist* third = nullptr;
        for (AbstractPlaylist* list : device->playlistsOfType(12))
            if (list->id() == ids[2])
                third = list;
        QVERIFY(third);
        QVERIFY(device->removePlaylist(third, 0));
        device->deletePlaylist(third);

        // Read the database again from the folder.
        DeviceModel::release();
        model = start({folder});
        QVERIFY(model);
        QTRY_COMPARE_WITH_TIMEOUT(model->deviceCount(), 1, 10000);
        names.clear();
        for (AbstractPlaylist* list : model->appleDevices().value(0)->playlistsOfType(12))
            names << list->name();
        // Of the three playlists one was renamed and one removed, which leaves two. The test makes
        // no commitChanges() call of its own, so the edits must have been saved along the way.
        QCOMPARE(names,
                 QStringList() << "New Playlist"
                               << "Road Songs");
    }

    void phoneGroupOrder_data()
    {
        QTest::addColumn<int>("productType");
        QTest::addColumn<QList<int>>("groups");
        QTest::addColumn<QList<int>>("phoneRows");
        // Type 3 puts CATEGORIES (1) above IPHONES (19) and type 2 swaps them. Type 8 keeps the
        // order of type 2 but moves kind 38 to the top of the phone rows.
        QTest::newRow("ProductType 3") << 3 << QList<int> {1, 19} << QList<int> {20, 21, 38, 22};
        QTest::newRow("ProductType 2") << 2 << QList<int> {19, 1} << QList<int> {20, 21, 38, 22};
        QTest::newRow("ProductType 8") << 8 << QList<int> {19, 1} << QList<int> {38, 20, 21, 22};
    }

    void phoneGroupOrder()
    {
        QFETCH(int, productType);
        QFETCH(QList<int>, groups);
        QFETCH(QList<int>, phoneRows);
        ProductType = productType;
        isContainSMS = isContainContacts = isContainCalllist = true;
        isContainCameraRoll2 = true;
        DeviceModel* model = DeviceModel::instance();
        // A stand-alone device that offers just these kinds, so the row order can be tested
        // without a folder or start(). It lives on the stack and is appended to the tree directly.
        KindDevice device({2, 4, 6, 20, 21, 38, 22, 37});
        DeviceItemModel* tree = model->treeModel();
        tree->appendDevice(&device);
        DeviceItem* row = tree->deviceRow(&device);
        QVERIFY(row);
        QList<int> groupKinds;
        for (int i = 0; i < row->rowCount(); ++i)
            groupKinds << deviceItemKind(row->child(i));
        // The second camera roll, kind 37, brings a PHOTOS group with it. Its place is not part of
        // this test, so it is left out of the comparison.
        groupKinds.removeAll(13);
        QCOMPARE(groupKinds, groups);
        QStandardItem* phone = tree->findKindItem(row, 19);
        QList<int> kinds;
        for (int i = 0; i < phone->rowCount(); ++i)
            kinds << deviceItemKind(phone->child(i));
        QCOMPARE(kinds, phoneRows);

        // The first Contacts kind never shows; byte 12 of "Input Content"
        // hides the PHOTOS group and the second camera roll with it.
        PreferenceValues saved = currentPreferences;
        std::fill(std::begin(currentPreferences.inputContent), std::end(currentPreferences.inputContent), 1);
        // Hidden although every preference byte is 1. The row does exist in the tree, as the kinds
        // compared above show, so hiding is separate from building.
        QVERIFY(isDeviceItemHidden(tree->findKindItem(row, 21)));
        QVERIFY(!isDeviceItemHidden(tree->findKindItem(row, 38)));
        QStandardItem* roll2 = tree->findKindItem(row, 37);
        QVERIFY(roll2);
        QVERIFY(!isDeviceItemHidden(roll2));
        // The byte belongs to the group, yet the roll is reported hidden too when asked for on its
        // own.
        currentPreferences.inputContent[12] = 0;
        QVERIFY(isDeviceItemHidden(roll2));
        QVERIFY(isDeviceItemHidden(tree->findKindItem(row, 13)));
        currentPreferences = saved;
        // The row has to go before the device does, because the tree would otherwise keep a
        // pointer to an object that ends with this function.
        tree->removeDeviceRow(&device);
        isContainSMS = isContainContacts = isContainCalllist = false;
    }

    // Group kinds have a heading; a plain list such as kind 2, and kind 0, give an empty string.
    void headerTitles()
    {
        QCOMPARE(headerTitle(1), QStringLiteral("CATEGORIES"));
        QCOMPARE(headerTitle(19), QStringLiteral("IPHONES"));
        QCOMPARE(headerTitle(2), QString());
        QCOMPARE(headerTitle(0), QString());
    }
};

// Supplies main() with an application object, which the event loop and the icon pixmaps need. The
// moc output is included below because the Q_OBJECT class is defined in this source file and not
// in a header.
QTEST_MAIN(DeviceModelTest)
#include "test_devicemodel.moc"
