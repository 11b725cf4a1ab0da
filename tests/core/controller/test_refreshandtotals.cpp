/*
 * Runs the application's device model end to end under Qt Test, with generated songs, photos and
 * backup folders kept in a temporary directory. A test first sets global product switches, then
 * start() names the device folders in an environment variable and waits until the DeviceModel
 * singleton has found them. From there the tests call the model's own slots as the interface would
 * and compare tree rows, track titles and the six status totals, which a connection made in
 * start() copies into m_totals. init() puts the shared switches and dialog answers back before a
 * test, and cleanup() releases the model after it.
 */
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QThread>
#include <QtTest>

#include <gpod/itdb.h>

#include "core/controller/devicemodel.h"
#include "core/controller/refreshdevicethread.h"
#include "core/devices/appledevice.h"
#include "core/devices/backupdevice.h"
#include "core/devices/deviceitem.h"
#include "core/devices/deviceitemkind.h"
#include "core/devices/deviceitemmodel.h"
#include "core/library/abstractplaylist.h"
#include "core/library/abstracttrack.h"
#include "core/library/abstracttrackitem.h"
#include "core/library/backupplaylist.h"
#include "core/settings/preferencevalues.h"
#include "core/settings/productswitches.h"
#include "devicefixture.h"
#include "dialogprompts.h"
#include "iipod.h"
#include "ipodmediaitem.h"
#include "mediafacts.h"
#include "mediagen.h"
#include "phonebackupfixture.h"
#include "skeletonfixture.h"
#include "tasks/transferprogressform.h"
#include "tracks/model/mediatrackmodel.h"
#include "tracks/model/phototrackmodel.h"
#include "virtualdevice.h"
#include "zutestseam.h"

namespace {

// Totals hold count, size and duration of the whole list, then the same three for the checked
// rows. -1 stands for a figure that is not known, unlike 0 for an empty list.
const QList<qint64> unknownTotals(6, -1);

// Titles are sorted so that comparisons do not depend on the order of the rows.
QStringList shownTitles(AbstractTrackModel* model)
{
    QStringList titles;
    for (int row = 0; row < model->rowCount(); ++row)
        titles << model->trackAt(row)->title();
    titles.sort();
    return titles;
}

// Adds a song to the device folder's database with libgpod alone, as another
// program would, without the device layer knowing.
bool addTrackBehindTheProgram(const QString& folder, const QString& file, const QString& title)
{
    // libgpod takes paths as bytes in the file system's encoding, hence encodeName() rather than
    // toUtf8().
    Itdb_iTunesDB* db = itdb_parse(QFile::encodeName(folder).constData(), nullptr);
    if (!db)
        return false;
    Itdb_Track* track = itdb_track_new();
    // libgpod releases a track's strings with g_free(), so they have to be allocated with
    // g_strdup().
    track->title = g_strdup(title.toUtf8().constData());
    track->filetype = g_strdup("AAC audio file");
    track->mediatype = ITDB_MEDIATYPE_AUDIO;
    track->size = guint32(QFileInfo(file).size());
    // Milliseconds, the same length as the tone the calling test generates.
    track->tracklen = 500;
    // The database owns the track from here on, so itdb_free() releases it too. The track must
    // belong to a database before the copy below, which finds the device folder through it; -1
    // appends.
    itdb_track_add(db, track, -1);
    // Tracks of the library are also members of the master playlist, so adding the track to the
    // database alone is not enough.
    itdb_playlist_add_track(itdb_playlist_mpl(db), track, -1);
    // The copy comes first because it sets the track's path on the device, which the written
    // database must contain. If the copy fails, nothing is written and the database on disk stays
    // as it was.
    const bool ok =
        itdb_cp_track_to_ipod(track, QFile::encodeName(file).constData(), nullptr) && itdb_write(db, nullptr);
    itdb_free(db);
    return ok;
}

// A failed QVERIFY marks the running test as failed but returns only from this helper, so the
// caller carries on with its next statement.
void makeBackup(const QString& folder)
{
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(writePhoneBackupFile(folder + QStringLiteral("/sms.db"), QStringLiteral("sms")));
}

}  // namespace

