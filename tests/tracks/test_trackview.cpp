#include <memory>

#include <QContextMenuEvent>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include "zusettings.h"
#include "zutestseam.h"

#include "core/controller/devicemodel.h"
#include "core/devices/appledevice.h"
#include "core/devices/deviceitem.h"
#include "core/devices/deviceitemmodel.h"
#include "core/library/abstractplaylist.h"
#include "core/library/abstracttrack.h"
#include "core/library/mediatrackmeta.h"
#include "core/settings/productswitches.h"
#include "devicefixture.h"
#include "iipod.h"
#include "mediagen.h"
#include "tasks/dragimporttask.h"
#include "tracks/checkboxheader.h"
#include "tracks/model/mediatrackmodel.h"
#include "tracks/trackmetaform.h"
#include "tracks/trackmetatableview.h"
#include "tracks/trackview.h"
#include "virtualdevice.h"

namespace {

struct Tone
{
    const char* title;
    const char* artist;
    const char* album;
    const char* genre;
    int ms;
};

// Durations and sizes whose text order differs from their number order.
const Tone Tones[] = {
    {"Blue Road", "Ann", "Roads", "Rock", 1500},
    {"Red Sky", "Ann", "Skies", "Rock", 700},
    {"Night Train", "Bob", "Trains", "Rock", 10500},
    {"Slow Walk", "Cleo", "Walks", "Jazz", 300},
};

QStringList columnTexts(QAbstractItemModel* model, int column)
{
    QStringList out;
    for (int row = 0; row < model->rowCount(); ++row)
        out << model->index(row, column).data().toString();
    return out;
}

}  // namespace

