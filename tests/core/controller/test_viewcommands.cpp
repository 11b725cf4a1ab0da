#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "core/controller/devicemodel.h"
#include "core/devices/abstractdevice.h"
#include "core/devices/appledevice.h"
#include "core/devices/deviceitem.h"
#include "core/devices/deviceitemkind.h"
#include "core/devices/deviceitemmodel.h"
#include "core/library/abstractplaylist.h"
#include "core/library/abstracttrack.h"
#include "core/library/abstracttrackmodel.h"
#include "core/library/trackselectmsgdata.h"
#include "core/settings/preferencevalues.h"
#include "core/settings/productswitches.h"
#include "devicefixture.h"
#include "kinddevice.h"
#include "mediagen.h"
#include "shell/dialogprompter.h"
#include "tasks/dialogtasksessionlauncher.h"
#include "tracks/model/mediatrackmodel.h"
#include "tracks/model/phototrackmodel.h"
#include "tracks/modelviewhelper.h"
#include "zutestseam.h"

namespace {

// The desktop's file and folder pickers are out of the test seam's reach:
// this prompter notes which picker opened and cancels it; everything else
// asks as the application does.
class PickerPrompter : public DialogPrompter
{
public:
    QString chooseFolder(QWidget*, const QString&, const QString&) override
    {
        opened << QStringLiteral("folder picker");
        return QString();
    }
    QStringList chooseFiles(QWidget*, const QString&, const QString&, const QString&, QString*) override
    {
        opened << QStringLiteral("file picker");
        return QStringList();
    }

    // Kept in the order of opening and emptied by init() before each data row, so an entry belongs
    // to the row being run.
    QStringList opened;
};

using ViewSlot = void (DeviceModel::*)();

// The menu slots in the order of their command codes, 1 first.
const ViewSlot viewSlots[] = {
    &DeviceModel::on_Play,           &DeviceModel::on_AddFile,       &DeviceModel::on_AddFolder,
    &DeviceModel::on_LoadDVDRom,     &DeviceModel::on_LoadDVDFolder, &DeviceModel::on_LoadDVDIfos,
    &DeviceModel::on_LoadBDImpl,     &DeviceModel::on_LoadBDFolder,  &DeviceModel::on_SelectAll,
    &DeviceModel::on_SelectInvert,   &DeviceModel::on_CheckAll,      &DeviceModel::on_UnCheckAll,
    &DeviceModel::on_DeleteSelected, &DeviceModel::on_DeleteChecked, &DeviceModel::on_ModifyID3Info,
    &DeviceModel::on_Artwork,
};

// These two kinds fill their list in the background, so makeCurrent() has to wait for their rows.
bool isPhotoKind(int kind)
{
    return kind == KindCameraRoll || kind == KindPhotoAlbum;
}

// Null when the current node has no playlist, as on the device node or the DVD Rip page. Callers
// take null as the sign that there are no check states to compare.
AbstractTrackModel* currentTrackModel(DeviceModel* model)
{
    return model->currentPlaylist() ? model->currentPlaylist()->trackModel() : nullptr;
}

// Selects the row in the list model as its view would.
void selectRows(AbstractTrackModel* tracks, const QList<int>& rows)
{
    // Works on the view's model, not on the track model, because that is where a real view's
    // selection has its indexes. Each row is selected across all its columns, and the empty second
    // argument says that nothing was deselected.
    QAbstractItemModel* view = tracks->viewModel();
    QItemSelection selection;
    for (int row : rows)
        selection.select(view->index(row, 0), view->index(row, view->columnCount() - 1));
    tracks->onSelectionChanged(selection, QItemSelection());
}

}  // namespace

class ViewCommandsTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Path of the device that initTestCase() generates. It is only copied, never opened by the
    // controller, so commands cannot alter it.
    QString m_touchTemplate;
    int m_folderCount = 0;
    PickerPrompter m_prompter;
    DialogTaskSessionLauncher m_launcher;

    // A fresh copy of the touch demo, its support check ended, so that
    // commands run without the "Processing" wait.
    DeviceModel* startTouch()
    {
        // The number goes up with each start, touch1, touch2 and so on, so a copy never lands in a
        // folder that an earlier row has used.
        const QString folder = m_dir.filePath(QStringLiteral("touch%1").arg(++m_folderCount));
        if (QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), m_touchTemplate, folder}) != 0)
            return nullptr;
        qputenv("TRANSFER_DEVICE_PATHS", QFile::encodeName(folder));
        DeviceModel* model = DeviceModel::instance();
        // The spy has to be connected before init() starts the device check. wait() only notices a
        // signal that arrives while it is waiting, so it counts on the check ending after init()
        // has returned.
        QSignalSpy ended(model, &DeviceModel::deviceCheckEnded);
        if (!model->init() || !ended.wait(20000) || model->deviceCount() != 1)
            return nullptr;
        return model;
    }

    // Makes the node of that kind current as the tree or the page buttons do;
    // a photo list once its pictures are loaded.
    static bool makeCurrent(DeviceModel* model, int kind)
    {
        switch (kind) {
        case KindDVDRipPage:
            model->onDVDRipSelected();
            return true;
        case KindVideoConverterPage:
            model->onVideoConverterSelected();
            return true;
        case KindRingtoneMakerPage:
            model->onRingtoneMakerSelected();
            return true;
        case KindCacheList:
            model->onCacheListSelected();
            // The two rows are the two files that initTestCase() puts into the cache folder.
            // Returning earlier would let a test count checks on a half-filled list.
            return QTest::qWaitFor([model] { return model->mediaTrackModel()->rowCount() == 2; }, 10000);
        default:
            break;
        }
        DeviceItemModel* tree = model->treeModel();
        // With no device connected there may be no row to search, so the lookup by kind below is
        // skipped for a null row and the function returns false.
        DeviceItem* deviceRow = tree->deviceRow(model->appleDevices().value(0));
        QStandardItem* item = nullptr;
        if (kind == KindTipDevice)
            item = tree->item(0);
        else if (kind == KindAppleDevice)
            item = deviceRow;
        else if (deviceRow)
            item = tree->findKindItem(deviceRow, kind);
        if (!item)
            return false;
        model->onDeviceItemSelected(item->index());
        // Selecting the item is not taken as success by itself: the controller must also report
        // the kind, or the test would run against another list.
        if (model->currentKind() != kind)
            return false;
        if (!isPhotoKind(kind))
            return true;
        PhotoTrackModel* photos = model->photoTrackModel();
        // Both conditions are needed: a list that has not begun to load is also not loading, but
        // it has no rows yet.
        return QTest::qWaitFor([photos] { return !photos->isLoading() && photos->rowCount() > 0; }, 10000);
    }

    // The getting-started page shows only while no device is connected.
    DeviceModel* startWithKind(int kind)
    {
        // The tip kind gets a bare instance without init(), so no device is searched for. All
        // others start from a copied touch, even the page kinds that do not need its tracks.
        DeviceModel* model = kind == KindTipDevice ? DeviceModel::instance() : startTouch();
        return model && makeCurrent(model, kind) ? model : nullptr;
    }