// Status totals, the backup rows and device refresh against real device
// folders, with the application's own dialogs answered through the test seam.
class RefreshAndTotalsTest : public QObject
{
    Q_OBJECT

private:
    // Everything the tests create lies below this directory, which goes away with the test object.
    QTemporaryDir m_dir;
    // Not reset between tests, so folder names do not repeat during a run.
    int m_count = 0;
    // The values last reported by UpdateStatusInfo. Tests clear it when they need proof that a new
    // report arrived.
    QList<qint64> m_totals;

    // The number is raised on each call whatever the prefix: "dev" may give dev1 and a following
    // "backups" then gives backups2.
    QString newFolder(const QString& prefix)
    {
        return m_dir.filePath(QStringLiteral("%1%2").arg(prefix).arg(++m_count));
    }

    // Brings the model up on the given folders and returns null if init() fails or the device
    // count is not reached within ten seconds. With an empty list the count to wait for is 0.
    DeviceModel* start(const QStringList& folders)
    {
        // Has to be set before init() below. The paths are joined with colons, so a folder path
        // must not contain one.
        qputenv("TRANSFER_DEVICE_PATHS", folders.join(QLatin1Char(':')).toUtf8());
        DeviceModel* model = DeviceModel::instance();
        // Connected before init() so that totals reported during startup are caught as well.
        connect(model, &DeviceModel::UpdateStatusInfo, this, [this](QList<qint64>& values) { m_totals = values; });
        if (!model->init() || !QTest::qWaitFor([&] { return model->deviceCount() == folders.size(); }, 10000))
            return nullptr;
        return model;
    }

    // A classic iPod holding the generated songs (title, length in ms), its Music list current.
    AppleDevice* startWithSongs(const QList<QPair<QString, int>>& songs, QStringList* files = nullptr,
                                QList<IPodMediaItem*>* items = nullptr)
    {
        const QString folder =
            skeletonfixture::makeSkeleton(newFolder(QStringLiteral("dev")), vdevice::Model::IPodClassic);
        DeviceModel* model = start({folder});
        AppleDevice* device = model ? model->appleDevices().value(0) : nullptr;
        if (!device)
            return nullptr;
        QString error;
        for (int i = 0; i < songs.size(); ++i) {
            // m_count still has the value newFolder() gave it, so the files match their device
            // folder: for dev3 they are song3-0.m4a, song3-1.m4a and so on.
            const QString file = m_dir.filePath(QStringLiteral("song%1-%2.m4a").arg(m_count).arg(i));
            mediagen::Tags tags;
            tags.title = songs.at(i).first;
            IPodMediaItem* item = nullptr;
            // The numeric argument differs per song (300, 340, 380 for three). The import runs
            // only if the file was written, and 0 means success.
            if (!mediagen::writeTone(file, songs.at(i).second, 300 + 40 * i, tags, &error)
                || device->iPod()->importFile(file.toUtf8().constData(), 1, nullptr, &item) != 0) {
                qWarning() << error;
                return nullptr;
            }
            if (files)
                files->append(file);
            if (items)
                items->append(item);
        }
        if (device->iPod()->commitChanges() != 0)
            return nullptr;
        model->waitForVersionCheck();
        device->setPermissions(1, 1);
        // The songs were imported after start() had found the device, so its rows are refreshed
        // before the Music row is looked up and selected.
        model->treeModel()->refreshDevice(device);
        if (!selectKind(model, device, KindMusic))
            return nullptr;
        return device;
    }

    // Looks the row up afresh on each call, so tests need not keep a row pointer across a refresh
    // that rebuilds the rows.
    static QStandardItem* kindRow(DeviceModel* model, AbstractDevice* device, int kind)
    {
        return model->treeModel()->findKindItem(model->treeModel()->deviceRow(device), kind);
    }

    // Selects the row as a click in the tree would. The result is true only if the row exists and
    // the model really switched to that kind, so callers can check both at once.
    static bool selectKind(DeviceModel* model, AbstractDevice* device, int kind)
    {
        QStandardItem* row = kindRow(model, device, kind);
        if (row)
            model->onDeviceItemSelected(row->index());
        return row && model->currentKind() == kind;
    }

