/*
 * Runs the real main window with two generated devices and checks the track table's column widths,
 * the icons of lists and tracks, and what is shown after a device is ejected. initTestCase() makes
 * the devices, shows the window, starts the model and waits until the demo device's music list is
 * loaded. The tests share this window and follow one another: the list and size that one leaves
 * are where the next begins, and the eject test comes last because it takes a device away.
 * Whenever a list is loaded, the tests wait for the preview signal before going on, as the preview
 * reads a track that a later reload frees.
 */
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include "zucontainers.h"
#include "zusettings.h"
#include "zutestseam.h"

#include "core/controller/devicemodel.h"
#include "core/devices/appledevice.h"
#include "core/devices/deviceitem.h"
#include "core/devices/deviceitemkind.h"
#include "core/devices/deviceitemmodel.h"
#include "core/library/abstractplaylist.h"
#include "core/settings/globalsettings.h"
#include "devicefixture.h"
#include "shell/devicetreeform.h"
#include "shell/devicetreewidget.h"
#include "shell/mainwindow.h"
#include "shell/treerootnodecell.h"
#include "shell/windowplacement.h"
#include "tracks/model/mediatrackmodel.h"
#include "tracks/trackmetaform.h"
#include "tracks/trackmetatableview.h"
#include "tracks/trackview.h"

// The lists of the demo device in the main window: at its default size and
// larger every column of the track table is in view and the text columns
// take the room; every kind of track and list has its icon; ejecting a
// second device leaves the demo's page up.
class TestTrackTable : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyColumnInViewAtEverySize_data();
    void everyColumnInViewAtEverySize();
    void narrowColumnsSurviveAReload();
    void booksAndTheSmartPlaylistHaveIcons();
    void ejectShowsThePageOfTheNewCurrentRow();

private:
    AppleDevice* demo() const;
    trackmetatableview* table() const;
    bool allColumnsInView() const;

    // Declared before the window and so destroyed after it; the folders of both devices lie
    // inside.
    QTemporaryDir m_dir;
    std::unique_ptr<ZuMainWndContainer<MainWindow>> m_frame;
};

void TestTrackTable::initTestCase()
{
    QVERIFY(m_dir.isValid());
    ZuSettings::setSettingsFileForTesting(m_dir.filePath(QStringLiteral("settings.ini")));
    // Answers message boxes for the whole run, as no user is there to close them. It stays in
    // place until the window and the model are gone.
    ZuTestSeam::setMessageResponder([](const ZuMessageRequest&) { return QDialogButtonBox::Ok; });
    const QString folder = m_dir.filePath(QStringLiteral("demo"));
    QVERIFY(devicefixture::makeDevice(folder, {QStringLiteral("--model"), QStringLiteral("classic")}));
    // A second device, to be ejected from the tree.
    const QString second = m_dir.filePath(QStringLiteral("second"));
    QVERIFY(devicefixture::makeDevice(second, {QStringLiteral("--model"), QStringLiteral("classic")}));
    // Both folders go into one variable, separated by a colon and encoded as file names. It has to
    // be set before init() below, which brings the devices in.
    qputenv("TRANSFER_DEVICE_PATHS", QFile::encodeName(folder + QLatin1Char(':') + second));
    initGlobalSettings();
    DeviceModel* model = DeviceModel::instance();

    // The window is built before the model is started, so the tree pane is already listening when
    // the first device is announced.
    m_frame = std::make_unique<ZuMainWndContainer<MainWindow>>(nullptr, true);
    m_frame->resize(defaultMainWindowWidth(3), kDefaultMainWindowHeight);
    m_frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
    // The tree pane selects a device's row when the device's announcement
    // reaches it, which can be after the rows exist; the announcements come
    // queued from the device layer's thread. A count queued behind the pane's
    // own delivery shows when the pane has had both.
    auto announced = std::make_shared<int>(0);
    // The counter is shared with the lambda, so it lives as long as the connection does. The
    // window as context ends the connection with it, should a failed check leave this function
    // early.
    const QMetaObject::Connection counter =
        connect(model, &DeviceModel::deviceAdded, m_frame.get(), [announced] { ++*announced; });
    QVERIFY(model->init());
    // Two devices opened while the whole suite loads the machine have taken up to 30 s.
    QTRY_COMPARE_WITH_TIMEOUT(model->deviceCount(), 2, 60000);
    QTRY_COMPARE_WITH_TIMEOUT(*announced, 2, 20000);
    disconnect(counter);
    DeviceItemModel* tree = model->treeModel();
    QStandardItem* music = nullptr;
    // The assignment is part of the condition, so the lookup is repeated until the music row
    // exists and its last result stays in the variable.
    QTRY_VERIFY_WITH_TIMEOUT((music = tree->findKindItem(tree->deviceRow(demo()), KindMusic)) != nullptr, 20000);
    // Created before the selection, as a spy records only what is sent after it was made.
    QSignalSpy previews(model, &DeviceModel::trackPlayInfoChange);
    emit model->selectDeviceItem(music);
    QTRY_COMPARE(model->currentKind(), int(KindMusic));
    QTRY_VERIFY(table()->model()->rowCount() > 0);
    // The preview of the selected row reads its track; a reload frees the tracks.
    QTRY_VERIFY_WITH_TIMEOUT(!previews.isEmpty(), 10000);
}

