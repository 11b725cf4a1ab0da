/*
 * Copies tracks from one virtual device to others through the controller's commands, then compares
 * the titles in the target's database, parsed afresh, with those of the tracks that were meant to
 * go. Each test makes a source with demoCopy() and one or two targets with skeleton(), starts the
 * controller on these folders and makes a list of the source current. The dialogs are modal, so
 * answerImports() has to be in place before a command is given. init() and cleanup() renew the
 * switches, the responders and the controller around each test.
 */
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "core/library/abstracttrack.h"
#include "core/library/abstracttrackmodel.h"
#include "core/library/importconverter.h"
#include "core/settings/preferencevalues.h"
#include "core/settings/productswitches.h"
#include "importfixture.h"
#include "tracks/trackmenurules.h"
#include "tracks/trackmetaform.h"
#include "tracks/trackmetatableview.h"
#include "virtualdevice.h"

using namespace importfixture;

class DeviceToDeviceTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Built once in initTestCase() and then only copied, never handed to the controller, so it
    // also serves as the record of what an untouched source contains.
    QString m_demoTemplate;
    // Raised before each folder is named and shared by demoCopy() and skeleton(), so no folder is
    // used twice: a first demoCopy() gives demo1, the skeleton after it dev2.
    int m_count = 0;

    // The destination must not exist yet: cp would otherwise put the copy inside it, one level too
    // deep. An empty string comes back if cp fails.
    QString demoCopy() { return copyFolder(m_demoTemplate, m_dir.filePath(QStringLiteral("demo%1").arg(++m_count))); }

    // The new device has no tracks, and the tests count on that: what they find in its database
    // later must have come from the command. A failure is only logged, and the path is returned
    // all the same.
    QString skeleton(const QString& name)
    {
        const QString folder = m_dir.filePath(QStringLiteral("dev%1").arg(++m_count));
        vdevice::Options options;
        options.model = vdevice::Model::IPodVideo;
        options.name = name;
        QString error;
        if (!vdevice::createSkeleton(folder, options, &error))
            qWarning() << error;
        return folder;
    }

    // Leaves the first `count` rows of the current list checked; their tracks.
    static QList<AbstractTrack*> checkFirst(AbstractPlaylist* list, int count)
    {
        AbstractTrackModel* rows = list->trackModel();
        // Each row is written, not just the first ones, because rows may start out checked. With
        // count 3, rows 0 to 2 end up checked and the rest unchecked. A shorter list gives fewer
        // tracks, so a caller that needs an exact number has to check it.
        for (int row = 0; row < rows->itemModel()->rowCount(); ++row)
            rows->itemModel()->setData(rows->itemModel()->index(row, 0), row < count ? Qt::Checked : Qt::Unchecked,
                                       Qt::CheckStateRole);
        QList<AbstractTrack*> tracks;
        // Read back through the model's own checked rows, so the expected tracks are those the
        // model reports and not an assumption about row numbers.
        rows->tracksFromIndexes(rows->checkedIndexes(), tracks);
        return tracks;
    }

    static QStringList titlesOf(const QList<AbstractTrack*>& tracks)
    {
        QStringList titles;
        for (AbstractTrack* track : tracks)
            titles << track->title();
        // databaseTitles() sorts as well, so the two can be compared directly. Equal titles are
        // kept, which makes the comparison notice a track copied too often.
        titles.sort();
        return titles;
    }

    // The map the controller is expected to hold after a command: source path to title. Tracks
    // that share a path fall together into one entry, with the title of the last.
    static QMap<QString, QString> nameMapOf(const QList<AbstractTrack*>& tracks)
    {
        QMap<QString, QString> map;
        for (AbstractTrack* track : tracks)
            map.insert(track->sourcePath(), track->title());
        return map;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_demoTemplate = m_dir.filePath(QStringLiteral("demo"));
        QVERIFY(devicefixture::makeDevice(m_demoTemplate, {QStringLiteral("--model"), QStringLiteral("video")}));
    }

    // Runs before each row of a data-driven test too. It resets the seam, so each test has to call
    // answerImports() for itself.
    void init() { resetImportProduct(); }

    // Qt Test calls this even when a check has failed and left the test early, so no device stays
    // connected for the next one.
    void cleanup() { endImportTest(); }

    void checkedSongsArriveWithTheirTitles()
    {
        const QString source = demoCopy();
        const QString target = skeleton(QStringLiteral("Pier"));
        QVERIFY(startDevices({source, target}));
        DeviceModel* model = DeviceModel::instance();
        // The import command takes no list as an argument, so the music list has to be made
        // current first.
        AbstractPlaylist* music = selectKind(deviceAt(source), 4);
        QVERIFY(music);
        const QList<AbstractTrack*> checked = checkFirst(music, 3);
        QCOMPARE(checked.size(), 3);

        DialogLog log;
        // The responder keeps the pointer, so the log has to outlive the command that opens the
        // dialogs.
        answerImports(&log);
        model->onImportChecked2Device();
        // The one other device is the target without being asked for.
        QVERIFY(!log.titles.contains(QStringLiteral("Select Target Device")));
        QCOMPARE(model->fileNameMap(), nameMapOf(checked));
        QCOMPARE(databaseTitles(target), titlesOf(checked));
        // The source keeps what it had.
        QCOMPARE(databaseTitles(source), databaseTitles(m_demoTemplate));
    }

    void selectedRowsAndWholeKinds()
    {
        const QString source = demoCopy();
        const QString target = skeleton(QStringLiteral("Pier"));
        QVERIFY(startDevices({source, target}));
        DeviceModel* model = DeviceModel::instance();
        AppleDevice* device = deviceAt(source);
        AbstractPlaylist* music = selectKind(device, 4);
        QVERIFY(music);
        AbstractTrackModel* rows = music->trackModel();
        QVERIFY(rows->itemModel()->rowCount() >= 2);

        // Two selected rows, while every row is checked: the selection counts.
        QTableView table;
        table.setModel(rows->viewModel());
        // setModel() gives the table a new selection model, so the connection can only be made
        // after it. Through it the track model learns which rows are selected.
        QObject::connect(table.selectionModel(), &QItemSelectionModel::selectionChanged, rows,
                         &AbstractTrackModel::onSelectionChanged);
        // Row 1 is selected before row 0, and the Select flag adds to the selection without
        // clearing it. The expected values below are taken from selectedIndexes(), so they follow
        // whatever order the model reports.
        table.selectionModel()->select(rows->viewModel()->index(1, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
        table.selectionModel()->select(rows->viewModel()->index(0, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QList<AbstractTrack*> selected;
        rows->tracksFromIndexes(rows->selectedIndexes(), selected);
        QCOMPARE(selected.size(), 2);
        QStringList sources;
        for (AbstractTrack* track : selected)
            sources << track->sourcePath();
        QCOMPARE(model->collectTrackSources(music, rows->selectedIndexes()), sources);
        // Without a list there are no sources, and the next check shows that such a call leaves
        // the names of the previous one in place.
        QCOMPARE(model->collectTrackSources(nullptr, rows->selectedIndexes()), QStringList());
        QCOMPARE(model->fileNameMap(), nameMapOf(selected));
        // A row named twice is still copied once.
        const QModelIndex twice = rows->selectedIndexes().value(0);
        QCOMPARE(model->collectTrackSources(music, {twice, twice}), QStringList {sources.value(0)});
        QCOMPARE(model->collectTrackSources(music, rows->selectedIndexes()), sources);

        DialogLog log;
        answerImports(&log);
        model->onImportSelected2Device();
        QCOMPARE(databaseTitles(target), titlesOf(selected));

        // A whole kind: every loaded track of the source's list of that kind.
        AbstractPlaylist* podcasts = model->playlistOfKind(device, 3);
        QVERIFY(podcasts);
        const QList<AbstractTrack*> episodes = podcasts->tracks(false);
        QVERIFY(!episodes.isEmpty());
        model->onExportSelectType2Dev(3);
        // The map now holds the episodes alone: a new command replaces the names of the one before
        // instead of adding to them.
        QCOMPARE(model->fileNameMap(), nameMapOf(episodes));
        // The database, unlike the map, keeps growing, so both copies are expected in it. Two
        // sorted lists joined are not sorted, hence the second sort.
        QStringList both = titlesOf(selected) + titlesOf(episodes);
        both.sort();
        QCOMPARE(databaseTitles(target), both);
        // A kind the device has no list of changes nothing.
        model->onExportSelectType2Dev(99);
        QCOMPARE(model->fileNameMap(), nameMapOf(episodes));
    }

    void trackMenuEntriesCopyTheSelection()
    {
        const QString source = demoCopy();
        const QString target = skeleton(QStringLiteral("Pier"));
        QVERIFY(startDevices({source, target}));
        TrackMetaform form;
        form.resize(600, 400);
        form.show();
        AbstractPlaylist* music = selectKind(deviceAt(source), 4);
        QVERIFY(music);
        // Lets the form deal with events still pending from the change of list before a row is
        // selected in its table.
        QCoreApplication::processEvents();
        form.tableView()->selectRow(1);
        QList<AbstractTrack*> selected;
        music->trackModel()->tracksFromIndexes(music->trackModel()->selectedIndexes(), selected);
        QCOMPARE(selected.size(), 1);

        form.buildContextMenu();
        DialogLog log;
        answerImports(&log);
        form.menuAction(TrackMenuRules::ExportToDevices)->trigger();
        QCOMPARE(databaseTitles(target), titlesOf(selected));
        // The My Cache wording of the same command reaches it too.
        form.menuAction(TrackMenuRules::ImportToDevices)->trigger();
        // The same track is copied again, and the second copy is added rather than merged with the
        // first: one title from the first action and one from this make two.
        QCOMPARE(databaseTitles(target).size(), 2);
    }

    void wholeDeviceCopyNamesEveryTrack()
    {
        const QString source = demoCopy();
        const QString target = skeleton(QStringLiteral("Pier"));
        QVERIFY(startDevices({source, target}));
        DeviceModel* model = DeviceModel::instance();
        AppleDevice* device = deviceAt(source);
        selectKind(device, 4);
        QList<AbstractTrack*> all;
        for (AbstractPlaylist* list : device->playlists()) {
            // Only lists of these kinds count towards the expected names. A track may be met in
            // more than one of them, which does no harm, since nameMapOf() keeps one entry for
            // each path.
            if (QList<int> {4, 6, 9, 8, 3, 5, 18, 17, 7, 15, 14, 37}.contains(list->type()))
                all += list->tracks(false);
        }
        QVERIFY(all.size() > 3);
        DialogLog log;
        answerImports(&log);
        // The task dialog clears the map once it has named converted files:
        // nothing converts here, so the map is still the command's to read.
        ImportConverter::setFactory([](const QStringList&, IIPod*, QObject*) -> ImportConverter* { return nullptr; });
        model->onExportAllType2Dev();
        QCOMPARE(model->fileNameMap(), nameMapOf(all));
        QVERIFY(log.titles.contains(QStringLiteral("Task Process")));
        // Every song of the source is on the target now.
        const QStringList arrived = databaseTitles(target);
        // Tests for presence instead of equal lists, because the command also copies kinds other
        // than music to the target.
        for (AbstractTrack* track : model->playlistOfKind(device, 4)->tracks(false))
            QVERIFY2(arrived.contains(track->title()), qPrintable(track->title()));
    }

    // The number is the row ticked in the target choice, counted among the offered devices; -1
    // makes answerImports() cancel it.
    void threeDevicesAskForTheTarget_data()
    {
        QTest::addColumn<int>("row");
        QTest::newRow("second offered") << 1;
        QTest::newRow("first offered") << 0;
        QTest::newRow("cancelled") << -1;
    }

    void threeDevicesAskForTheTarget()
    {
        QFETCH(int, row);
        const QString source = demoCopy();
        const QString first = skeleton(QStringLiteral("Pier"));
        const QString second = skeleton(QStringLiteral("Jetty"));
        QVERIFY(startDevices({source, first, second}));
        DeviceModel* model = DeviceModel::instance();
        AbstractPlaylist* music = selectKind(deviceAt(source), 4);
        QVERIFY(music);
        const QList<AbstractTrack*> checked = checkFirst(music, 2);

        // The candidates in the order of the connected devices, the source left out.
        QStringList order;
        QList<QString> folders;
        // The names and the folders are filled in step, so index i means the same device in both,
        // and also the row i offered in the dialog. The controller's order is used because it need
        // not be that of the folders given to startDevices().
        for (AppleDevice* device : model->appleDevices()) {
            const QString path = devicefixture::devicePath(device->iPod());
            if (QDir(path) != QDir(source)) {
                order << device->name();
                folders << path;
            }
        }
        DialogLog log;
        answerImports(&log, row);
        model->onImportChecked2Device();
        QCOMPARE(log.titles.value(0), QStringLiteral("Select Target Device"));
        QCOMPARE(log.offered, order);
        // With row 1, the folder at 1 must hold the checked titles and the one at 0 nothing. With
        // -1 no index matches, so both must stay empty.
        for (int i = 0; i < folders.size(); ++i)
            QCOMPARE(databaseTitles(folders.at(i)), i == row ? titlesOf(checked) : QStringList());
        QCOMPARE(log.titles.contains(QStringLiteral("Task Process")), row >= 0);
    }

    // The device the user picks leaves while the choice is open: nothing is
    // copied anywhere, and the device that stays is not taken in its place.
    void chosenTargetLeavingWhileChoosing()
    {
        const QString source = demoCopy();
        const QString first = skeleton(QStringLiteral("Pier"));
        const QString second = skeleton(QStringLiteral("Jetty"));
        QVERIFY(startDevices({source, first, second}));
        DeviceModel* model = DeviceModel::instance();
        AbstractPlaylist* music = selectKind(deviceAt(source), 4);
        QVERIFY(music);
        checkFirst(music, 2);
        QStringList folders;
        for (AppleDevice* device : model->appleDevices()) {
            const QString path = devicefixture::devicePath(device->iPod());
            if (QDir(path) != QDir(source))
                folders << path;
        }
        DialogLog log;
        // Runs inside the dialog's answer, after the offered names are logged and before the row
        // is ticked. Row 1 and folders.at(1) are the same device, so the one that leaves is the
        // one then chosen.
        log.whileChoosing = [&] { model->removeDevice(deviceAt(folders.at(1))); };
        answerImports(&log, 1);
        model->onImportChecked2Device();
        QCOMPARE(log.titles.value(0), QStringLiteral("Select Target Device"));
        // Three devices were connected and one was removed, so the source and the other target
        // remain.
        QCOMPARE(model->deviceCount(), 2);
        QVERIFY(!log.titles.contains(QStringLiteral("Task Process")));
        QCOMPARE(databaseTitles(folders.at(0)), QStringList());
        QCOMPARE(databaseTitles(folders.at(1)), QStringList());
    }

    // The first column selects the case of the switch in the test, the second tells whether the
    // command has to be turned down.
    void targetsWithoutPermissionGetNothing_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<bool>("refused");
        QTest::newRow("checked rows") << 0 << true;
        QTest::newRow("selected rows") << 1 << true;
        QTest::newRow("whole device") << 2 << true;
        QTest::newRow("music kind") << 3 << true;
        QTest::newRow("given targets") << 4 << true;
        // Pictures go to albums without the permission.
        QTest::newRow("photo album kind") << 5 << false;
    }

    void targetsWithoutPermissionGetNothing()
    {
        QFETCH(int, command);
        QFETCH(bool, refused);
        const QString source = demoCopy();
        const QString target = skeleton(QStringLiteral("Pier"));
        QVERIFY(startDevices({source, target}));
        DeviceModel* model = DeviceModel::instance();
        AppleDevice* locked = deviceAt(target);
        // Has to follow startDevices(), which grants the permissions to all devices.
        locked->setPermissions(0, 0);
        AbstractPlaylist* music = selectKind(deviceAt(source), 4);
        QVERIFY(music);
        checkFirst(music, 2);
        QSignalSpy canNotInput(model, &DeviceModel::canNotInput);
        DialogLog log;
        answerImports(&log);
        QList<AppleDevice*> given {locked};
        switch (command) {
        case 0:
            model->onImportChecked2Device();
            break;
        case 1:
            // Rows were only checked here, none selected, and still the refusal is expected: it
            // doesn't depend on there being something to copy.
            model->onImportSelected2Device();
            break;
        case 2:
            model->onExportAllType2Dev();
            break;
        case 3:
            model->onExportSelectType2Dev(4);
            break;
        case 4:
            model->ImportCheckedDev2Dev(given);
            break;
        case 5:
            model->onExportSelectType2Dev(15);
            break;
        }
        // A refused command reports it exactly once, whichever way it was given.
        QCOMPARE(canNotInput.count(), refused ? 1 : 0);
        // Holds for the album row too: its pictures must not turn up as tracks in the library.
        QCOMPARE(databaseTitles(target), QStringList());
        if (refused) {
            // The refusal has to come before the first dialog, so not even a scan may have been
            // shown.
            QVERIFY2(log.titles.isEmpty(), qPrintable(log.titles.join(',')));
        } else {
            // The album's pictures went on to the import.
            QVERIFY(model->playlistOfKind(deviceAt(source), 15));
            QVERIFY2(log.titles.contains(QStringLiteral("Scanning File(s)")), qPrintable(log.titles.join(',')));
        }
    }

    void givenTargetsSkipTheChoice()
    {
        const QString source = demoCopy();
        const QString first = skeleton(QStringLiteral("Pier"));
        const QString second = skeleton(QStringLiteral("Jetty"));
        QVERIFY(startDevices({source, first, second}));
        DeviceModel* model = DeviceModel::instance();
        AbstractPlaylist* music = selectKind(deviceAt(source), 4);
        QVERIFY(music);
        const QList<AbstractTrack*> checked = checkFirst(music, 3);
        DialogLog log;
        answerImports(&log);
        QList<AppleDevice*> none;
        // An empty list of targets means that nothing is done; it must not fall back to asking for
        // a device.
        model->ImportCheckedDev2Dev(none);
        QVERIFY(log.titles.isEmpty());
        // Given in the reverse of the order in which the folders were started. Each target must
        // receive the full set of checked tracks, not a share of it.
        QList<AppleDevice*> targets {deviceAt(second), deviceAt(first)};
        model->ImportCheckedDev2Dev(targets);
        QVERIFY(!log.titles.contains(QStringLiteral("Select Target Device")));
        QCOMPARE(model->fileNameMap(), nameMapOf(checked));
        QCOMPARE(databaseTitles(first), titlesOf(checked));
        QCOMPARE(databaseTitles(second), titlesOf(checked));
    }
};

QTEST_MAIN(DeviceToDeviceTest)
#include "test_devicetodevice.moc"
