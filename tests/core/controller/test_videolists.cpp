/*
 * Tests how the controller picks between its three video models according to the page that is
 * open. Each test opens a page through the controller's own slots, fills the matching model with
 * test leaves where it needs rows, and then queries the controller or sends it a command. Signal
 * spies on all three models show that a command reaches the right list and no other. The
 * controller is released after every data row, so each one begins with empty lists.
 */
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

#include "ffvideomodel.h"
#include "ffvideomodelitemcontainer.h"
#include "videotreekinds.h"

#include "core/controller/devicemodel.h"
#include "core/devices/deviceitemkind.h"
#include "core/library/trackselectmsgdata.h"
#include "zutestseam.h"

// The controller's branches for the lists of the DVD rip, video converter
// and ringtone maker pages, on the controller's own video models.
class VideoListsTest : public QObject
{
    Q_OBJECT

    static void openKind(DeviceModel* model, int kind)
    {
        // A kind not listed here opens nothing, so the getting started row tests the controller as
        // it is right after creation.
        switch (kind) {
        case KindDVDRipPage:
            model->onDVDRipSelected();
            break;
        case KindVideoConverterPage:
            model->onVideoConverterSelected();
            break;
        case KindRingtoneMakerPage:
            model->onRingtoneMakerSelected();
            break;
        case KindCacheList:
            model->onCacheListSelected();
            break;
        default:
            break;
        }
    }

    // Doubles as the expected value in the tests: null stands for a page that has no video list,
    // such as My Cache.
    static FfVideoModel* modelOfKind(DeviceModel* model, int kind)
    {
        switch (kind) {
        case KindDVDRipPage:
            return model->dvdRipModel();
        case KindVideoConverterPage:
            return model->videoConverterModel();
        case KindRingtoneMakerPage:
            return model->ringtoneMakerModel();
        default:
            return nullptr;
        }
    }

    // The leaf goes under the list's root item. It starts out checked, which the tests below count
    // on when they uncheck single leaves.
    static TestLeaf* addLeaf(FfVideoModel* list, const QString& name, bool playable = true)
    {
        auto* leaf = new TestLeaf(list, name, FfVideoModelItem::Type_VideoItem, playable);
        list->virtualRootItem()->appendItem(leaf);
        return leaf;
    }

private slots:
    void cleanup()
    {
        DeviceModel::release();
        ZuTestSeam::reset();
    }

    void theThreeListsBelongToTheController()
    {
        DeviceModel* model = DeviceModel::instance();
        const QList<FfVideoModel*> lists = {model->dvdRipModel(), model->videoConverterModel(),
                                            model->ringtoneMakerModel()};
        for (FfVideoModel* list : lists) {
            QVERIFY(list);
            QCOMPARE(list->parent(), model);
            // A count of one for each pointer proves that the three pages do not share a model.
            QCOMPARE(lists.count(list), 1);
        }
    }