    // The Backup device over a backup folder holding the given SMS backups.
    DeviceModel* startWithBackups(const QStringList& names, QString* root)
    {
        // init() has switched this off for the test, so it is turned on here, before the model is
        // created.
        isContainIPhones = true;
        *root = newFolder(QStringLiteral("backups"));
        for (const QString& name : names)
            makeBackup(*root + QStringLiteral("/SMS/") + name);
        currentPreferences.backupDirectory = *root;
        // The model is fetched ahead of start() so that the spy is in place before init() can
        // begin listing backups.
        DeviceModel* model = DeviceModel::instance();
        QSignalSpy listed(model->treeModel(), &DeviceItemModel::loadBackupFilesFinished);
        // The listing may end while start() is still running. QSignalSpy::wait() only notices
        // signals that arrive after it is called, so the count is looked at first.
        if (!start({}) || !(listed.count() > 0 || listed.wait(10000)))
            return nullptr;
        return model;
    }

    // Fetched again for each use, because a new listing may replace the rows.
    static QStandardItem* smsGroup(DeviceModel* model)
    {
        return model->treeModel()->findKindItem(model->treeModel()->deviceRow(model->backupDevice()),
                                                KindSMSBackupsGroup);
    }

    // Gives the row texts in tree order. A missing group yields an empty list too, so the result
    // is the same whether the group is gone or merely has no children.
    static QStringList backupRows(DeviceModel* model)
    {
        QStringList rows;
        QStandardItem* group = smsGroup(model);
        for (int i = 0; group && i < group->rowCount(); ++i)
            rows << group->child(i)->text();
        return rows;
    }

private slots:
    void initTestCase()
    {
        dialogprompts::install();
        // QSignalSpy can record a DeviceItem pointer among a signal's arguments only if its type
        // is registered; missingBackupsLeaveTheTree() reads one back.
        qRegisterMetaType<DeviceItem*>();
        QVERIFY(m_dir.isValid());
    }

    // The switches are globals that single tests change, such as isContainPictures for the photo
    // test, so each test starts from the same set. Tests that need others must set them before
    // starting the model.
    void init()
    {
        isContainIPhones = false;
        isContainCategories = true;
        isContainAllmedia = isContainMusic = isContainMovies = true;
        isContainCustomPlaylist = true;
        isContainPictures = false;
        isContainCameraRoll = isContainCameraRoll2 = isContainCameraShot = false;
        isContainSMS = isContainContacts = isContainCalllist = false;
        ProductType = 0;
        m_totals.clear();
        ZuTestSeam::reset();
        // The default answer to a message is Ok; tests that have to confirm or refuse something
        // install their own responder later.
        ZuTestSeam::setMessageResponder([](const ZuMessageRequest&) { return QDialogButtonBox::Ok; });
    }

    // Qt Test calls this after a failed test as well, so the next one does not inherit the model.
    // The model goes first, while the responders are still installed.
    void cleanup()
    {
        DeviceModel::release();
        ZuTestSeam::reset();
    }

    // The totals follow the list shown and its check boxes without being asked.
    void musicListTotals()
    {
        QStringList files;
        AppleDevice* device = startWithSongs(
            {{QStringLiteral("Song 1"), 400}, {QStringLiteral("Song 2"), 700}, {QStringLiteral("Song 3"), 1000}},
            &files);
        QVERIFY(device);
        // Durations are read back from the written files instead of being taken as 400, 700 and
        // 1000, since an encoded file need not have exactly the length asked for.
        QList<qint64> sizes, durations;
        for (const QString& file : files) {
            MediaFacts facts {};
            QVERIFY(readMediaFacts(file.toUtf8().constData(), &facts));
            sizes << QFileInfo(file).size();
            durations << facts.durationMs;
        }
        const qint64 size = sizes[0] + sizes[1] + sizes[2];
        const qint64 duration = durations[0] + durations[1] + durations[2];
        // Selecting Music in startWithSongs() has already caused this report. All rows start
        // checked, so both halves are equal.
        QCOMPARE(m_totals, (QList<qint64> {3, size, duration, 3, size, duration}));

        MediaTrackModel* tracks = DeviceModel::instance()->mediaTrackModel();
        // The row is searched by title because the order of the list is not assumed; -1 means not
        // found.
        int second = -1;
        for (int row = 0; row < tracks->rowCount(); ++row)
            second = tracks->trackAt(row)->title() == QLatin1String("Song 2") ? row : second;
        QVERIFY(second >= 0);
        tracks->itemAt(second)->setCheckState(Qt::Unchecked);
        // Unchecking Song 2 leaves the first three figures alone and takes one item, its size and
        // its duration from the last three.
        QCOMPARE(m_totals, (QList<qint64> {3, size, duration, 2, size - sizes[1], duration - durations[1]}));
        tracks->checkAll();
        QCOMPARE(m_totals.at(3), qint64(3));
    }

