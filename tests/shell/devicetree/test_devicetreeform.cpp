/*
 * Drives the device tree pane against virtual devices built in a temporary folder, and checks what
 * a user would see and trigger: row labels, eject, rename, context menus, drops, feature buttons
 * and hidden rows. A test makes device folders, passes them to start(), which creates the pane and
 * then lets the DeviceModel singleton discover them, and afterwards acts through real widget
 * events. Results are read twice, from the view and from the controller, because the two must
 * agree. Product switches and preferences are globals, so init() sets them before each run, and a
 * test that needs other values changes them before the step that reads them. cleanup() takes the
 * pane down before the model.
 */
#include <memory>

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUrl>
#include <QtTest>

#include "core/controller/devicemodel.h"
#include "core/devices/appledevice.h"
#include "core/devices/backupdevice.h"
#include "core/devices/deviceitem.h"
#include "core/devices/deviceitemmodel.h"
#include "core/library/abstractplaylist.h"
#include "core/settings/preferencevalues.h"
#include "core/settings/productswitches.h"
#include "devicefixture.h"
#include "dialogprompts.h"
#include "iipod.h"
#include "phonebackupfixture.h"
#include "shell/devicetreeform.h"
#include "shell/devicetreewidget.h"
#include "shell/treerootnodecell.h"
#include "tasks/dragimporttask.h"
#include "virtualdevice.h"
#include "zutestseam.h"