void TestTrackTable::cleanupTestCase()
{
    // The window goes before the model whose data it shows.
    m_frame.reset();
    DeviceModel::release();
    ZuTestSeam::reset();
}

AppleDevice* TestTrackTable::demo() const
{
    // Matches the folder the device was opened from, so the order in which the two devices arrived
    // does not matter. The result is null until the demo device is there.
    for (AppleDevice* device : DeviceModel::instance()->appleDevices()) {
        if (QDir(devicefixture::devicePath(device->iPod())) == QDir(m_dir.filePath(QStringLiteral("demo"))))
            return device;
    }
    return nullptr;
}

trackmetatableview* TestTrackTable::table() const
{
    // Looked up afresh on every call instead of being kept, which works once the window has its
    // content.
    return m_frame->contentWidget()->findChild<TrackView*>()->trackMetaform()->tableView();
}

bool TestTrackTable::allColumnsInView() const
{
    QHeaderView* header = table()->horizontalHeader();
    for (int column = 0; column <= MediaTrackModel::DurationColumn; ++column) {
        // Position plus width is the column's right edge in the visible area. A column at 700 that
        // is 88 wide ends at 788 and needs a viewport of at least that width.
        if (header->sectionViewportPosition(column) + header->sectionSize(column) > header->viewport()->width())
            return false;
    }
    // The loop ends with the duration column. A scroll range of 0 also covers whatever lies beyond
    // it, since any overflow would give the bar something to scroll.
    return table()->horizontalScrollBar()->maximum() == 0;
}

void TestTrackTable::everyColumnInViewAtEverySize_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("default") << QSize(defaultMainWindowWidth(3), kDefaultMainWindowHeight);
    QTest::newRow("large") << QSize(1600, 1000);
    // Going back from the large window checks that columns which have grown also shrink again.
    QTest::newRow("default again") << QSize(defaultMainWindowWidth(3), kDefaultMainWindowHeight);
}

void TestTrackTable::everyColumnInViewAtEverySize()
{
    QFETCH(QSize, size);
    m_frame->resize(size);
    // The new size reaches the table through layout events, so the check is repeated until the
    // columns have settled.
    QTRY_VERIFY(allColumnsInView());
    // The title may grow but not fall below 158, while size and length keep 70 and 88 at every
    // window size.
    QVERIFY(table()->columnWidth(MediaTrackModel::TitleColumn) >= 158);
    QVERIFY(table()->columnWidth(MediaTrackModel::SizeColumn) == 70);
    QVERIFY(table()->columnWidth(MediaTrackModel::DurationColumn) == 88);
    if (size.width() > 1000) {
        // The room goes to the text columns, not to the empty last one.
        QVERIFY(table()->columnWidth(MediaTrackModel::TitleColumn) > 300);
        QVERIFY(table()->columnWidth(3) > 160);
    }
}

// A reload, as after an import, drops every section of the header.
void TestTrackTable::narrowColumnsSurviveAReload()
{
    QList<int> before;
    for (int column = 0; column <= MediaTrackModel::DurationColumn; ++column)
        before << table()->columnWidth(column);
    // Checked before the reload, because equal widths alone would also be found if the narrow
    // columns had been wide from the start.
    QVERIFY(before.at(MediaTrackModel::CheckColumn) < 60);
    QVERIFY(before.at(MediaTrackModel::TypeColumn) < 80);
    QSignalSpy previews(DeviceModel::instance(), &DeviceModel::trackPlayInfoChange);
    // Loads the same list again through the model. The widths are read right after the call
    // without any waiting, so they have to be back by the time it returns.
    DeviceModel::instance()->currentPlaylist()->loadIntoTrackModel();
    QList<int> after;
    for (int column = 0; column <= MediaTrackModel::DurationColumn; ++column)
        after << table()->columnWidth(column);
    QCOMPARE(after, before);
    QTRY_VERIFY(allColumnsInView());
    // Waits for the preview that the reload sets off, so that the next test does not free a track
    // while it is being read.
    QTRY_VERIFY_WITH_TIMEOUT(!previews.isEmpty(), 10000);
}