    // An empty list has real totals of zero, whereas pages without a track list report -1
    // throughout.
    void totalsWithoutRows_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QList<qint64>>("totals");
        QTest::newRow("empty playlist") << "playlist" << QList<qint64> {0, 0, 0, 0, 0, 0};
        QTest::newRow("device node") << "device" << unknownTotals;
        QTest::newRow("DVD rip page") << "dvd" << unknownTotals;
    }

    void totalsWithoutRows()
    {
        QFETCH(QString, shown);
        QFETCH(QList<qint64>, totals);
        AppleDevice* device = startWithSongs({{QStringLiteral("Song 1"), 400}});
        QVERIFY(device);
        DeviceModel* model = DeviceModel::instance();
        if (shown == QLatin1String("playlist")) {
            // The new playlist has no row yet, so the device's rows are rebuilt and the row is
            // found by the playlist's id.
            const qint64 id = model->treeModel()->createPlaylistGetId(device, KindCustomPlaylist);
            QStandardItem* row = model->treeModel()->rebuildAndFind(device, id);
            QVERIFY(row);
            model->onDeviceItemSelected(row->index());
        } else if (shown == QLatin1String("device")) {
            model->onDeviceItemSelected(model->indexOfDevice(device));
        } else {
            model->onDVDRipSelected();
        }
        // Before the selection m_totals held the figures of the one song in Music, so a match
        // means that the change of page reported new ones.
        QCOMPARE(m_totals, totals);
        // Emptied so that the second comparison can pass only if the explicit request reports the
        // totals again.
        m_totals.clear();
        model->onGetCurStatusInfo();
        QCOMPARE(m_totals, totals);
    }

    void photoAlbumTotals()
    {
        // Has to be on before start(), since init() turned pictures off.
        isContainPictures = true;
        const QString folder = newFolder(QStringLiteral("touch"));
        QVERIFY(devicefixture::makeDevice(folder, {QStringLiteral("--model"), QStringLiteral("touch")}));
        DeviceModel* model = start({folder});
        QVERIFY(model);
        // The spy exists before the album is selected so that the end of loading cannot be missed.
        // The wait needs that signal to arrive after selectKind() has returned.
        QSignalSpy loaded(model->photoTrackModel(), &PhotoTrackModel::loadPhotoFinished);
        QVERIFY(selectKind(model, model->appleDevices().value(0), KindPhotoAlbum));
        QVERIFY(loaded.wait(10000));
        model->onGetCurStatusInfo();
        // Photos are counted, five in all and five checked, but their size and duration are
        // reported as unknown.
        QCOMPARE(m_totals, (QList<qint64> {5, -1, -1, 5, -1, -1}));
    }

    void refreshShowsWhatChangedOnTheDevice()
    {
        AppleDevice* device = startWithSongs({{QStringLiteral("Song 1"), 400}});
        QVERIFY(device);
        DeviceModel* model = DeviceModel::instance();
        const QString song = m_dir.filePath(QStringLiteral("outside.m4a"));
        QString error;
        QVERIFY2(mediagen::writeTone(song, 500, 500, {}, &error), qPrintable(error));
        // From here the database on disk holds two songs while the model still knows one.
        QVERIFY(addTrackBehindTheProgram(devicefixture::devicePath(device->iPod()), song, QStringLiteral("Outside")));

        QList<QThread*> refreshedOn;
        connect(model, &DeviceModel::deviceRefreshed, this,
                [&refreshedOn] { refreshedOn << QThread::currentThread(); });
        QSignalSpy selected(model, &DeviceModel::selectDeviceItem);
        QSignalSpy ended(model, &DeviceModel::deviceRefreshed);
        // A QPointer turns null when its object is deleted, which lets the test see the thread
        // free itself at the end.
        QPointer<RefreshDeviceThread> thread = new RefreshDeviceThread(model, device);
        thread->start();
        QVERIFY(ended.wait(10000));
        // Exactly one entry is expected, so this also checks that the signal was delivered once.
        QCOMPARE(refreshedOn, QList<QThread*> {QThread::currentThread()});
        // The refresh leaves no list open and asks for the device row to be selected, which is why
        // Music is selected again below before its titles are read.
        QVERIFY(!model->currentPlaylist());
        QCOMPARE(selected.last().at(0).value<QStandardItem*>(), model->treeModel()->deviceRow(device));
        // The imported song plus the one added through libgpod.
        QCOMPARE(kindRow(model, device, KindAllMedia)->text(), QStringLiteral("All (2)"));
        QVERIFY(selectKind(model, device, KindMusic));
        QCOMPARE(shownTitles(model->mediaTrackModel()), (QStringList {"Outside", "Song 1"}));
        // A finished thread frees itself.
        QTRY_VERIFY(!thread);
    }

    void refreshOfADeviceThatLeaves_data()
    {
        QTest::addColumn<bool>("folderRemoved");
        QTest::newRow("folder removed") << true;
        QTest::newRow("removed while reading") << false;
    }

    // Covers two ways of losing a device: its folder is gone before the thread starts to read, or
    // it is removed once the thread has been started. Both must end with no device in the model
    // and a thread that has freed itself.
    void refreshOfADeviceThatLeaves()
    {
        QFETCH(bool, folderRemoved);
        AppleDevice* device = startWithSongs({{QStringLiteral("Song 1"), 400}});
        QVERIFY(device);
        DeviceModel* model = DeviceModel::instance();
        QSignalSpy refreshed(model, &DeviceModel::deviceRefreshed);
        IIPod* iPod = device->iPod();
        // The path is taken while the device still exists.
        const QString folder = devicefixture::devicePath(iPod);
        if (folderRemoved)
            QVERIFY(QDir(folder).removeRecursively());
        QPointer<RefreshDeviceThread> thread = new RefreshDeviceThread(model, device);
        // Both spies are attached before start(), so a quick begin or end is counted too.
        QSignalSpy began(thread.data(), &RefreshDeviceThread::beginRefreshDevice);
        QSignalSpy ended(thread.data(), &RefreshDeviceThread::endRefreshDevice);
        thread->start();
        if (!folderRemoved) {
            // Waits for the reload before the device goes; its rows are not rebuilt afterwards.
            model->onRemoveDevice(iPod);
            // By now the thread may already have deleted itself, in which case the QPointer is
            // null and must not be followed.
            QVERIFY(!thread || thread->isFinished());
        }
        QTRY_COMPARE_WITH_TIMEOUT(model->deviceCount(), 0, 10000);
        QTRY_VERIFY(!thread);
        // Begin and end stay paired, once each, even though the device does not survive the
        // refresh.
        QCOMPARE(began.count(), 1);
        QCOMPARE(ended.count(), 1);
        if (!folderRemoved)
            QCOMPARE(refreshed.count(), 0);
        // With the last device gone, the tree consists of a single placeholder row.
        QCOMPARE(model->treeModel()->rowCount(), 1);
        QCOMPARE(model->treeModel()->item(0)->text(), QStringLiteral("No Device"));
    }

    // One item of three fails (its track left the device's database behind
    // the list's back): the task dialog names it and the list still loses
    // the row that was deleted.
    void deleteWithAFailedItemReloadsTheList()
    {
        QList<IPodMediaItem*> items;
        AppleDevice* device = startWithSongs(
            {{QStringLiteral("Song 1"), 400}, {QStringLiteral("Song 2"), 400}, {QStringLiteral("Song 3"), 400}},
            nullptr, &items);
        QVERIFY(device);
        DeviceModel* model = DeviceModel::instance();
        // A list of one node: the item and no next node.
        objlist_st gone {items.at(1), nullptr};
        QCOMPARE(device->iPod()->removeMediaItems(&gone), 0);
        QCOMPARE(device->iPod()->commitChanges(), 0);
        MediaTrackModel* tracks = model->mediaTrackModel();
        // Song 1 and Song 2 stay checked. The first can be deleted, the second is no longer in the
        // database, and Song 3 must survive because it is unchecked.
        for (int row = 0; row < tracks->rowCount(); ++row) {
            if (tracks->trackAt(row)->title() == QLatin1String("Song 3"))
                tracks->itemAt(row)->setCheckState(Qt::Unchecked);
        }

        ZuTestSeam::setMessageResponder([](const ZuMessageRequest&) { return QDialogButtonBox::Yes; });
        QStringList details;
        // Called for the dialogs that onDeleteChecked() opens; content that is not the progress
        // form is answered with 0 straight away.
        ZuTestSeam::setDialogResponder([&details](QDialog*, QWidget* content) {
            auto* form = qobject_cast<TransferProgressForm*>(content);
            if (!form)
                return 0;
            auto* ok = form->findChild<QPushButton*>(QStringLiteral("btnOk"));
            // The Ok button becoming enabled and visible marks the end of the task. The text is
            // read before the click, while the form is certainly still there. After 30 seconds
            // without it, details stays empty and the check below fails.
            if (QTest::qWaitFor([ok] { return ok->isEnabled() && !ok->isHidden(); }, 30000)) {
                details = form->findChild<QTextBrowser*>(QStringLiteral("textBrowser"))
                              ->toPlainText()
                              .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
                ok->click();
            }
            return 0;
        });
        model->onDeleteChecked();

        QVERIFY2(details.contains(QStringLiteral("Delete failed:Song 2")), qPrintable(details.join(QLatin1Char('|'))));
        // Song 2 is gone as well, though its deletion failed: the reloaded list follows the
        // database, not the outcome per item.
        QCOMPARE(shownTitles(tracks), QStringList {QStringLiteral("Song 3")});
        QCOMPARE(kindRow(model, device, KindMusic)->text(), QStringLiteral("Music (1)"));
    }

    void deletingABackupAsks_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("yes") << int(QDialogButtonBox::Yes);
        QTest::newRow("no") << int(QDialogButtonBox::No);
    }

    void deletingABackupAsks()
    {
        QFETCH(int, answer);
        QString root;
        DeviceModel* model = startWithBackups({QStringLiteral("Home 01-02-2013 10_00_00")}, &root);
        QVERIFY(model);
        QStandardItem* group = smsGroup(model);
        // The row count is read only if the group was found.
        QVERIFY(group && group->rowCount() == 1);
        model->onDeviceItemSelected(group->child(0)->index());
        QCOMPARE(model->currentKind(), int(KindSMSBackup));

        ZuTestSeam::setMessageResponder(
            [answer](const ZuMessageRequest&) { return QDialogButtonBox::StandardButton(answer); });
        QSignalSpy selected(model, &DeviceModel::selectDeviceItem);
        model->onDeleteBackupPlaylist();

        const QList<ZuMessageRequest> asked = ZuTestSeam::messages();
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.at(0).title, QStringLiteral("Delete Backup Item"));
        // The underscores in the time part of the folder name are shown as colons: 10_00_00
        // becomes 10:00:00.
        QCOMPARE(asked.at(0).text, QStringLiteral("Delete the \"Home 01-02-2013 10:00:00\". Are you sure?"));
        QCOMPARE(asked.at(0).buttons, QDialogButtonBox::Yes | QDialogButtonBox::No);
        const bool deleted = answer == QDialogButtonBox::Yes;
        // The folder on disk must follow the answer: gone after Yes, still there after No.
        QCOMPARE(QFileInfo::exists(root + QStringLiteral("/SMS/Home 01-02-2013 10_00_00")), !deleted);
        if (!deleted) {
            // After No, the same backup stays open and no other row is asked for.
            QVERIFY(selected.isEmpty());
            QCOMPARE(model->currentKind(), int(KindSMSBackup));
            QVERIFY(model->currentPlaylist());
            return;
        }
        // The last backup went: the first row of the tree is selected.
        QVERIFY(!model->currentPlaylist());
        QCOMPARE(selected.count(), 1);
        QCOMPARE(selected.at(0).at(0).value<QStandardItem*>(), model->treeModel()->item(0));
        QCOMPARE(backupRows(model), QStringList());
    }

    // The backup delete removes lists with their files: on any other list it does nothing.
    void backupDeleteLeavesOtherLists()
    {
        QList<IPodMediaItem*> items;
        AppleDevice* device = startWithSongs({{QStringLiteral("Song 1"), 400}}, nullptr, &items);
        QVERIFY(device && items.size() == 1);
        DeviceModel* model = DeviceModel::instance();
        const qint64 id = model->treeModel()->createPlaylistGetId(device, KindCustomPlaylist);
        AbstractPlaylist* list = nullptr;
        // Picks the playlist whose id was returned on creation; list stays null if none matches.
        for (AbstractPlaylist* candidate : device->playlistsOfType(KindCustomPlaylist))
            list = candidate->id() == id ? candidate : list;
        QVERIFY(list);
        objlist_st track {items.at(0), nullptr};
        objlist_st target {devicefixture::libraryList(device->iPod(), 16), nullptr};
        // The song is added on the device directly, so the rows are rebuilt next to pick up the
        // playlist's new content.
        QCOMPARE(device->iPod()->addTracksToPlaylists(&track, &target, 0), 0);
        QStandardItem* row = model->treeModel()->rebuildAndFind(device, id);
        QVERIFY(row);
        model->onDeviceItemSelected(row->index());
        QCOMPARE(model->currentKind(), int(KindCustomPlaylist));

        // Yes would confirm a deletion if one were asked for, so the unchanged lists below show
        // that none was attempted.
        ZuTestSeam::setMessageResponder([](const ZuMessageRequest&) { return QDialogButtonBox::Yes; });
        model->onDeleteBackupPlaylist();

        QVERIFY(ZuTestSeam::messages().isEmpty());
        QCOMPARE(model->currentPlaylist(), list);
        QCOMPARE(device->playlistCountOfType(KindCustomPlaylist), 1);
        QCOMPARE(kindRow(model, device, KindMusic)->text(), QStringLiteral("Music (1)"));
    }

    // Backups deleted outside the program leave the tree: the row under the
    // pointer at once, every other one at the next listing.
    void missingBackupsLeaveTheTree()
    {
        QString root;
        DeviceModel* model =
            startWithBackups({QStringLiteral("A 01-01-2013 01_00_00"), QStringLiteral("B 01-01-2013 02_00_00"),
                              QStringLiteral("C 01-01-2013 03_00_00")},
                             &root);
        QVERIFY(model);
        QCOMPARE(backupRows(model).size(), 3);
        QVERIFY(QDir(root + QStringLiteral("/SMS/A 01-01-2013 01_00_00")).removeRecursively());

        // Three calls that must change nothing: a backup whose folder still exists, the group row,
        // and an invalid index. Although A's folder is already gone, its row stays until it is the
        // one passed in.
        model->onDeleteInvalidDevItem(smsGroup(model)->child(2)->index());
        model->onDeleteInvalidDevItem(smsGroup(model)->index());
        model->onDeleteInvalidDevItem(QModelIndex());
        QCOMPARE(backupRows(model).size(), 3);
        // Row 0 is A, whose folder was removed above, so this call drops it without a new listing.
        model->onDeleteInvalidDevItem(smsGroup(model)->child(0)->index());
        QCOMPARE(backupRows(model),
                 (QStringList {QStringLiteral("B 01-01-2013 02:00:00"), QStringLiteral("C 01-01-2013 03:00:00")}));

        // A new backup is listed and its row reported for selection; one
        // deleted meanwhile is not listed any more.
        QVERIFY(QDir(root + QStringLiteral("/SMS/B 01-01-2013 02_00_00")).removeRecursively());
        const QString made = root + QStringLiteral("/SMS/D 01-01-2013 04_00_00");
        makeBackup(made);
        QSignalSpy listed(model->treeModel(), &DeviceItemModel::loadBackupFilesFinished);
        // The listing finishes later and is waited for. It drops B, whose folder is gone, and adds
        // D.
        model->onUpdateBackupNodes(made);
        QVERIFY(listed.wait(10000));
        QCOMPARE(backupRows(model),
                 (QStringList {QStringLiteral("C 01-01-2013 03:00:00"), QStringLiteral("D 01-01-2013 04:00:00")}));
        // The second argument carries the item of the backup whose path was passed in, the first
        // the index of the Backup device's row.
        auto* reported = listed.at(0).at(1).value<DeviceItem*>();
        QVERIFY(reported);
        QCOMPARE(qobject_cast<BackupPlaylist*>(reported->playlist())->path(), made);
        QCOMPARE(listed.at(0).at(0).value<QModelIndex>(), model->indexOfDevice(model->backupDevice()));
    }
};

// Supplies main() with an application object. The moc file is included below because a Q_OBJECT
// class defined in a source file needs its generated code in the same file.
QTEST_MAIN(RefreshAndTotalsTest)
#include "test_refreshandtotals.moc"