// QtTest runs the private slots in order of declaration. A slot whose name ends in _data fills the
// table for the slot of the same name, which then runs once per row with its own init() and
// cleanup().
class TestDeviceTreeForm : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Built once in initTestCase(). Tests work on copies from copyTouch(), so changes made by one
    // run don't reach the next.
    QString m_touchTemplate;
    int m_folders = 0;
    // The pane sits in a window, as in the main window, so drops reach it from the widget under the pointer.
    std::unique_ptr<QWidget> m_host;
    // Owned by m_host as its Qt parent. Whoever resets m_host must also null this pointer, or it
    // dangles.
    DeviceTreeForm* m_form = nullptr;

    // Creates an empty device folder with the given name. The counter is raised before use, so the
    // first folder is dev1 and no path is used twice. A failure is only logged; the path is
    // returned either way.
    QString makeDevice(const QString& name)
    {
        const QString folder = m_dir.filePath(QStringLiteral("dev%1").arg(++m_folders));
        vdevice::Options options;
        options.name = name;
        QString error;
        if (!vdevice::createSkeleton(folder, options, &error))
            qWarning() << error;
        return folder;
    }

    // Gives a test its own copy of the touch template. It relies on the cp command, whose -a
    // option copies the tree recursively and keeps links and attributes. An empty string means the
    // copy failed.
    QString copyTouch()
    {
        const QString folder = m_dir.filePath(QStringLiteral("touch%1").arg(++m_folders));
        if (QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), m_touchTemplate, folder}) != 0)
            return QString();
        return folder;
    }

    // The pane comes first, as in the main window, so it sees every device arrive.
    AppleDevice* start(const QStringList& folders)
    {
        // The pane is built while the model is still idle; init() further down is what sets
        // discovery going. Turning this round would let devices arrive before the pane listens.
        DeviceModel* model = DeviceModel::instance();
        m_host = std::make_unique<QWidget>();
        m_host->resize(287, 600);
        m_form = new DeviceTreeForm(m_host.get());
        m_form->resize(287, 600);
        m_host->show();
        // Recorded on the layer's thread, after the pane's queued call was posted.
        QSignalSpy added(model, &DeviceModel::deviceAdded);
        // Has to be set before init(). The folders are joined with a colon, so a path that itself
        // contains a colon can't be passed.
        qputenv("TRANSFER_DEVICE_PATHS", folders.join(QLatin1Char(':')).toUtf8());
        if (!model->init())
            return nullptr;
        // Waits up to 15 seconds for one deviceAdded per folder. With two folders the count must
        // be exactly 2 before the test goes on.
        if (!QTest::qWaitFor([&added, &folders] { return added.count() == folders.size(); }, 15000))
            return nullptr;
        // The signal count can be complete while the pane's queued call is still waiting in this
        // thread. Running the event loop here lets the pane build its rows and cells before a test
        // looks for them.
        QCoreApplication::processEvents();
        // Null when the list is empty, so callers check the result. With several folders this is
        // the model's first device; the others are reached through appleDevices().
        return model->appleDevices().value(0);
    }

    // The cell is the widget the view has placed on the device's row. The result is null when the
    // row has no widget or one of another class.
    TreeRootNodeCell* cellOf(AbstractDevice* device) const
    {
        return qobject_cast<TreeRootNodeCell*>(
            m_form->treeView()->indexWidget(DeviceModel::instance()->indexOfDevice(device)));
    }

    // Right-clicks the row; "+" enabled / "-" disabled for each visible entry, in menu order.
    QStringList rightClick(const QModelIndex& index)
    {
        DeviceTreeWidget* view = m_form->treeView();
        // The row must be inside the viewport, as the centre of its visual rectangle is used as
        // the mouse position.
        view->scrollTo(index);
        const QPoint centre = view->visualRect(index).center();
        // Shared with the queued call below, so the list stays alive however late that call runs.
        auto states = std::make_shared<QStringList>();
        QPointer<DeviceTreeForm> form = m_form;
        // Runs inside the menu's own event loop, once it is up.
        QMetaObject::invokeMethod(
            m_form,
            [form, states] {
                // No visible menu leaves the list empty, which is how callers recognise that a
                // right click opened nothing.
                QMenu* menu = form ? form->contextMenu() : nullptr;
                if (!menu || !menu->isVisible())
                    return;
                for (QAction* action : menu->actions()) {
                    if (!action->isSeparator() && action->isVisible())
                        *states << (action->isEnabled() ? QStringLiteral("+") : QStringLiteral("-")) + action->text();
                }
                // Closing the menu ends its event loop. Without this the sendEvent() call below
                // would not return.
                menu->close();
            },
            Qt::QueuedConnection);
        QContextMenuEvent event(QContextMenuEvent::Mouse, centre, view->viewport()->mapToGlobal(centre));
        QCoreApplication::sendEvent(view->viewport(), &event);
        // If no menu opened, the queued call is still pending. It is run here so that it can't
        // fire during a later step of the test.
        QCoreApplication::processEvents();
        return *states;
    }

    // Plays a drag of local files over a child widget. False means either that the drag was
    // refused at the move, so no drop was sent, or that the drop itself was not accepted.
    bool drop(QWidget* over, const QPoint& where, const QStringList& paths)
    {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls << QUrl::fromLocalFile(path);
        data.setUrls(urls);
        // The whole gesture, so the drop goes where Qt delivers it: to the
        // widget that accepted the drag, here the pane behind the child.
        QDragEnterEvent enter(where, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(over, &enter);
        QDragMoveEvent move(where, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(over, &move);
        // Qt sends no drop to a place that refused the last move, so the gesture ends here as it
        // would with a real mouse.
        if (!move.isAccepted())
            return false;
        QDropEvent event(where, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(over, &event);
        return event.isAccepted();
    }

private slots:
    // Runs once, before the first test. Building the touch device here means each later use costs
    // only a folder copy.
    void initTestCase()
    {
        dialogprompts::install();
        QVERIFY(m_dir.isValid());
        m_touchTemplate = m_dir.filePath(QStringLiteral("touch"));
        QVERIFY(devicefixture::makeDevice(m_touchTemplate, {QStringLiteral("--model"), QStringLiteral("touch")}));
    }

    // Runs before each test and each data row. Tests below change ProductType, isContainIPhones,
    // isSupportOperatePlaylist and inputContent, so these are set again here rather than restored
    // at the end of a test, which a failed check would skip.
    void init()
    {
        isContainIPhones = false;
        isContainCategories = isContainAllmedia = isContainMusic = isContainMovies = true;
        isContainPlaylist = isContainCustomPlaylist = true;
        isContainPhotos = isContainPictures = true;
        isContainCameraRoll = isContainCameraRoll2 = isContainCameraShot = false;
        isContainSMS = isContainContacts = isContainCalllist = false;
        isContainMycache = isContainDVDRip = isContainVideoConvter = isContainRintoneMaker = true;
        isSupportOperatePlaylist = true;
        ProductType = 3;
        for (char& shown : currentPreferences.inputContent)
            shown = 1;
        ZuTestSeam::reset();
        ZuTestSeam::setMessageResponder([](const ZuMessageRequest&) { return QDialogButtonBox::Ok; });
    }

    // Runs after failed tests too. The window, and the pane with it, goes before the model whose
    // tree the pane displays; the pointer is nulled because the pane has just been deleted with
    // its parent.
    void cleanup()
    {
        m_host.reset();
        m_form = nullptr;
        DeviceModel::release();
        ZuTestSeam::reset();
    }

    void deviceRowShowsSubtreeAndName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("fits") << QStringLiteral("Deck");
        QTest::newRow("too long") << QStringLiteral("The Harbour Master's Very Long Travelling Music Player Name");
    }

    void deviceRowShowsSubtreeAndName()
    {
        QFETCH(QString, name);
        AppleDevice* device = start({makeDevice(name)});
        QVERIFY(device);
        DeviceTreeWidget* view = m_form->treeView();
        const QModelIndex row = DeviceModel::instance()->indexOfDevice(device);
        // Nothing was clicked: the arriving device's row has to become current by itself.
        QCOMPARE(view->currentIndex(), row);

        TreeRootNodeCell* cell = cellOf(device);
        QVERIFY(cell);
        QCOMPARE(cell->device(), device->iPod());
        // The expected label is worked out with the application font and a width of 138 pixels, so
        // the test follows the font of the machine. "Deck" comes back unchanged, while the long
        // name comes back shortened with the ellipsis character.
        const QString elided = QFontMetrics(QApplication::font()).elidedText(name, Qt::ElideRight, 138);
        QCOMPARE(cell->labelText(), elided);
        // The tool tip carries the full name only when the label had to be cut; a name that fits
        // has none.
        if (elided == name) {
            QVERIFY(cell->labelToolTip().isEmpty());
        } else {
            QVERIFY(cell->labelText().endsWith(QChar(0x2026)));
            QCOMPARE(cell->labelToolTip(), name);
        }

        // The whole subtree is open, down to the lists.
        QStandardItem* music = DeviceModel::instance()->treeModel()->findKindItem(
            DeviceModel::instance()->treeModel()->deviceRow(device), 4);
        QVERIFY(music);
        // Starts at the parent of the list row and climbs to the top level, since a single
        // collapsed ancestor would be enough to hide the row.
        for (QModelIndex up = music->index().parent(); up.isValid(); up = up.parent())
            QVERIFY(view->isExpanded(up));
        QVERIFY(!view->isRowHidden(music->row(), music->index().parent()));
        QVERIFY(view->visualRect(music->index()).isValid());
    }

    void ejectRemovesRowAndReleasesDevice()
    {
        AppleDevice* device = start({makeDevice(QStringLiteral("Deck"))});
        QVERIFY(device);
        // Fetched before the eject because it is read again afterwards, when the device is no
        // longer in the model.
        IIPod* iPod = device->iPod();
        // Establishes that the databases are open now, so that the null result after the eject
        // shows they were closed by it.
        QVERIFY(iPod->playlists());
        DeviceModel* model = DeviceModel::instance();
        QSignalSpy deleted(model, &DeviceModel::deviceDeleted);

        auto* eject = cellOf(device)->findChild<QToolButton*>(QStringLiteral("ejectButton"));
        QVERIFY(eject);
        eject->click();

        // Checked without waiting: the removal has to be complete by the time click() returns.
        QCOMPARE(deleted.count(), 1);
        QCOMPARE(model->deviceCount(), 0);
        // The tree is not empty without devices. One row remains, and the next check expects it to
        // be of kind 27.
        QCOMPARE(model->treeModel()->rowCount(), 1);
        QCOMPARE(deviceItemKind(model->treeModel()->item(0)), 27);
        // The layer closed the device's databases.
        QVERIFY(!iPod->playlists());
        // The cell went with its row, without a crash in its own click.
        QTRY_VERIFY(m_form->findChildren<TreeRootNodeCell*>().isEmpty());
    }

    // The ejected device's list was current: the row that becomes current
    // is the one the controller shows, and the only one highlighted.
    void ejectLeavesOneCurrentRowThatTheControllerShows_data()
    {
        // Both row numbers are positions in appleDevices(), counted from 0. A currentKind of 0
        // picks the device's own row, and 4 picks a list beneath it. The last two rows eject the
        // device that is not current.
        QTest::addColumn<int>("ejectedRow");
        QTest::addColumn<int>("currentRow");
        QTest::addColumn<int>("currentKind");
        QTest::newRow("second, its list current") << 1 << 1 << 4;
        QTest::newRow("first, its list current") << 0 << 0 << 4;
        QTest::newRow("second, its row current") << 1 << 1 << 0;
        QTest::newRow("first, its row current") << 0 << 0 << 0;
        QTest::newRow("second, the other's list current") << 1 << 0 << 4;
        QTest::newRow("first, the other's list current") << 0 << 1 << 4;
    }

    void ejectLeavesOneCurrentRowThatTheControllerShows()
    {
        QFETCH(int, ejectedRow);
        QFETCH(int, currentRow);
        QFETCH(int, currentKind);
        QVERIFY(start({makeDevice(QStringLiteral("Deck")), makeDevice(QStringLiteral("Dock"))}));
        DeviceModel* model = DeviceModel::instance();
        QCOMPARE(model->deviceCount(), 2);
        AppleDevice* ejected = model->appleDevices().value(ejectedRow);
        // With two devices, 1 - ejectedRow is the other position: 0 gives 1 and 1 gives 0. Both
        // pointers are taken before the eject, since positions shift once a device has gone.
        AppleDevice* kept = model->appleDevices().value(1 - ejectedRow);
        DeviceItemModel* tree = model->treeModel();
        QStandardItem* deviceRow = tree->deviceRow(model->appleDevices().value(currentRow));
        QStandardItem* chosen = currentKind == 0 ? deviceRow : tree->findKindItem(deviceRow, currentKind);
        QVERIFY(chosen);
        // Clicked, as the user does.
        DeviceTreeWidget* view = m_form->treeView();
        view->scrollTo(chosen->index());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(chosen->index()).center());
        // The eject must not start until the controller has taken over the clicked row, or the
        // case under test would not be the one named in the table.
        QTRY_COMPARE(model->currentDevice(), static_cast<AbstractDevice*>(model->appleDevices().value(currentRow)));

        cellOf(ejected)->findChild<QToolButton*>(QStringLiteral("ejectButton"))->click();
        QCOMPARE(model->deviceCount(), 1);
        // The view may settle on its new row a little after the click, so the index is read only
        // once it is valid.
        QTRY_VERIFY(view->currentIndex().isValid());
        const QModelIndex current = view->currentIndex();
        auto* item = static_cast<DeviceItem*>(tree->itemFromIndex(current));
        QVERIFY(item);
        QCOMPARE(model->currentKind(), deviceItemKind(item));
        // Holds in all six cases, because one device is left whichever row was current before.
        QCOMPARE(model->currentDevice(), static_cast<AbstractDevice*>(kept));
        QCOMPARE(static_cast<QStandardItem*>(item), tree->itemFromIndex(view->currentIndex()));
        // selectedRows() returns indexes in column 0, so the current index is moved to that column
        // before the comparison. A size of 1 rules out a leftover highlight on another row.
        const QModelIndexList highlighted = view->selectionModel()->selectedRows();
        QCOMPARE(highlighted.size(), 1);
        QCOMPARE(highlighted.first(), current.siblingAtColumn(0));
    }

    // Renames two playlists through the row editor, once with a free name and once with a taken
    // one, then starts again on the same folder to see which names reached the device.
    void renameInPlaceWritesThroughDevice()
    {
        const QString folder = makeDevice(QStringLiteral("Deck"));
        AppleDevice* device = start({folder});
        QVERIFY(device);
        DeviceModel* model = DeviceModel::instance();
        // Playlists are created only after the device's support check has finished, which a
        // permission other than 0 shows.
        QTRY_VERIFY_WITH_TIMEOUT(device->importPermission() != 0, 10000);
        DeviceItemModel* tree = model->treeModel();
        // Two playlists of type 12 created in a row get the default names "New Playlist" and "New
        // Playlist 1", which renameTo() expects to find in the editor. An id of -1 means that
        // creation failed.
        const qint64 first = tree->createPlaylistGetId(device, 12);
        const qint64 second = tree->createPlaylistGetId(device, 12);
        QVERIFY(first != -1 && second != -1);
        // Gives the two new playlists their rows, which the lookups by id below depend on.
        tree->rebuildDevice(tree->deviceRow(device));

        // The row is looked up by id on each call instead of being kept, so a rebuild of the tree
        // between calls does no harm. It is made current first because the rename command acts on
        // the current playlist.
        auto renameTo = [&](qint64 id, const QString& text) {
            QStandardItem* row = findPlaylistItem(tree->deviceRow(device), id);
            QVERIFY(row);
            m_form->treeView()->setCurrentIndex(row->index());
            QCOMPARE(model->currentPlaylist()->id(), id);
            // The menu's rename opens the row's editor through the controller.
            model->onPlaylistRename();
            // An open item editor is a child of the view's viewport, so finding a line edit there
            // means editing has begun, and its absence later means editing has ended.
            auto* editor = m_form->treeView()->viewport()->findChild<QLineEdit*>();
            QVERIFY(editor);
            QCOMPARE(editor->text(), id == first ? QStringLiteral("New Playlist") : QStringLiteral("New Playlist 1"));
            editor->setText(text);
            QTest::keyClick(editor, Qt::Key_Return);
            // The delegate commits on its next turn of the event loop.
            QTRY_VERIFY(!m_form->treeView()->viewport()->findChild<QLineEdit*>());
        };
        // Reads the name from the tree's edit role. A missing row gives an empty string, which
        // fails the comparison instead of crashing.
        auto nameOf = [&](qint64 id) {
            QStandardItem* row = findPlaylistItem(tree->deviceRow(device), id);
            return row ? tree->data(row->index(), Qt::EditRole).toString() : QString();
        };

        renameTo(first, QStringLiteral("Road Songs"));
        QCOMPARE(nameOf(first), QStringLiteral("Road Songs"));
        // A name the device already has is refused; the old one stays.
        renameTo(second, QStringLiteral("Road Songs"));
        QCOMPARE(nameOf(second), QStringLiteral("New Playlist 1"));

        // The same teardown as cleanup(), done in mid-test. After it the model is started afresh,
        // so the names below come from the device folder and not from objects still in memory. The
        // old device pointer must not be used past this point.
        m_host.reset();
        m_form = nullptr;
        DeviceModel::release();
        device = start({folder});
        QVERIFY(device);
        QStringList names;
        for (AbstractPlaylist* list : device->playlistsOfType(12))
            names << list->name();
        // The order counts as well: the lists come back in the order they were created, the first
        // renamed and the second with its old name.
        QCOMPARE(names, QStringList({QStringLiteral("Road Songs"), QStringLiteral("New Playlist 1")}));
    }

    void contextMenuFollowsRowAndProduct_data()
    {
        // Row kinds are 12 for a playlist, 15 for a photo album and 24 for a backup. Each expected
        // entry starts with "+" when enabled and "-" when disabled; an entry that the product
        // hides is missing from the list altogether.
        QTest::addColumn<int>("productType");
        QTest::addColumn<int>("rowKind");
        QTest::addColumn<QStringList>("entries");
        const QString plNew = QStringLiteral("New Playlist"), plRename = QStringLiteral("Rename Playlist"),
                      plDelete = QStringLiteral("Delete Playlist"),
                      plDeleteAll = QStringLiteral("Delete Playlist and Tracks from device"),
                      alNew = QStringLiteral("New Photo Album"), alRename = QStringLiteral("Rename Photo Album"),
                      alDelete = QStringLiteral("Delete Photo Album"),
                      alDeleteAll = QStringLiteral("Delete Photo Album and Photos from device"),
                      backup = QStringLiteral("Delete Backup item");
        // Which entries are shown, and which the row itself allows.
        QTest::newRow("playlist, product 3")
            << 3 << 12
            << QStringList({"+" + plNew, "+" + plRename, "+" + plDelete, "+" + plDeleteAll, "+" + alNew, "-" + alRename,
                            "-" + alDelete, "-" + alDeleteAll, "-" + backup});
        QTest::newRow("album, product 3")
            << 3 << 15
            << QStringList({"+" + plNew, "-" + plRename, "-" + plDelete, "-" + plDeleteAll, "+" + alNew, "+" + alRename,
                            "+" + alDelete, "+" + alDeleteAll, "-" + backup});
        // Product 7 shows the four album entries and nothing else, whereas product 3 shows all
        // nine and disables those that don't suit the row.
        QTest::newRow("album, product 7")
            << 7 << 15 << QStringList({"+" + alNew, "+" + alRename, "+" + alDelete, "+" + alDeleteAll});
        // The same states as for product 3, but without the backup entry, so eight entries instead
        // of nine.
        QTest::newRow("playlist, product 4")
            << 4 << 12
            << QStringList({"+" + plNew, "+" + plRename, "+" + plDelete, "+" + plDeleteAll, "+" + alNew, "-" + alRename,
                            "-" + alDelete, "-" + alDeleteAll});
        QTest::newRow("backup, product 3")
            << 3 << 24
            << QStringList({"-" + plNew, "-" + plRename, "-" + plDelete, "-" + plDeleteAll, "-" + alNew, "-" + alRename,
                            "-" + alDelete, "-" + alDeleteAll, "+" + backup});
        QTest::newRow("backup, product 0") << 0 << 24 << QStringList({"+" + backup});
    }

    void contextMenuFollowsRowAndProduct()
    {
        QFETCH(int, productType);
        QFETCH(int, rowKind);
        QFETCH(QStringList, entries);
        ProductType = productType;
        // Set before start(), like the product type and the backup folder, so that discovery
        // already runs with the values of this data row.
        isContainIPhones = rowKind == 24;
        const QString backupRoot = m_dir.filePath(QStringLiteral("backups%1").arg(++m_folders));
        if (isContainIPhones) {
            // The backup row needs something to be found: a folder for one backup below SMS, with
            // a message database inside.
            const QString backup = backupRoot + QStringLiteral("/SMS/Home 01-02-2013 10_00_00");
            QVERIFY(QDir().mkpath(backup));
            QVERIFY(writePhoneBackupFile(backup + QStringLiteral("/sms.db"), QStringLiteral("sms")));
        }
        currentPreferences.backupDirectory = backupRoot;

        DeviceModel* model = DeviceModel::instance();
        // The spy exists before start() because the search for backups may finish while start() is
        // still waiting for the device.
        QSignalSpy backupsFound(model->treeModel(), &DeviceItemModel::backupDiscoveryDone);
        AppleDevice* device = start({copyTouch()});
        QVERIFY(device);
        // The device's support check ends before the commands are allowed.
        QTRY_VERIFY_WITH_TIMEOUT(device->importPermission() != 0, 10000);
        QStandardItem* row = nullptr;
        if (rowKind == 24) {
            // A signal that has already come would never end a wait, so the count is looked at
            // first and wait() is used only when it is still 0.
            QVERIFY(backupsFound.count() > 0 || backupsFound.wait(10000));
            // Backups hang under the row of the model's backup device, not under the touch device.
            row = model->treeModel()->findKindItem(model->treeModel()->deviceRow(model->backupDevice()), 24);
        } else {
            // The row kind doubles as the type to create, 12 or 15. The tree is then rebuilt,
            // which yields the row for the new id.
            AbstractPlaylist* created = device->createPlaylist(rowKind);
            QVERIFY(created);
            row = model->treeModel()->rebuildAndFind(device, created->id());
        }
        QVERIFY(row);

        // Another row is current; the right click moves to the row under the pointer.
        m_form->treeView()->setCurrentIndex(model->indexOfDevice(device));
        const QStringList shown = rightClick(row->index());
        QCOMPARE(m_form->treeView()->currentIndex(), row->index());
        QVERIFY(model->currentPlaylist());
        QCOMPARE(model->currentPlaylist()->type(), rowKind);

        QCOMPARE(shown, entries);

        // The tests behind the entries, as the controller answers them for this row.
        const QStringList predicates = {
            model->isAppleDeviceSelected() ? "+" : "-",    model->canRenameCurrentPlaylist() ? "+" : "-",
            model->canDeleteCurrentPlaylist() ? "+" : "-", model->canCreateAlbum() ? "+" : "-",
            model->canRenameCurrentAlbum() ? "+" : "-",    model->canDeleteCurrentAlbum() ? "+" : "-",
            model->isBackupPlaylistSelected() ? "+" : "-",
        };
        // The columns follow the order of the predicates above. For an album (15) they read:
        // device selected, no playlist rename or delete, album create, rename and delete allowed,
        // not a backup.
        const QMap<int, QStringList> byKind = {
            {12, {"+", "+", "+", "+", "-", "-", "-"}},
            {15, {"+", "-", "-", "+", "+", "+", "-"}},
            {24, {"-", "-", "-", "-", "-", "-", "+"}},
        };
        // A kind missing from the map gives an empty list, which can't match the seven predicates,
        // so a new kind in the table needs a line here too.
        QCOMPARE(predicates, byKind.value(rowKind));
    }

    void rightClickWithoutListCommandsShowsNoMenu()
    {
        // Switched off before the pane is created. The right click must then open no menu but
        // still make the row under the pointer current, as the last check shows.
        isSupportOperatePlaylist = false;
        AppleDevice* device = start({makeDevice(QStringLiteral("Deck"))});
        QVERIFY(device);
        QStandardItem* music = DeviceModel::instance()->treeModel()->findKindItem(
            DeviceModel::instance()->treeModel()->deviceRow(device), 4);
        QVERIFY(music);
        QVERIFY(rightClick(music->index()).isEmpty());
        QVERIFY(!m_form->contextMenu());
        QCOMPARE(m_form->treeView()->currentIndex(), music->index());
    }

    void dropsGoToTheirTarget()
    {
        AppleDevice* device = start({makeDevice(QStringLiteral("Deck"))});
        QVERIFY(device);
        DeviceModel* model = DeviceModel::instance();
        // The first path is never created and the second is a folder. The drop has to pass both on
        // unchanged and in order, without looking at what they are.
        const QStringList paths = {m_dir.filePath(QStringLiteral("a.mp3")), m_dir.path()};
        // The hand-over is a deferred import task of the controller; each one
        // is taken away before it runs, so only the drop is tested here.
        auto takeImports = [model] {
            QList<DragImportTask*> tasks = model->findChildren<DragImportTask*>(Qt::FindDirectChildrenOnly);
            // Removing the parent hands ownership to the caller and also keeps a task from being
            // found again by the next call.
            for (DragImportTask* task : tasks)
                task->setParent(nullptr);
            return tasks;
        };
        // The signals pass the list by reference, which a signal spy cannot record.
        QList<QStringList> toVideo, toRingtone;
        connect(m_form, &DeviceTreeForm::fileDropped2VideoView, m_form,
                [&toVideo](QStringList& list) { toVideo << list; });
        connect(m_form, &DeviceTreeForm::fileDropped2RingtoneView, m_form,
                [&toRingtone](QStringList& list) { toRingtone << list; });
        auto button = [this](const char* name) { return m_form->findChild<QToolButton*>(QLatin1String(name)); };

        QVERIFY(drop(button("btnVideo"), button("btnVideo")->rect().center(), paths));
        QCOMPARE(toVideo.count(), 1);
        QCOMPARE(toVideo.at(0), paths);
        QVERIFY(drop(button("btnRingtone"), button("btnRingtone")->rect().center(), paths));
        QCOMPARE(toRingtone.count(), 1);
        // These two buttons take no files, so the helper reports a refusal for both.
        QVERIFY(!drop(button("btnMyCache"), button("btnMyCache")->rect().center(), paths));
        QVERIFY(!drop(button("btnDVD"), button("btnDVD")->rect().center(), paths));

        // A list row of the device: the device is the only target.
        QStandardItem* music = model->treeModel()->findKindItem(model->treeModel()->deviceRow(device), 4);
        DeviceTreeWidget* view = m_form->treeView();
        // The button drops above must not have started an import, and the next drop begins with no
        // tasks waiting.
        QVERIFY(takeImports().isEmpty());
        QVERIFY(drop(view->viewport(), view->visualRect(music->index()).center(), paths));
        // Takes over the task that takeImports() released. With no task, value(0) is null and the
        // next check fails.
        std::unique_ptr<DragImportTask> task(takeImports().value(0));
        QVERIFY(task);
        QCOMPARE(task->paths(), paths);
        QCOMPARE(task->mediaCode(), -418);
        QCOMPARE(task->targets(), QList<AbstractDevice*> {device});
        QCOMPARE(task->flag(), false);
        // The row dropped on becomes current: the import fills the current list.
        QCOMPARE(view->currentIndex(), music->index());
        QCOMPARE(model->currentPlaylist()->type(), 4);
        task.reset();

        // The variants without drag import make no task at all.
        ProductType = 2;
        // The drop is still accepted in product 2; the difference shows only in the missing task.
        QVERIFY(drop(view->viewport(), view->visualRect(music->index()).center(), paths));
        QVERIFY(takeImports().isEmpty());
        ProductType = 3;

        // Empty tree space takes the drop but imports nothing.
        view->collapseAll();
        QVERIFY(drop(view->viewport(), QPoint(5, view->viewport()->height() - 2), paths));
        QVERIFY(takeImports().isEmpty());
        // Still the single drop made on the video button: none of the drops on the tree were sent
        // there too.
        QCOMPARE(toVideo.count(), 1);
    }

    void featureButtonsFollowThePage()
    {
        AppleDevice* device = start({makeDevice(QStringLiteral("Deck"))});
        QVERIFY(device);
        DeviceModel* model = DeviceModel::instance();
        auto* dvd = m_form->findChild<QToolButton*>(QStringLiteral("btnDVD"));
        // Counts page changes, so that a click which changes the page can be told from one that
        // does nothing.
        QSignalSpy changed(model, &DeviceModel::deviceItemChanged);
        dvd->click();
        QCOMPARE(model->currentKind(), 34);
        QCOMPARE(changed.count(), 1);
        QVERIFY(dvd->isChecked());
        // A second click on the shown page changes nothing and keeps the button down.
        dvd->click();
        QCOMPARE(changed.count(), 1);
        QVERIFY(dvd->isChecked());

        // A click on the tree's current row brings its page back.
        const QModelIndex current = m_form->treeView()->currentIndex();
        QVERIFY(current.isValid());
        // The slot is called directly with the row that is already current. Setting the current
        // index again would emit no change, so the click is what has to bring the page back.
        m_form->onDeviceItemClicked(current);
        QCOMPARE(model->currentKind(), deviceItemKind(model->treeModel()->itemFromIndex(current)));
        QCOMPARE(model->currentDevice(), device);

        // Passing 6 selects the btnMyCache button, and the button that was down has to come up, as
        // one feature button at most shows the page.
        m_form->onChangeButtonState(6);
        QVERIFY(m_form->findChild<QToolButton*>(QStringLiteral("btnMyCache"))->isChecked());
        QVERIFY(!dvd->isChecked());
    }

    void switchedOffCategoryRowsHide()
    {
        AppleDevice* device = start({makeDevice(QStringLiteral("Deck"))});
        QVERIFY(device);
        DeviceItemModel* tree = DeviceModel::instance()->treeModel();
        QStandardItem* music = tree->findKindItem(tree->deviceRow(device), 4);
        QVERIFY(music);
        DeviceTreeWidget* view = m_form->treeView();
        QVERIFY(!view->isRowHidden(music->row(), music->index().parent()));
        for (char& shown : currentPreferences.inputContent)
            shown = 0;
        // Clearing the flags doesn't touch the view; this signal makes the pane apply them. The
        // next line checks at once, so the update has to happen within the emit.
        emit tree->updateDeviceItemVisible();
        QVERIFY(view->isRowHidden(music->row(), music->index().parent()));
        // Device rows sit at the top level, hence the empty parent index. They stay visible even
        // with each category switched off.
        const QModelIndex deviceRow = DeviceModel::instance()->indexOfDevice(device);
        QVERIFY(!view->isRowHidden(deviceRow.row(), QModelIndex()));
    }
};

// Supplies main() with an application object and runs the slots. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestDeviceTreeForm)
#include "test_devicetreeform.moc"