private slots:
    void initTestCase()
    {
        // Installed once for all tests. Both objects are members, so they live as long as the
        // tests that use them.
        UserPrompter::install(&m_prompter);
        TaskSessionLauncher::install(&m_launcher);
        QVERIFY(m_dir.isValid());
        m_touchTemplate = m_dir.filePath(QStringLiteral("touch"));
        QVERIFY(devicefixture::makeDevice(m_touchTemplate, {QStringLiteral("--model"), QStringLiteral("touch")}));
        // My Cache holds two files, so both check commands show on its list.
        const QString cache = m_dir.filePath(QStringLiteral("cache"));
        QVERIFY(QDir().mkpath(cache));
        for (const QString& name : {QStringLiteral("first.m4a"), QStringLiteral("second.m4a")}) {
            QString error;
            QVERIFY2(mediagen::writeTone(cache + QLatin1Char('/') + name, 500, 440, {}, &error), qPrintable(error));
        }
        // Set before the first controller is created, so that each of them finds the two files
        // when My Cache is opened.
        currentPreferences.cacheDirectory = cache;
    }

    void init()
    {
        // The switches are global, and a test may change one, as loadRingtoneKeepsKindAndTree()
        // does. Setting them all here, before a controller exists, gives each row the same device
        // tree.
        isContainIPhones = false;
        isContainCategories = isContainAllmedia = isContainMusic = isContainMovies = isContainPodcats = true;
        isContainRingtones = true;
        isContainPlaylist = isContainSmartPlaylist = isContainCustomPlaylist = true;
        isContainPhotos = isContainCameraRoll = isContainPictures = true;
        isContainCameraRoll2 = false;
        ProductType = 0;
        m_prompter.opened.clear();
        ZuTestSeam::reset();
        // Questions are declined, so delete commands stop at the question and the copied device
        // keeps its tracks. Other messages are confirmed, so none of them blocks the run.
        ZuTestSeam::setMessageResponder([](const ZuMessageRequest& request) {
            return request.kind == ZuMessageKind::Question ? QDialogButtonBox::No : QDialogButtonBox::Ok;
        });
    }

    void cleanup()
    {
        // The controller goes first, while the message responder is still in place for anything it
        // might ask on its way out.
        DeviceModel::release();
        ZuTestSeam::reset();
    }

    // The page of the current node hears the command first; then the device
    // side acts: checks, pickers, or the delete question (answered No).
    void viewCommandGoesToPageThenDevice_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("heard");
        QTest::addColumn<QString>("done");
        // The numbers are the node's kind and the command's code. Here kind 4 is Music and code 11
        // picks viewSlots[10], on_CheckAll; the track page must hear tracks(11), and afterwards
        // every row must be checked.
        QTest::newRow("Music, check all") << 4 << 11 << "tracks(11)"
                                          << "all checked";
        QTest::newRow("Music, uncheck all") << 4 << 12 << "tracks(12)"
                                            << "none checked";
        QTest::newRow("Music, play") << 4 << 1 << "tracks(1)"
                                     << "";
        // An empty last column means that nothing may be seen on the device side: no picker, no
        // message and no change to the check states.
        QTest::newRow("Music, select all") << 4 << 9 << "tracks(9)"
                                           << "";
        QTest::newRow("Music, add file") << 4 << 2 << "tracks(2)"
                                         << "file picker";
        QTest::newRow("Music, add folder") << 4 << 3 << "tracks(3)"
                                           << "folder picker";
        QTest::newRow("Music, delete selected") << 4 << 13 << "tracks(13)"
                                                << "question";
        QTest::newRow("Music, delete checked") << 4 << 14 << "tracks(14)"
                                               << "question";
        QTest::newRow("Music, tag editor") << 4 << 15 << "tracks(15)"
                                           << "";
        QTest::newRow("All, uncheck all") << 2 << 12 << "tracks(12)"
                                          << "none checked";
        QTest::newRow("playlist, check all") << 12 << 11 << "tracks(11)"
                                             << "all checked";
        QTest::newRow("My Cache, uncheck all") << 33 << 12 << "tracks(12)"
                                               << "none checked";
        QTest::newRow("Camera Roll, select all") << 14 << 9 << "photos(9)"
                                                 << "";
        QTest::newRow("Camera Roll, uncheck all") << 14 << 12 << "photos(12)"
                                                  << "none checked";
        // No question is expected here, unlike in the album row with delete checked below: the
        // photo page hears the code and nothing else follows.
        QTest::newRow("Camera Roll, delete selected") << 14 << 13 << "photos(13)"
                                                      << "";
        QTest::newRow("album, check all") << 15 << 11 << "photos(11)"
                                          << "all checked";
        QTest::newRow("album, delete checked") << 15 << 14 << "photos(14)"
                                               << "question";
        // The device node has no page that listens, yet adding a file still opens the picker. The
        // getting started page, further down, gives neither.
        QTest::newRow("device node, add file") << 28 << 2 << ""
                                               << "file picker";
        QTest::newRow("device node, check all") << 28 << 11 << ""
                                                << "";
        QTest::newRow("getting started, check all") << 27 << 11 << ""
                                                    << "";
        QTest::newRow("getting started, add file") << 27 << 2 << ""
                                                   << "";
        // On the three video pages the command stops at the page: the controller opens no picker
        // of its own.
        QTest::newRow("DVD Rip, add file") << 34 << 2 << "dvd(2)"
                                           << "";
        QTest::newRow("Video Converter, check all") << 35 << 11 << "converter(11)"
                                                    << "";
        QTest::newRow("Ringtone Maker, add folder") << 36 << 3 << "ringtone maker(3)"
                                                    << "";
    }

    void viewCommandGoesToPageThenDevice()
    {
        QFETCH(int, kind);
        QFETCH(int, code);
        QFETCH(QString, heard);
        QFETCH(QString, done);
        DeviceModel* model = startWithKind(kind);
        QVERIFY(model);
        // Every list starts with its first row unchecked, so both check commands show.
        AbstractTrackModel* tracks = currentTrackModel(model);
        const int rows = tracks ? tracks->rowCount() : 0;
        if (tracks) {
            // At least two rows are required so that the starting state, rows - 1 checked, cannot
            // be mistaken for none checked.
            QVERIFY(rows > 1);
            tracks->trackAt(0)->setCheckState(0);
            QCOMPARE(model->checkedTrackCount(), rows - 1);
        }

        QStringList pages;
        int checkedWhenHeard = -1;
        // Builds one slot for each page. The name is copied into the inner function because the
        // outer call has ended by the time a signal arrives; the result variables are shared by
        // reference.
        auto page = [&](const QString& name) {
            return [&, name](qint32 heardCode) {
                pages << QStringLiteral("%1(%2)").arg(name).arg(heardCode);
                // Taken at the moment the page is told, so that it can later be compared with the
                // count from before the command.
                checkedWhenHeard = model->checkedTrackCount();
            };
        };
        connect(model, &DeviceModel::ferrySignal2TrackMetaform, this, page(QStringLiteral("tracks")));
        connect(model, &DeviceModel::ferrySignal2trackphotoform, this, page(QStringLiteral("photos")));
        connect(model, &DeviceModel::ferrySignal2DVDRipForm, this, page(QStringLiteral("dvd")));
        connect(model, &DeviceModel::ferrySignal2VideoConverterForm, this, page(QStringLiteral("converter")));
        connect(model, &DeviceModel::ferrySignal2RingtoneMakerForm, this, page(QStringLiteral("ringtone maker")));
        // Messages shown while the device was starting are dropped, leaving only those the command
        // causes.
        ZuTestSeam::clearMessages();

        (model->*viewSlots[code - 1])();

        // Joining the entries also checks their number: a second page, or the same page told
        // twice, would make the text differ from the single expected entry.
        QCOMPARE(pages.join(QLatin1Char(' ')), heard);
        // The starting count must still hold when the page hears the command. Had the device side
        // acted first, check all would already give rows here, and uncheck all 0.
        if (!heard.isEmpty() && tracks)
            QCOMPARE(checkedWhenHeard, rows - 1);
        QStringList observed = m_prompter.opened;
        for (const ZuMessageRequest& message : ZuTestSeam::messages())
            observed << (message.kind == ZuMessageKind::Question ? QStringLiteral("question") : message.text);
        if (tracks) {
            // Turns the check states into a word. With 5 rows, 5 reads as all checked and 0 as
            // none checked; 4 is the untouched start and adds nothing, while 3 would add "3
            // checked" and fail the comparison.
            const int checked = model->checkedTrackCount();
            if (checked == rows)
                observed << QStringLiteral("all checked");
            else if (checked == 0)
                observed << QStringLiteral("none checked");
            else if (checked != rows - 1)
                observed << QStringLiteral("%1 checked").arg(checked);
        }
        QCOMPARE(observed.join(QStringLiteral(", ")), done);
    }

    void everyMenuSlotCarriesItsCode()
    {
        DeviceModel* model = DeviceModel::instance();
        // The DVD Rip page passes on every code without opening a picker or asking anything, so
        // all the slots can be called in one go.
        model->onDVDRipSelected();
        QSignalSpy dvd(model, &DeviceModel::ferrySignal2DVDRipForm);
        for (ViewSlot slot : viewSlots)
            (model->*slot)();
        QList<int> codes;
        for (const QList<QVariant>& call : std::as_const(dvd))
            codes << call.at(0).toInt();
        // Compares order as well as content, so moving an entry in viewSlots, or giving two slots
        // the same code, fails here.
        QCOMPARE(codes, (QList<int> {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));
    }

    // The player's buttons move the list's current row, and the list delivers
    // the request of the row it moved to.
    void playStepsMoveTheCurrentRow()
    {
        DeviceModel* model = startWithKind(KindMusic);
        QVERIFY(model);
        MediaTrackModel* tracks = model->mediaTrackModel();
        // The requests arrive as plain pointers that this test has to delete. Null ones, which
        // carry no track, are left out of the count.
        QList<TrackSelectMsgData*> delivered;
        connect(model, &DeviceModel::trackPlayInfoChange, this, [&delivered](TrackSelectMsgData* request) {
            if (request)
                delivered << request;
        });
        auto view = std::make_unique<QTableView>();
        view->setModel(tracks->viewModel());
        // The view's current row has to reach the track model for requests to be produced at all,
        // so this connection comes before the first setCurrentIndex().
        connect(view->selectionModel(), &QItemSelectionModel::currentChanged, tracks,
                &AbstractTrackModel::onCurrentChanged);
        new ModelViewHelper(view.get(), tracks);
        auto sourceOfRow = [tracks](int row) {
            // previewData() hands over a new object, which the smart pointer frees once its source
            // has been copied.
            std::unique_ptr<TrackSelectMsgData> request(tracks->trackAt(row)->previewData());
            return request ? request->source : QString();
        };

        // Starts at row 1, so there is room both ways: next leads to row 2, and two steps back
        // lead to row 0.
        view->setCurrentIndex(tracks->viewModel()->index(1, 0));
        QTRY_COMPARE(delivered.size(), 1);
        model->onPlayNext(model->trackPlayInfo());
        QCOMPARE(view->currentIndex().row(), 2);
        // The row moves at once, but its request may come later through the event loop, so only
        // the request is waited for.
        QTRY_COMPARE(delivered.size(), 2);
        QCOMPARE(delivered.last()->source, sourceOfRow(2));
        model->onPlayPrevious(model->trackPlayInfo());
        model->onPlayPrevious(model->trackPlayInfo());
        QCOMPARE(view->currentIndex().row(), 0);

        // A video-list item is no row of this list; no request at all moves nothing.
        TrackSelectMsgData video;
        video.fromVideoList = true;
        model->onPlayNext(&video);
        model->onPlayNext(nullptr);
        QCOMPARE(view->currentIndex().row(), 0);

        view.reset();
        // The controller can still hold the last delivered request. It is made to drop it before
        // the requests are deleted, or it would be left with a dangling pointer.
        model->setTrackPlayInfo(nullptr);
        qDeleteAll(delivered);
    }

    void playStepsNeedACurrentList()
    {
        DeviceModel* model = startWithKind(KindMusic);
        QVERIFY(model);
        QSignalSpy next(model->mediaTrackModel(), &AbstractTrackModel::selectNext2Play);
        QSignalSpy previous(model->mediaTrackModel(), &AbstractTrackModel::selectPrevious2Play);
        TrackSelectMsgData request;
        // The request was never marked as coming from a video list, and the track list is no
        // longer current once this page opens, so neither step may reach it.
        model->onDVDRipSelected();
        model->onPlayNext(&request);
        model->onPlayPrevious(&request);
        QCOMPARE(next.count() + previous.count(), 0);
    }

    void canPlayCurrent_data()
    {
        QTest::addColumn<int>("kind");
        // The media type of the kept request; -1 none kept, -2 a video-list item.
        QTest::addColumn<int>("mediaType");
        QTest::addColumn<bool>("playable");
        QTest::newRow("nothing kept") << 4 << -1 << false;
        QTest::newRow("song") << 4 << 1 << true;
        QTest::newRow("ePub") << 4 << 8 << false;
        QTest::newRow("PDF") << 4 << 9 << false;
        QTest::newRow("type 12") << 4 << 12 << false;
        QTest::newRow("video-list item") << 4 << -2 << false;
        // The same song request that is playable on Music is refused on both photo lists and on
        // Ringtone Maker, so the current page counts as well as the media type.
        QTest::newRow("song on Camera Roll") << 14 << 1 << false;
        QTest::newRow("song on an album") << 15 << 1 << false;
        QTest::newRow("song on Ringtone Maker") << 36 << 1 << false;
        // A plain file, not a video-list item, stays playable on the DVD Rip page.
        QTest::newRow("file on DVD Rip") << 34 << 1 << true;
    }

    void canPlayCurrent()
    {
        QFETCH(int, kind);
        QFETCH(int, mediaType);
        QFETCH(bool, playable);
        DeviceModel* model = startWithKind(kind);
        QVERIFY(model);
        std::unique_ptr<TrackSelectMsgData> request;
        // -1 leaves the pointer null. -2 makes a request of media type 2 that is marked as a
        // video-list item but names no item, so it cannot be played.
        if (mediaType != -1) {
            request = std::make_unique<TrackSelectMsgData>();
            request->fromVideoList = mediaType == -2;
            request->mediaType = mediaType == -2 ? 2 : mediaType;
        }
        model->setTrackPlayInfo(request.get());
        QCOMPARE(model->canPlayCurrent(), playable);
        model->setTrackPlayInfo(nullptr);
    }

    void canEditSelectedTrackInfo_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("selectFirst");
        QTest::addColumn<bool>("editable");
        QTest::newRow("All, a song selected") << 2 << true << true;
        QTest::newRow("All, nothing selected") << 2 << false << false;
        QTest::newRow("playlist, a song selected") << 12 << true << true;
        // Selection is not enough: a file in My Cache cannot be edited, nor can a picture in the
        // Camera Roll.
        QTest::newRow("My Cache, a file selected") << 33 << true << false;
        QTest::newRow("Music, a song selected") << 4 << true << true;
        QTest::newRow("Music, nothing selected") << 4 << false << false;
        QTest::newRow("Podcasts, an episode selected") << 3 << true << true;
        QTest::newRow("Camera Roll, a picture selected") << 14 << true << false;
        QTest::newRow("device node") << 28 << false << false;
    }

    void canEditSelectedTrackInfo()
    {
        QFETCH(int, kind);
        QFETCH(bool, selectFirst);
        QFETCH(bool, editable);
        DeviceModel* model = startWithKind(kind);
        QVERIFY(model);
        // selectRows() uses the model without a null check, so the table may ask for a selection
        // only on kinds that have a track list.
        if (selectFirst)
            selectRows(currentTrackModel(model), {0});
        QCOMPARE(model->selectedTrackCount(), selectFirst ? 1 : 0);
        QCOMPARE(model->canEditSelectedTrackInfo(), editable);
    }

    // Music with its first row unchecked and its first two rows selected.
    void checkCommands_data()
    {
        QTest::addColumn<QByteArray>("slot");
        QTest::addColumn<int>("uncheckedAfter");
        QTest::newRow("check all") << QByteArray("onCheckAll") << 0;
        // -1 stands for all rows, because the number of songs on the generated device is not known
        // to the table.
        QTest::newRow("uncheck all") << QByteArray("onUncheckAll") << -1;
        QTest::newRow("check selected") << QByteArray("onCheckSelected") << 0;
        // Row 0 is unchecked from the start and row 1 becomes unchecked, which makes 2. Check
        // selected works on the same two rows and leaves 0.
        QTest::newRow("uncheck selected") << QByteArray("onUncheckSelected") << 2;
    }

    void checkCommands()
    {
        QFETCH(QByteArray, slot);
        QFETCH(int, uncheckedAfter);
        DeviceModel* model = startWithKind(KindMusic);
        QVERIFY(model);
        AbstractTrackModel* tracks = currentTrackModel(model);
        const int rows = tracks->rowCount();
        tracks->trackAt(0)->setCheckState(0);
        selectRows(tracks, {0, 1});
        QCOMPARE(model->selectedTrackCount(), 2);
        // Called by name, so the methods must stay known to Qt's meta-object system; invokeMethod
        // returns false for a name it cannot find.
        QVERIFY(QMetaObject::invokeMethod(model, slot.constData()));
        QCOMPARE(rows - model->checkedTrackCount(), uncheckedAfter == -1 ? rows : uncheckedAfter);
    }

    void checkCommandsNeedACurrentList()
    {
        DeviceModel* model = startWithKind(KindMusic);
        QVERIFY(model);
        // Both track models are watched, because a command sent to a list that is no longer
        // current could reach either of them.
        QSignalSpy tracksChanged(model->mediaTrackModel(), &AbstractTrackModel::modelChanged);
        QSignalSpy photosChanged(model->photoTrackModel(), &AbstractTrackModel::modelChanged);
        model->onDVDRipSelected();
        QCOMPARE(model->selectedTrackCount(), 0);
        for (const char* slot : {"onCheckAll", "onUncheckAll", "onCheckSelected", "onUncheckSelected"})
            QVERIFY(QMetaObject::invokeMethod(model, slot));
        QCOMPARE(tracksChanged.count() + photosChanged.count(), 0);
    }

    void currentListTests_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("smart");
        QTest::addColumn<bool>("musicMovieRingtoneOrBook");
        QTest::addColumn<bool>("rows");
        // All and the plain playlist have rows but belong to neither special group, so the three
        // answers are shown to be independent of each other.
        QTest::newRow("All") << 2 << false << false << true;
        QTest::newRow("Music") << 4 << false << true << true;
        QTest::newRow("Movies") << 6 << false << true << true;
        QTest::newRow("Ringtones") << 9 << false << true << true;
        QTest::newRow("smart playlist") << 11 << true << false << true;
        QTest::newRow("playlist") << 12 << false << false << true;
        QTest::newRow("Camera Roll") << 14 << false << false << true;
        QTest::newRow("device node") << 28 << false << false << false;
        QTest::newRow("DVD Rip") << 34 << false << false << false;
    }

    void currentListTests()
    {
        QFETCH(int, kind);
        QFETCH(bool, smart);
        QFETCH(bool, musicMovieRingtoneOrBook);
        QFETCH(bool, rows);
        DeviceModel* model = startWithKind(kind);
        QVERIFY(model);
        QCOMPARE(model->isCurrentPlaylistSmart(), smart);
        QCOMPARE(model->isMusicMovieRingtoneOrBookKind(), musicMovieRingtoneOrBook);
        QCOMPARE(model->hasRowsInCurrentList(), rows);
        // makeCurrent() has already waited for the pictures on Camera Roll, so loading must be
        // over for every kind in the table.
        QVERIFY(!model->isPhotoLoading());
    }

    void currentDeviceHasPhoneData_data()
    {
        QTest::addColumn<QList<int>>("kinds");
        QTest::addColumn<bool>("phoneData");
        QTest::newRow("SMS") << QList<int> {2, 20} << true;
        QTest::newRow("contacts") << QList<int> {21} << true;
        QTest::newRow("call list") << QList<int> {4, 22} << true;
        // Kind 38 does not count as phone data, although 21, the first contacts kind, does on its
        // own.
        QTest::newRow("second contacts kind only") << QList<int> {2, 4, 38} << false;
    }

    void currentDeviceHasPhoneData()
    {
        QFETCH(QList<int>, kinds);
        QFETCH(bool, phoneData);
        DeviceModel* model = DeviceModel::instance();
        // With no device selected yet the answer must be no, not a crash on a missing device.
        QVERIFY(!model->currentDeviceHasPhoneData());
        kinddevice::KindDevice device(kinds);
        model->treeModel()->appendDevice(&device);
        model->onDeviceItemSelected(model->treeModel()->deviceRow(&device)->index());
        QCOMPARE(model->currentDevice(), &device);
        QCOMPARE(model->currentDeviceHasPhoneData(), phoneData);
        // The device is a local object. Moving to another page and then removing its row keeps the
        // controller and the tree from pointing at it after this function returns.
        model->onDVDRipSelected();
        model->treeModel()->removeDeviceRow(&device);
    }

    void loadRingtoneKeepsKindAndTree_data()
    {
        QTest::addColumn<bool>("ringtoneRow");
        QTest::newRow("Ringtones row") << true;
        QTest::newRow("no Ringtones row") << false;
    }

    void loadRingtoneKeepsKindAndTree()
    {
        QFETCH(bool, ringtoneRow);
        // Changed after init() has set it to true but before the controller starts, so that the
        // tree is built with or without the Ringtones row.
        isContainRingtones = ringtoneRow;
        DeviceModel* model = startWithKind(KindMusic);
        QVERIFY(model);
        AbstractPlaylist* music = model->currentPlaylist();
        QSignalSpy select(model, &DeviceModel::selectDeviceItem);
        // A null device must leave the current playlist as it was.
        model->onLoadRingtone(nullptr);
        QCOMPARE(model->currentPlaylist(), music);
        model->onLoadRingtone(model->appleDevices().value(0));
        // Only the playlist may switch. The current kind stays Music and no tree selection is
        // requested, so from here on the kind and the playlist's type can differ.
        QCOMPARE(model->currentKind(), int(KindMusic));
        QCOMPARE(select.count(), 0);
        if (ringtoneRow) {
            QCOMPARE(model->currentPlaylist()->type(), int(KindRingtones));
            QCOMPARE(model->mediaTrackModel()->rowCount(), 1);
            QCOMPARE(model->mediaTrackModel()->trackAt(0)->title(), QStringLiteral("Foghorn"));
        } else {
            // Without a Ringtones row there is no list to load, so Music stays current even though
            // a device was given.
            QCOMPARE(model->currentPlaylist(), music);
        }
    }
};

// The macro creates an application object with widget support when the test is built with Qt
// Widgets, which the QTableView above needs. The include after it brings in the meta-object code,
// because the test class is declared in a source file and not in a header.
QTEST_MAIN(ViewCommandsTest)
#include "test_viewcommands.moc"