// The content view and its track table on a virtual device with four songs.
class TrackViewTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_template;
    int m_copies = 0;
    DeviceModel* m_controller = nullptr;
    TrackView* m_view = nullptr;

    QString copyTemplate()
    {
        const QString folder = m_dir.filePath(QStringLiteral("dev%1").arg(++m_copies));
        if (QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), m_template, folder}) != 0)
            return QString();
        return folder;
    }

    bool start(const QString& folder)
    {
        qputenv("TRANSFER_DEVICE_PATHS", QFile::encodeName(folder));
        m_controller = DeviceModel::instance();
        return m_controller->init() && QTest::qWaitFor([this] { return m_controller->deviceCount() == 1; }, 10000);
    }

    void stop()
    {
        delete m_view;
        m_view = nullptr;
        DeviceModel::release();
        m_controller = nullptr;
    }

    // Starts the device of folder, builds the view and shows the Music list.
    bool showMusic(const QString& folder)
    {
        if (!start(folder))
            return false;
        m_view = new TrackView;
        // Narrower than the columns' given widths, so they keep them.
        m_view->resize(600, 600);
        m_view->show();
        AppleDevice* device = m_controller->appleDevices().value(0);
        DeviceItemModel* tree = m_controller->treeModel();
        QStandardItem* music = nullptr;
        // The lists join the tree once the device's support check has ended.
        if (!QTest::qWaitFor([&] { return (music = tree->findKindItem(tree->deviceRow(device), 4)) != nullptr; },
                             10000))
            return false;
        m_controller->onDeviceItemSelected(music->index());
        return m_controller->currentKind() == 4;
    }

    trackmetatableview* table() const { return m_view->trackMetaform()->tableView(); }
    QAbstractItemModel* rows() const { return table()->model(); }
    CheckBoxHeader* header() const { return qobject_cast<CheckBoxHeader*>(table()->horizontalHeader()); }

    QList<qint64> trackValues(qint64 (AbstractTrack::*value)() const) const
    {
        QList<qint64> out;
        for (int row = 0; row < rows()->rowCount(); ++row)
            out << (m_controller->mediaTrackModel()->trackAt(row)->*value)();
        return out;
    }

    static bool isAscending(const QList<qint64>& values) { return std::is_sorted(values.begin(), values.end()); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        ZuSettings::setSettingsFileForTesting(m_dir.filePath(QStringLiteral("settings.ini")));
        m_template = m_dir.filePath(QStringLiteral("template"));
        vdevice::Options options;
        QString error;
        QVERIFY2(vdevice::createSkeleton(m_template, options, &error), qPrintable(error));
        QVERIFY(start(m_template));
        IIPod* iPod = m_controller->appleDevices().value(0)->iPod();
        int n = 0;
        for (const Tone& tone : Tones) {
            mediagen::Tags tags;
            tags.title = QString::fromUtf8(tone.title);
            tags.artist = QString::fromUtf8(tone.artist);
            tags.album = QString::fromUtf8(tone.album);
            tags.genre = QString::fromUtf8(tone.genre);
            const QString file = m_dir.filePath(QStringLiteral("tone%1.m4a").arg(n++));
            QVERIFY2(mediagen::writeTone(file, tone.ms, 440, tags, &error), qPrintable(error));
            QCOMPARE(iPod->importFile(file.toUtf8().constData(), 1, nullptr, nullptr), 0);
        }
        QCOMPARE(iPod->commitChanges(), 0);
        stop();
    }

    void init()
    {
        ProductType = 3;
        isSupportPlay = true;
        isSupportImport = true;
        isContainCategories = isContainAllmedia = isContainMusic = true;
        ZuTestSeam::reset();
        ZuTestSeam::setMessageResponder([](const ZuMessageRequest&) { return QDialogButtonBox::Ok; });
    }

    void cleanup()
    {
        stop();
        ZuTestSeam::reset();
        ProductType = 0;
    }

    void musicListSortsNumerically()
    {
        QVERIFY(showMusic(copyTemplate()));
        QCOMPARE(rows()->rowCount(), 4);
        QCOMPARE(table()->columnWidth(MediaTrackModel::TitleColumn), 158);  // the first table of the process
        QCOMPARE(m_view->currentPage()->objectName(), QStringLiteral("pageTrackMetaData"));
        QCOMPARE(m_view->visibleToolBar()->objectName(), QStringLiteral("frmLongToolBar"));
        QVERIFY(!m_view->findChild<QWidget*>(QStringLiteral("frmMusicInfo"))->isHidden());

        table()->sortByColumn(MediaTrackModel::SizeColumn);
        QVERIFY(header()->isSortIndicatorShown());
        QVERIFY(isAscending(trackValues(&AbstractTrack::size)));
        table()->sortByColumn(MediaTrackModel::DurationColumn);
        const QList<qint64> durations = trackValues(&AbstractTrack::duration);
        QVERIFY(isAscending(durations));
        QVERIFY(durations.last() > 10000);  // "00:00:11" after "00:00:02" by number
        table()->sortByColumn(MediaTrackModel::TitleColumn);
        QCOMPARE(columnTexts(rows(), MediaTrackModel::TitleColumn),
                 (QStringList {"Blue Road", "Night Train", "Red Sky", "Slow Walk"}));

        // The check and type columns never sort.
        table()->sortByColumn(MediaTrackModel::CheckColumn);
        QVERIFY(!header()->isSortIndicatorShown());
        QCOMPARE(columnTexts(rows(), MediaTrackModel::TitleColumn),
                 (QStringList {"Blue Road", "Night Train", "Red Sky", "Slow Walk"}));
        // A real header click on column 1 leaves the order too.
        const QPoint typeSection(header()->sectionViewportPosition(1) + 3, header()->height() / 2);
        QTest::mouseClick(header()->viewport(), Qt::LeftButton, {}, typeSection);
        QCOMPARE(columnTexts(rows(), MediaTrackModel::TitleColumn),
                 (QStringList {"Blue Road", "Night Train", "Red Sky", "Slow Walk"}));
    }

    void stretchedWidths_data()
    {
        QTest::addColumn<QList<int>>("bases");
        QTest::addColumn<int>("room");
        QTest::addColumn<QList<int>>("expected");
        const QList<int> text {158, 86, 86, 86};
        QTest::newRow("no room keeps the bases") << text << 300 << text;
        QTest::newRow("exact room keeps the bases") << text << 416 << text;
        QTest::newRow("double room doubles") << text << 832 << QList<int> {316, 172, 172, 172};
        QTest::newRow("rounding fills the room") << QList<int> {10, 10, 10} << 31 << QList<int> {11, 10, 10};
        QTest::newRow("one column takes all") << QList<int> {50} << 75 << QList<int> {75};
    }

    void stretchedWidths()
    {
        QFETCH(QList<int>, bases);
        QFETCH(int, room);
        QFETCH(QList<int>, expected);
        QCOMPARE(trackmetatableview::stretchedWidths(bases, room), expected);
    }

    void browserNarrowsTheTable()
    {
        QVERIFY(showMusic(copyTemplate()));
        QTableView* genres = m_view->genreTable();
        QTableView* artists = m_view->artistTable();
        QCOMPARE(genres->currentIndex().row(), 0);  // "All"
        const int rock = columnTexts(genres->model(), 0).indexOf(QRegularExpression(QStringLiteral("^Rock")));
        QVERIFY(rock > 0);
        genres->selectRow(rock);
        QCOMPARE(rows()->rowCount(), 3);
        const int ann = columnTexts(artists->model(), 0).indexOf(QRegularExpression(QStringLiteral("^Ann")));
        QVERIFY(ann > 0);
        artists->selectRow(ann);
        QCOMPARE(rows()->rowCount(), 2);
        QCOMPARE(m_view->albumTable()->model()->rowCount(), 3);  // "All", Roads, Skies
    }

    void searchByEachField_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("range");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("title") << "sky" << 2 << QStringList {"Red Sky"};
        QTest::newRow("artist") << "ann" << 3 << QStringList {"Blue Road", "Red Sky"};
        QTest::newRow("album") << "trains" << 4 << QStringList {"Night Train"};
        QTest::newRow("genre") << "jazz" << 5 << QStringList {"Slow Walk"};
        QTest::newRow("any field") << "bob" << -1 << QStringList {"Night Train"};
        QTest::newRow("title does not look at artists") << "ann" << 2 << QStringList {};
    }

    void searchByEachField()
    {
        QFETCH(QString, text);
        QFETCH(int, range);
        QFETCH(QStringList, titles);
        QVERIFY(showMusic(copyTemplate()));
        m_view->searchTracks(text, range);
        QStringList found = columnTexts(rows(), MediaTrackModel::TitleColumn);
        found.sort();
        QCOMPARE(found, titles);
        // An empty list leaves the header box checked and disabled.
        QCOMPARE(header()->checkState(), 2);
        QCOMPARE(header()->isCheckBoxEnabled(), !titles.isEmpty());
    }

    void headerFollowsTheRows()
    {
        QVERIFY(showMusic(copyTemplate()));
        MediaTrackModel* model = m_controller->mediaTrackModel();
        QCOMPARE(header()->checkState(), 2);
        QVERIFY(header()->isCheckBoxEnabled());
        rows()->setData(rows()->index(1, 0), Qt::Unchecked, Qt::CheckStateRole);
        QCOMPARE(header()->checkState(), 1);

        const QPoint box = header()->checkBoxRect().center();
        QTest::mouseClick(header()->viewport(), Qt::LeftButton, {}, box);
        QCOMPARE(header()->checkState(), 2);
        for (int row = 0; row < model->rowCount(); ++row)
            QCOMPARE(model->trackAt(row)->checkState(), 2);
        QTest::mouseClick(header()->viewport(), Qt::LeftButton, {}, box);
        QCOMPARE(header()->checkState(), 0);
        for (int row = 0; row < model->rowCount(); ++row)
            QCOMPARE(model->trackAt(row)->checkState(), 0);
    }

    void titleEditedInPlaceReachesTheDevice_data()
    {
        QTest::addColumn<bool>("writable");
        QTest::newRow("written") << true;
        QTest::newRow("refused") << false;
    }

    void titleEditedInPlaceReachesTheDevice()
    {
        QFETCH(bool, writable);
        const QString folder = copyTemplate();
        if (!writable)
            QVERIFY(devicefixture::removeGuid(folder));
        QVERIFY(showMusic(folder));
        table()->sortByColumn(MediaTrackModel::TitleColumn);
        table()->setCurrentIndex(rows()->index(0, 0));
        m_view->trackMetaform()->onEditTitle();
        QPointer<QLineEdit> editor = table()->viewport()->findChild<QLineEdit*>();
        QVERIFY(editor);
        QCOMPARE(editor->text(), QStringLiteral("Blue Road"));
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("Green Field"));
        QTest::keyClick(editor, Qt::Key_Return);
        // The delegate commits and closes the editor from the event loop.
        QTRY_VERIFY(!editor);
        const QString expected = writable ? QStringLiteral("Green Field") : QStringLiteral("Blue Road");
        QStringList titles = columnTexts(rows(), MediaTrackModel::TitleColumn);
        QVERIFY2(titles.contains(expected), qPrintable(titles.join(',')));

        // Read the database again from the folder.
        stop();
        QVERIFY(showMusic(folder));
        titles = columnTexts(rows(), MediaTrackModel::TitleColumn);
        QVERIFY2(titles.contains(expected), qPrintable(titles.join(',')));
        QVERIFY(!titles.contains(writable ? QStringLiteral("Blue Road") : QStringLiteral("Green Field")));
    }

    void menuOffersTheMusicCommands()
    {
        QVERIFY(showMusic(copyTemplate()));
        TrackMetaform* form = m_view->trackMetaform();
        table()->selectRow(2);
        QMenu* menu = form->buildContextMenu();
        QCOMPARE(menu->actions().size(), 19 + 7);  // and the separators
        form->onContextMenuAboutToShow();
        const TrackMenuRules rules(form->menuState());
        QStringList visible;
        for (int i = 0; i < TrackMenuRules::ActionCount; ++i) {
            QAction* action = form->menuAction(static_cast<TrackMenuRules::Action>(i));
            QCOMPARE(action->isVisible(), rules.isVisible(static_cast<TrackMenuRules::Action>(i)));
            if (action->isVisible())
                visible << action->text();
        }
        QCOMPARE(visible,
                 (QStringList {"Add File(s) ...", "Add Folder ...", "Play", "Export 1 Selected File(s) to PC ...",
                               "Export 1 Selected File(s) to Devices...", "Export 1 Selected File(s) to iTunes",
                               "Check All", "Uncheck All", "Select All", "Delete 1 Selected File(s)", "ID3 Edit",
                               "Add to Playlist ...", "Create a new Playlist with selected contents"}));
        QCOMPARE(form->menuState().selectedCount, 1);
        QVERIFY(!form->menuAction(TrackMenuRules::ExportToDevices)->isEnabled());  // one device only
        QVERIFY(form->menuAction(TrackMenuRules::SelectAll)->isEnabled());
        QVERIFY(!form->menuAction(TrackMenuRules::CheckAll)->isEnabled());  // nothing unchecked
        QVERIFY(form->menuAction(TrackMenuRules::UncheckAll)->isEnabled());

        form->menuAction(TrackMenuRules::UncheckAll)->trigger();
        QCOMPARE(header()->checkState(), 0);
        form->menuAction(TrackMenuRules::SelectAll)->trigger();
        QCOMPARE(m_controller->mediaTrackModel()->selectedIndexes().size(), 4);

        ProductType = 2;
        TrackView transferOnly;
        // Only the first table of the process takes the fixed column widths.
        QVERIFY(transferOnly.trackMetaform()->tableView()->columnWidth(MediaTrackModel::TitleColumn) != 158);
        transferOnly.trackMetaform()->buildContextMenu();
        transferOnly.trackMetaform()->onContextMenuAboutToShow();
        visible.clear();
        for (int i = 0; i < TrackMenuRules::ActionCount; ++i) {
            QAction* action = transferOnly.trackMetaform()->menuAction(static_cast<TrackMenuRules::Action>(i));
            if (action->isVisible())
                visible << action->text();
        }
        QCOMPARE(visible, (QStringList {"Play", "Check Selected", "Uncheck Selected", "Check All", "Uncheck All"}));
    }

    void reloadRestoresTheSelection()
    {
        QVERIFY(showMusic(copyTemplate()));
        QCOMPARE(m_controller->mediaTrackModel()->selectedIndexes().size(), 1);
        table()->selectRow(3);
        m_controller->currentPlaylist()->loadIntoTrackModel();
        QCOMPARE(rows()->rowCount(), 4);
        const QModelIndexList selected = table()->selectionModel()->selectedRows();
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected.first().row(), 3);
    }

    // A list that loses rows between two loads, as after a delete on the device.
    void shortenedReloadSelectsTheLastRow()
    {
        QVERIFY(showMusic(copyTemplate()));
        AbstractPlaylist* music = m_controller->currentPlaylist();
        table()->selectRow(3);
        QList<AbstractTrack*>& tracks = music->tracks(false);
        QCOMPARE(tracks.size(), 4);
        // The next load re-reads the device; take the last song off it first.
        IIPod* iPod = m_controller->appleDevices().value(0)->iPod();
        AbstractTrack* last = m_controller->mediaTrackModel()->trackAt(3);
        objlist_st node {};
        node.object = static_cast<MediaTrackMeta*>(last)->mediaItem();
        QCOMPARE(iPod->removeMediaItems(&node), 0);
        QCOMPARE(iPod->commitChanges(), 0);
        music->loadIntoTrackModel();
        QCOMPARE(rows()->rowCount(), 3);
        const QModelIndexList selected = table()->selectionModel()->selectedRows();
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected.first().row(), 2);
    }

    void rightClickKeepsAMultiRowSelection()
    {
        QVERIFY(showMusic(copyTemplate()));
        // No menu to run, so the click returns at once.
        table()->setContextMenuPolicy(Qt::PreventContextMenu);
        auto rightClick = [this](int row) {
            const QPoint at = table()->visualRect(rows()->index(row, 2)).center();
            QContextMenuEvent event(QContextMenuEvent::Mouse, at, table()->viewport()->mapToGlobal(at));
            QCoreApplication::sendEvent(table()->viewport(), &event);
            QList<int> selected;
            for (const QModelIndex& index : table()->selectionModel()->selectedRows())
                selected << index.row();
            std::sort(selected.begin(), selected.end());
            return selected;
        };
        table()->selectionModel()->select(QItemSelection(rows()->index(0, 0), rows()->index(2, 8)),
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        QCOMPARE(rightClick(1), (QList<int> {0, 1, 2}));
        QCOMPARE(rightClick(3), (QList<int> {3}));
    }

    void fileFilterStatePersists()
    {
        ZuSettings::instance()->removeApplicationParam(QStringLiteral("Application/FileFilterDisplay"));
        QVERIFY(showMusic(copyTemplate()));
        auto* pane = m_view->findChild<QWidget*>(QStringLiteral("frmMusicInfo"));
        QVERIFY(m_view->isFileFilterShown());
        QVERIFY(!pane->isHidden());
        m_view->toggleFileFilter();
        QVERIFY(pane->isHidden());
        QVERIFY(!m_view->findChild<QWidget*>(QStringLiteral("btnviewshow"))->isHidden());
        delete m_view;
        m_view = new TrackView;
        QVERIFY(!m_view->isFileFilterShown());
        QVERIFY(m_view->findChild<QWidget*>(QStringLiteral("frmMusicInfo"))->isHidden());
        QCOMPARE(ZuSettings::instance()->applicationParam(QStringLiteral("Application/FileFilterDisplay")).toBool(),
                 false);
        m_view->ShowView();
        delete m_view;
        m_view = nullptr;
        QCOMPARE(ZuSettings::instance()->applicationParam(QStringLiteral("Application/FileFilterDisplay")).toBool(),
                 true);
    }

    void pageByKind_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("type");
        for (int kind : {2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 33})
            QTest::addRow("kind %d", kind) << kind << 0;
        for (int kind : {17, 18})
            QTest::addRow("kind %d", kind) << kind << 1;
        for (int kind : {14, 15, 37})
            QTest::addRow("kind %d", kind) << kind << 2;
        QTest::newRow("kind 20") << 20 << 3;
        QTest::newRow("kind 24") << 24 << 3;
        for (int kind : {21, 25, 38})
            QTest::addRow("kind %d", kind) << kind << 4;
        QTest::newRow("kind 22") << 22 << 5;
        QTest::newRow("kind 26") << 26 << 5;
        for (int kind : {0, 1, 10, 13, 16, 19, 23, 27, 28, 29, 30, 31, 32, 34, 35, 36})
            QTest::addRow("kind %d", kind) << kind << -1;
    }

    void pageByKind()
    {
        QFETCH(int, kind);
        QFETCH(int, type);
        QCOMPARE(TrackView::displayDataTypeForKind(kind), type);
    }

    void transferOnlyProductShowsTheOptionBar()
    {
        ProductType = 2;
        QVERIFY(showMusic(copyTemplate()));
        QCOMPARE(m_view->visibleToolBar()->objectName(), QStringLiteral("frmOptionToolBar"));
        m_view->showToolBar(TrackView::SmsToolBar);
        QCOMPARE(m_view->visibleToolBar()->objectName(), QStringLiteral("frmOptionToolBar"));
        ProductType = 3;
        m_view->showToolBar(TrackView::SmsToolBar);
        QCOMPARE(m_view->visibleToolBar()->objectName(), QStringLiteral("frmSmsToolBar"));
        m_view->showToolBar(7);  // unknown: unchanged
        QCOMPARE(m_view->visibleToolBar()->objectName(), QStringLiteral("frmSmsToolBar"));
    }

    void dropsGoToTheCurrentDevice()
    {
        const QString file = m_dir.filePath(QStringLiteral("tone0.m4a"));
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(file)});

        // Without a connected device nothing may be dropped.
        m_controller = DeviceModel::instance();
        m_view = new TrackView;
        QDragEnterEvent refused(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QCoreApplication::sendEvent(m_view, &refused);
        QVERIFY(!refused.isAccepted());
        stop();

        QVERIFY(showMusic(copyTemplate()));
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QCoreApplication::sendEvent(m_view, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QCoreApplication::sendEvent(m_view, &drop);
        // The drop hands over to a deferred import task of the controller,
        // taken away here before it runs.
        const QList<DragImportTask*> tasks = m_controller->findChildren<DragImportTask*>(Qt::FindDirectChildrenOnly);
        QCOMPARE(tasks.size(), 1);
        std::unique_ptr<DragImportTask> task(tasks.first());
        task->setParent(nullptr);
        QCOMPARE(task->paths(), QStringList {file});
        QCOMPARE(task->mediaCode(), -418);
        QCOMPARE(task->targets(), QList<AbstractDevice*> {m_controller->appleDevices().value(0)});
        QCOMPARE(task->flag(), false);
    }
};

QTEST_MAIN(TrackViewTest)
#include "test_trackview.moc"