    void currentVideoModelFollowsThePage_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("DVD Rip") << int(KindDVDRipPage);
        QTest::newRow("Video Converter") << int(KindVideoConverterPage);
        QTest::newRow("Ringtone Maker") << int(KindRingtoneMakerPage);
        QTest::newRow("My Cache") << int(KindCacheList);
        QTest::newRow("getting started") << int(KindTipDevice);
    }

    // Each page's list answers the row and check tests; elsewhere there is no
    // video list and the track-list answers stand.
    void currentVideoModelFollowsThePage()
    {
        QFETCH(int, kind);
        DeviceModel* model = DeviceModel::instance();
        openKind(model, kind);
        FfVideoModel* expected = modelOfKind(model, kind);
        QCOMPARE(model->currentVideoModel(), expected);
        // With no rows, both check tests must be false; an empty list counts neither as checked
        // nor as unchecked.
        QVERIFY(!model->hasRowsInCurrentList());
        QVERIFY(!model->hasCheckedItems());
        QVERIFY(!model->hasUncheckedItems());
        if (!expected)
            return;

        TestLeaf* first = addLeaf(expected, QStringLiteral("first"));
        addLeaf(expected, QStringLiteral("second"));
        QVERIFY(model->hasRowsInCurrentList());
        QVERIFY(model->hasCheckedItems());
        QVERIFY(!model->hasUncheckedItems());
        // One leaf is now unchecked and the other still checked, so both questions are answered
        // yes at once. After uncheckAll() only the unchecked one is.
        first->setCheckState(Qt::Unchecked);
        QVERIFY(model->hasCheckedItems());
        QVERIFY(model->hasUncheckedItems());
        expected->uncheckAll();
        QVERIFY(!model->hasCheckedItems());
        QVERIFY(model->hasUncheckedItems());

        // Another page's rows are not this page's.
        for (int other : {int(KindDVDRipPage), int(KindVideoConverterPage), int(KindRingtoneMakerPage)}) {
            if (other == kind)
                continue;
            // The two rows stay in the first page's model, so an answer of no rows shows that the
            // controller looks at the newly opened page's list.
            openKind(model, other);
            QVERIFY(!model->hasRowsInCurrentList());
        }
    }

    void playStepsGoToTheCurrentPagesList_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("fromVideoList");
        QTest::newRow("DVD Rip") << int(KindDVDRipPage) << true;
        QTest::newRow("Video Converter") << int(KindVideoConverterPage) << true;
        QTest::newRow("Ringtone Maker") << int(KindRingtoneMakerPage) << true;
        QTest::newRow("My Cache") << int(KindCacheList) << true;
        QTest::newRow("a file on Video Converter") << int(KindVideoConverterPage) << false;
    }

    void playStepsGoToTheCurrentPagesList()
    {
        QFETCH(int, kind);
        QFETCH(bool, fromVideoList);
        DeviceModel* model = DeviceModel::instance();
        openKind(model, kind);
        const QList<FfVideoModel*> lists = {model->dvdRipModel(), model->videoConverterModel(),
                                            model->ringtoneMakerModel()};
        // QSignalSpy cannot be copied or moved, so the vectors hold pointers to the spies.
        std::vector<std::unique_ptr<QSignalSpy>> next;
        std::vector<std::unique_ptr<QSignalSpy>> previous;
        for (FfVideoModel* list : lists) {
            next.push_back(std::make_unique<QSignalSpy>(list, &FfVideoModel::selectNext2Play));
            previous.push_back(std::make_unique<QSignalSpy>(list, &FfVideoModel::selectPrevious2Play));
        }
        TrackSelectMsgData request;
        request.fromVideoList = fromVideoList;

        model->onPlayNext(&request);
        model->onPlayNext(&request);
        model->onPlayPrevious(&request);
        // A null request must be accepted and must not step any list, which is why the expected
        // count of next steps below stays at 2.
        model->onPlayNext(nullptr);

        // For My Cache, and for a request that is not from a video list, this is null. It then
        // equals no entry of lists, so each spy is expected to have counted 0.
        const FfVideoModel* stepped = fromVideoList ? modelOfKind(model, kind) : nullptr;
        for (int i = 0; i < lists.size(); ++i) {
            QCOMPARE(next[i]->count(), lists[i] == stepped ? 2 : 0);
            QCOMPARE(previous[i]->count(), lists[i] == stepped ? 1 : 0);
        }
    }

    void canPlayAVideoItemWithASource_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("item");  // "source", "no source", "removed", "none"
        QTest::addColumn<bool>("playable");
        QTest::newRow("DVD Rip, with a source") << int(KindDVDRipPage) << "source" << true;
        QTest::newRow("Video Converter, with a source") << int(KindVideoConverterPage) << "source" << true;
        QTest::newRow("Video Converter, without a source") << int(KindVideoConverterPage) << "no source" << false;
        QTest::newRow("Video Converter, removed from the list") << int(KindVideoConverterPage) << "removed" << false;
        QTest::newRow("Video Converter, no item") << int(KindVideoConverterPage) << "none" << false;
        // The item itself could be played here, as in the first two rows; the page alone makes the
        // answer no.
        QTest::newRow("Ringtone Maker, with a source") << int(KindRingtoneMakerPage) << "source" << false;
    }

    void canPlayAVideoItemWithASource()
    {
        QFETCH(int, kind);
        QFETCH(QString, item);
        QFETCH(bool, playable);
        DeviceModel* model = DeviceModel::instance();
        openKind(model, kind);
        FfVideoModel* list = modelOfKind(model, kind);
        auto request = std::make_unique<TrackSelectMsgData>();
        request->fromVideoList = true;
        request->mediaType = 2;
        if (item != QLatin1String("none")) {
            TestLeaf* leaf = addLeaf(list, QStringLiteral("clip"), item != QLatin1String("no source"));
            request->videoItem = leaf;
            if (item == QLatin1String("removed")) {
                // The QPointer turns null when the leaf is destroyed. Waiting for that lets the
                // event loop carry out a delayed deletion, so canPlayCurrent() is asked about an
                // item that is truly gone and not merely out of the list.
                QPointer<FfVideoModelItem> gone(leaf);
                FfVideoModelItem* focus = nullptr;
                QVERIFY(list->removeIndex(list->itemIndex(leaf), focus));
                QTRY_VERIFY(gone.isNull());
            }
        }
        model->setTrackPlayInfo(request.get());
        QCOMPARE(model->canPlayCurrent(), playable);
        // The request is freed at the end of this function, so the controller must let go of it
        // first.
        model->setTrackPlayInfo(nullptr);
    }

    void createConvertItemsTakesTheCheckedItemsWithOutputs()
    {
        DeviceModel* model = DeviceModel::instance();
        QList<QModelIndex> items;
        double totalLength = 0;
        // Before a page is opened there is no current video list, and the call must return false
        // instead of reaching into one.
        QVERIFY(!model->createConvertItems(QStringLiteral("/tmp"), items, totalLength));

        model->onVideoConverterSelected();
        FfVideoModel* list = model->videoConverterModel();
        QVERIFY(!model->createConvertItems(QStringLiteral("/tmp"), items, totalLength));
        QVERIFY(items.isEmpty());

        // Three leaves cover the cases: checked with outputs, unchecked with an output, and
        // checked with no output names set. Only the first may be taken.
        TestLeaf* withOutputs = addLeaf(list, QStringLiteral("first"));
        withOutputs->outputNames = {QStringLiteral("first.mp4"), QStringLiteral("first.m4a")};
        withOutputs->length = 3;
        TestLeaf* unchecked = addLeaf(list, QStringLiteral("second"));
        unchecked->outputNames = {QStringLiteral("second.mp4")};
        unchecked->setCheckState(Qt::Unchecked);
        addLeaf(list, QStringLiteral("third"));
        // The DVD Rip page's items are not the current page's.
        addLeaf(model->dvdRipModel(), QStringLiteral("disc"))->outputNames = {QStringLiteral("disc.mp4")};

        QVERIFY(model->createConvertItems(QStringLiteral("/tmp"), items, totalLength));
        QCOMPARE(items, QList<QModelIndex> {list->itemIndex(withOutputs)});
        // The length counts once for each output: 3 for first.mp4 and 3 for first.m4a make 6. The
        // item itself is listed and prepared just once.
        QCOMPARE(totalLength, 6.0);
        QCOMPARE(withOutputs->prepared, 1);

        // Nothing checked has an output: no job, false.
        withOutputs->setCheckState(Qt::Unchecked);
        // Both results are passed in by reference and still hold the values of the successful
        // call, so they are emptied before the next one.
        items.clear();
        totalLength = 0;
        QVERIFY(!model->createConvertItems(QStringLiteral("/tmp"), items, totalLength));
    }
};

QTEST_MAIN(VideoListsTest)
#include "test_videolists.moc"