void TestTrackTable::booksAndTheSmartPlaylistHaveIcons()
{
    DeviceModel* model = DeviceModel::instance();
    DeviceItemModel* tree = model->treeModel();
    QStandardItem* device = tree->deviceRow(demo());
    QStandardItem* smart = tree->findKindItem(device, KindSmartPlaylist);
    QVERIFY(smart);
    QVERIFY(!smart->icon().isNull());

    QStandardItem* books = tree->findKindItem(device, KindBooks);
    QVERIFY(books);
    QSignalSpy previews(model, &DeviceModel::trackPlayInfoChange);
    // Leaves the music list, so the table is filled anew with books. Both the kind and the rows
    // are waited for.
    emit model->selectDeviceItem(books);
    QTRY_COMPARE(model->currentKind(), int(KindBooks));
    QAbstractItemModel* rows = table()->model();
    QTRY_VERIFY(rows->rowCount() > 0);
    for (int row = 0; row < rows->rowCount(); ++row) {
        // The icon is read through the model's decoration role, just as the view gets it. When one
        // is missing, the message names the title of that row.
        const QIcon type = rows->index(row, MediaTrackModel::TypeColumn).data(Qt::DecorationRole).value<QIcon>();
        QVERIFY2(!type.isNull(), qPrintable(rows->index(row, MediaTrackModel::TitleColumn).data().toString()));
    }
    QTRY_VERIFY_WITH_TIMEOUT(!previews.isEmpty(), 10000);
}

// The other device's list is current when that device is ejected.
void TestTrackTable::ejectShowsThePageOfTheNewCurrentRow()
{
    DeviceModel* model = DeviceModel::instance();
    DeviceItemModel* tree = model->treeModel();
    AppleDevice* ejected = nullptr;
    // Keeps the device that is not the demo. With two devices this is exactly one, and it stays
    // null if there is none.
    for (AppleDevice* device : model->appleDevices())
        ejected = device != demo() ? device : ejected;
    QVERIFY(ejected);
    QStandardItem* music = tree->findKindItem(tree->deviceRow(ejected), KindMusic);
    QVERIFY(music);
    auto* view = m_frame->contentWidget()->findChild<DeviceTreeForm*>()->treeView();
    QSignalSpy previews(model, &DeviceModel::trackPlayInfoChange);
    // visualRect() gives the place of a row relative to the viewport, which may lie outside it.
    // Scrolling there first makes sure that the click lands on the row.
    view->scrollTo(music->index());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(music->index()).center());
    QTRY_COMPARE(model->currentDevice(), static_cast<AbstractDevice*>(ejected));
    // The preview has to be through with its track before the device it belongs to is ejected.
    QTRY_VERIFY_WITH_TIMEOUT(!previews.isEmpty(), 10000);
    // The eject button sits in a widget laid over the device's row, not in the model, so it is
    // reached through the view.
    auto* cell = qobject_cast<TreeRootNodeCell*>(view->indexWidget(model->indexOfDevice(ejected)));
    QVERIFY(cell);
    cell->findChild<QToolButton*>(QStringLiteral("ejectButton"))->click();

    // The device has to be gone when the click returns, so this is not retried. The ejected
    // pointer is not used after this point.
    QCOMPARE(model->deviceCount(), 1);
    QTRY_COMPARE(model->currentDevice(), static_cast<AbstractDevice*>(demo()));
    // Taken after the change of device, as an index from before the removal could point to another
    // row.
    const QModelIndex current = view->currentIndex();
    QCOMPARE(current, model->indexOfDevice(demo()));
    // The tree and the model each keep a current entry, and after the removal both have to name
    // the same one. The page and the name label are then checked against it.
    QCOMPARE(model->currentKind(), deviceItemKind(tree->itemFromIndex(current)));
    QCOMPARE(m_frame->contentWidget()->stackedWidget()->currentWidget()->objectName(), QStringLiteral("pgDeviceKinds"));
    QCOMPARE(m_frame->contentWidget()->findChild<QLabel*>(QStringLiteral("lblDeviceName"))->text(),
             QStringLiteral("demo"));
    // One highlighted row, and the current one, rules out a highlight that stayed on a neighbour
    // when the ejected rows vanished.
    const QModelIndexList highlighted = view->selectionModel()->selectedRows();
    QCOMPARE(highlighted.size(), 1);
    QCOMPARE(highlighted.first(), current);
}

QTEST_MAIN(TestTrackTable)
#include "test_tracktable.moc"
