/*
 * Tests the tree behind the video list: check states, moves, play order, change signals,
 * thumbnails and removal. Many tests build a Tree, five first-level rows of which disc and merged
 * hold children, and look items up by name at the moment of use, since rows shift. They act
 * through the model or straight on the items and compare names, states and signal counts. Children
 * put in or taken out with the modelInsert and modelRemove methods change the parent's check
 * state, while appendItem fills a container quietly.
 */
#include <QAbstractItemModelTester>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include "ffvideomodel.h"
#include "ffvideomodelitem.h"
#include "ffvideomodelitemcontainer.h"
#include "videotreekinds.h"

namespace {

using Kind = FfVideoModelItem::ItemType;

// Column numbers follow from this order: name 0, length 1, profile 2. Status is not in the list
// and serves the tests as a key without a column.
const char* const kColumns[] = {FfVideoModelItem::ffvideo_column_name, FfVideoModelItem::ffvideo_column_duration,
                                FfVideoModelItem::ffvideo_column_profile, nullptr};

// Two colours per default picture so that large and small differ.
class StylePictures : public FfDefaultThumbnails
{
public:
    QImage defaultThumbnail(Kind kind, bool small) const override
    {
        // The hue is 40 times the kind, so neighbouring kinds differ in colour, and brightness 120
        // against 220 separates small from large. Both sizes have the ratio 4 to 3.
        QImage image(small ? 48 : 160, small ? 36 : 120, QImage::Format_RGB32);
        image.fill(QColor::fromHsv(kind * 40, 200, small ? 120 : 220));
        return image;
    }
};

// The tree the tests start from:
//   a (file), disc (DVD: t1 t2 t3), b (file), merged (m1 m2), c (file)
struct Tree
{
    FfVideoModel model;
    // Borrowed pointers into the tree. Removing the row through the model deletes the item, as
    // removeSelection checks with a QPointer, so they must not be followed after that.
    TestContainer* disc = nullptr;
    TestContainer* merged = nullptr;

    Tree()
    {
        model.setShownColumns(kColumns);
        disc = new TestContainer(&model, "disc", Kind::Type_DVDItem);
        disc->appendItem({new TestLeaf(&model, "t1", Kind::Type_DVDTitle),
                          new TestLeaf(&model, "t2", Kind::Type_DVDTitle),
                          new TestLeaf(&model, "t3", Kind::Type_DVDTitle)});
        merged = new TestContainer(&model, "merged", Kind::Type_MergedItem);
        merged->appendItem({new TestLeaf(&model, "m1"), new TestLeaf(&model, "m2")});
        // The containers are filled first and enter with their children; -1 as the position
        // appends at the end.
        model.virtualRootItem()->modelInsertItems(
            {new TestLeaf(&model, "a"), disc, new TestLeaf(&model, "b"), merged, new TestLeaf(&model, "c")}, -1);
    }

    // Searches depth first: a row is compared before its children, and the first match wins, so
    // names have to be unique. The root itself is not compared, and an unknown name gives null.
    FfVideoModelItem* find(const QString& name, FfVideoModelItem* from = nullptr) const
    {
        if (!from)
            from = model.virtualRootItem();
        for (int i = 0; i < from->itemCount(); ++i) {
            FfVideoModelItem* child = from->item(i);
            if (child->name() == name)
                return child;
            if (FfVideoModelItem* below = find(name, child))
                return below;
        }
        return nullptr;
    }
    // Looks the item up at each call. A plain QModelIndex goes stale when rows move, so one taken
    // before a change should not be used after it.
    QModelIndex index(const QString& name) const { return model.itemIndex(find(name)); }
    QStringList names(FfVideoModelItem* parent = nullptr) const
    {
        if (!parent)
            parent = model.virtualRootItem();
        QStringList list;
        for (int i = 0; i < parent->itemCount(); ++i)
            list << parent->item(i)->name();
        return list;
    }
};

// The indexes keep the order of the names and are taken before anything is removed, so a test can
// hand over a selection in whatever order it wants to try.
QList<QModelIndex> indexesOf(const Tree& tree, const QStringList& names)
{
    QList<QModelIndex> list;
    for (const QString& name : names)
        list << tree.index(name);
    return list;
}

}  // namespace

class TestVideoModel : public QObject
{
    Q_OBJECT
private slots:
    void modelTesterAcceptsTheTreeThroughChanges();
    void newItemStartsNeutral();
    void checkStatesFlowBetweenContainerAndChildren();
    void insertingAndRemovingRecomputeTheContainer();
    void movesAnswerTheNewRowOrMinusOne_data();
    void movesAnswerTheNewRowOrMinusOne();
    void columnsAreAddressedByKeyText();
    void headersFollowTheColumnsAndTheLengthSetting();
    void playOrderWalksIntoAndOutOfContainers();
    void notificationsReachOnlyShownColumnsOfTheTree();
    void thumbnailsKnowTheDefaultPictures();
    void selectedVideoFollowsTheStreamId_data();
    void selectedVideoFollowsTheStreamId();
    void effectsAreCopiedToEveryOtherSource();
    void isItemValidSeesOnlyLiveItems();
    void levelTestsNameThePlaceInTheTree_data();
    void levelTestsNameThePlaceInTheTree();

    void removeSelection_data();
    void removeSelection();
    void removingRecomputesTheParentAndKeepsTheModelSound();
    void removeAllEmptiesTheModelAndTheBluRayTrees();
};

void TestVideoModel::modelTesterAcceptsTheTreeThroughChanges()
{
    Tree tree;
    QAbstractItemModelTester tester(&tree.model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(tree.model.rowCount(), 5);
    QCOMPARE(tree.model.rowCount(tree.index("disc")), 3);
    QCOMPARE(tree.model.parent(tree.index("t2")), tree.index("disc"));
    QVERIFY(!tree.model.parent(tree.index("disc")).isValid());

    // These two moves set up the orders compared below: the disc becomes t2, t1, t3 before late
    // goes in at 1, and c leads the first level.
    tree.model.moveDown(tree.index("t1"));
    tree.model.moveTop(tree.index("c"));
    tree.model.uncheckIndex(tree.index("m1"));
    tree.model.checkAll();
    auto* late = new TestLeaf(&tree.model, "late");
    tree.disc->modelInsertItem(late, 1);
    QCOMPARE(tree.names(tree.disc), QStringList({"t2", "late", "t1", "t3"}));
    FfVideoModelItem* focus = nullptr;
    QVERIFY(tree.model.removeIndexes(indexesOf(tree, {"late", "b"}), focus));
    QCOMPARE(tree.names(), QStringList({"c", "a", "disc", "merged"}));

    // A loader fills a subtree outside the model; views hear of it only
    // when it arrives.
    QSignalSpy inserted(&tree.model, &QAbstractItemModel::rowsInserted);
    auto* loaded = new TestContainer(&tree.model, "loaded", Kind::Type_CUEItem);
    loaded->modelInsertItems({new TestLeaf(&tree.model, "track1"), new TestLeaf(&tree.model, "track2")}, -1);
    // modelRemoveItem takes the child out without deleting it, so the caller has to.
    FfVideoModelItem* dropped = loaded->item(1);
    QVERIFY(loaded->modelRemoveItem(dropped));
    delete dropped;
    QCOMPARE(inserted.count(), 0);
    tree.model.virtualRootItem()->modelInsertItem(loaded, 2);
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(tree.model.rowCount(tree.index("loaded")), 1);
}

void TestVideoModel::newItemStartsNeutral()
{
    FfVideoModel model;
    TestLeaf item(&model, QString());
    QCOMPARE(item.checkState(), Qt::Checked);
    QCOMPARE(item.playState(), FfVideoModelItem::PlayState_Stopped);
    QCOMPARE(item.processState(), FfVideoModelItem::State_Undef);
    QCOMPARE(item.processPercentage(), -1);
    QVERIFY(item.name().isEmpty());
    // The item was given its model but has no parent, so it has neither a row nor a valid index.
    QCOMPARE(item.index(), -1);
    QVERIFY(!item.isRealThumbnail());
    QVERIFY(!model.itemIndex(&item).isValid());
}

void TestVideoModel::checkStatesFlowBetweenContainerAndChildren()
{
    Tree tree;
    QSignalSpy changed(&tree.model, &QAbstractItemModel::dataChanged);

    // One title of three makes the disc partial, and that passes on up to the root.
    tree.model.uncheckIndex(tree.index("t2"));
    QCOMPARE(tree.disc->checkState(), Qt::PartiallyChecked);
    QCOMPARE(tree.model.virtualRootItem()->checkState(), Qt::PartiallyChecked);
    QVERIFY(!tree.model.isAllFirstLevelItemStatus(Qt::Checked));

    tree.model.uncheckIndex(tree.index("t1"));
    tree.model.uncheckIndex(tree.index("t3"));
    QCOMPARE(tree.disc->checkState(), Qt::Unchecked);
    QCOMPARE(tree.model.virtualRootItem()->checkState(), Qt::PartiallyChecked);

    // Both spies count from here, so what they hold afterwards belongs to the one checkIndex call.
    changed.clear();
    QSignalSpy header(&tree.model, &QAbstractItemModel::headerDataChanged);
    tree.model.checkIndex(tree.index("disc"));
    for (const char* title : {"t1", "t2", "t3"})
        QCOMPARE(tree.find(title)->checkState(), Qt::Checked);
    QCOMPARE(tree.disc->checkState(), Qt::Checked);
    // One File Name change for each title and one for the disc; the root
    // stands for the invalid index.
    int rowsNamed = 0;
    for (const QList<QVariant>& args : std::as_const(changed)) {
        const QModelIndex at = args.at(0).value<QModelIndex>();
        if (at.isValid()) {
            QCOMPARE(at.column(), 0);
            ++rowsNamed;
        }
    }
    QCOMPARE(rowsNamed, 4);
    QVERIFY(tree.model.isVirtualRootChecked());
    // The root's box is the header's.
    QCOMPARE(header.count(), 1);
    QCOMPARE(header.at(0).at(1).toInt(), 0);

    tree.model.uncheckAll();
    QVERIFY(tree.model.isVirtualRootUnchecked());
    QVERIFY(tree.model.isAllFirstLevelItemStatus(Qt::Unchecked));
    QCOMPARE(tree.find("m2")->checkState(), Qt::Unchecked);
    tree.model.checkAll();
    QVERIFY(tree.model.isAllFirstLevelItemStatus(Qt::Checked));
    QCOMPARE(tree.find("t3")->checkState(), Qt::Checked);

    // A partial state set from outside stays on the container.
    tree.disc->setCheckState(Qt::PartiallyChecked);
    QCOMPARE(tree.disc->checkState(), Qt::PartiallyChecked);
    QCOMPARE(tree.find("t1")->checkState(), Qt::Checked);
}

void TestVideoModel::insertingAndRemovingRecomputeTheContainer()
{
    FfVideoModel model;
    auto* empty = new TestContainer(&model, "empty");
    auto* unchecked = new TestContainer(&model, "unchecked");
    auto* plain = new TestContainer(&model, "plain");
    model.virtualRootItem()->modelInsertItems({empty, unchecked, plain}, -1);
    unchecked->modelInsertItem(new TestLeaf(&model, "u1"), -1);
    unchecked->item(0)->setCheckState(Qt::Unchecked);
    QCOMPARE(unchecked->checkState(), Qt::Unchecked);
    empty->setCheckState(Qt::Unchecked);
    plain->setCheckState(Qt::Unchecked);

    unchecked->modelInsertItem(new TestLeaf(&model, "u2"), -1);
    QCOMPARE(unchecked->checkState(), Qt::PartiallyChecked);
    // A first child decides alone: empty was unchecked, yet it takes the checked state of e1.
    empty->modelInsertItem(new TestLeaf(&model, "e1"), 0);
    QCOMPARE(empty->checkState(), Qt::Checked);
    auto* quiet = new TestLeaf(&model, "p1");
    // appendItem sets the parent but leaves the check state alone, so plain stays unchecked above
    // a checked child. modelInsertItem is the call that recomputes.
    plain->appendItem(quiet);
    QCOMPARE(plain->checkState(), Qt::Unchecked);
    QCOMPARE(quiet->parentItem(), plain);

    FfVideoModelItem* u1 = unchecked->item(0);
    QVERIFY(unchecked->modelRemoveItem(u1));
    QCOMPARE(unchecked->checkState(), Qt::Checked);
    // The removed item still names its old parent, so that link is no proof that it is among the
    // children.
    QCOMPARE(u1->parentItem(), unchecked);
    delete u1;
    // Refused, as quiet sits in plain; an empty list is refused as well.
    QVERIFY(!unchecked->modelRemoveItem(quiet));
    QVERIFY(!unchecked->modelInsertItems({}, 0));
}

// The answer is the row the item ends up in, or -1 when it is already at that end and nothing
// moves: merged goes up from row 3 to 2, and a goes to the bottom from 0 to 4.
void TestVideoModel::movesAnswerTheNewRowOrMinusOne_data()
{
    QTest::addColumn<QString>("move");
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("order");
    const QStringList start {"a", "disc", "b", "merged", "c"};
    QTest::newRow("top of the first") << "top"
                                      << "a" << -1 << start;
    QTest::newRow("up of the first") << "up"
                                     << "a" << -1 << start;
    QTest::newRow("down of the last") << "down"
                                      << "c" << -1 << start;
    QTest::newRow("bottom of the last") << "bottom"
                                        << "c" << -1 << start;
    QTest::newRow("up of row 3") << "up"
                                 << "merged" << 2 << QStringList {"a", "disc", "merged", "b", "c"};
    QTest::newRow("top of row 2") << "top"
                                  << "b" << 0 << QStringList {"b", "a", "disc", "merged", "c"};
    QTest::newRow("down of row 1") << "down"
                                   << "disc" << 2 << QStringList {"a", "b", "disc", "merged", "c"};
    QTest::newRow("bottom of row 0") << "bottom"
                                     << "a" << 4 << QStringList {"disc", "b", "merged", "c", "a"};
}

void TestVideoModel::movesAnswerTheNewRowOrMinusOne()
{
    QFETCH(QString, move);
    QFETCH(QString, item);
    QFETCH(int, answer);
    QFETCH(QStringList, order);
    Tree tree;
    // The item is unchecked as a mark: views see a move as taking out and putting back in, and the
    // state has to survive that. The index is taken after this, right before the move.
    tree.model.uncheckIndex(tree.index(item));
    QSignalSpy removed(&tree.model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(&tree.model, &QAbstractItemModel::rowsInserted);
    const QModelIndex at = tree.index(item);
    int result = 0;
    if (move == "top")
        result = tree.model.moveTop(at);
    else if (move == "up")
        result = tree.model.moveUp(at);
    else if (move == "down")
        result = tree.model.moveDown(at);
    else
        result = tree.model.moveBottom(at);
    QCOMPARE(result, answer);
    QCOMPARE(tree.names(), order);
    // A move is told to views as one removal and one insertion; a refused one sends neither.
    QCOMPARE(removed.count(), answer < 0 ? 0 : 1);
    QCOMPARE(inserted.count(), answer < 0 ? 0 : 1);
    QCOMPARE(tree.find(item)->checkState(), Qt::Unchecked);
    QCOMPARE(tree.model.moveUp(QModelIndex()), -1);
}

void TestVideoModel::columnsAreAddressedByKeyText()
{
    FfVideoModel model;
    auto* item = new TestLeaf(&model, "a");
    model.virtualRootItem()->modelInsertItem(item, -1);
    // With no columns set, even row 0 has no valid index, and data answers with nothing.
    QCOMPARE(model.columnCount(), 0);
    QVERIFY(!model.data(model.index(0, 0)).isValid());
    QCOMPARE(model.keyColumn(FfVideoModelItem::ffvideo_column_name), -1);

    model.setShownColumns(kColumns);
    QCOMPARE(model.columnCount(), 3);
    // A copy of the text at another address: keyColumn has to compare characters and not pointers.
    const QByteArray profile("Profile");
    QCOMPARE(model.keyColumn(profile.constData()), 2);
    QCOMPARE(model.keyColumn("Status"), -1);
    QCOMPARE(model.keyColumn(nullptr), -1);
    QVERIFY(!model.columnKey(3));
    QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("a"));
    QCOMPARE(model.data(model.index(0, 1), Qt::SizeHintRole).toSize(), QSize(0, 40));
    QVERIFY(model.flags(model.index(0, 0)) & Qt::ItemIsUserCheckable);
    QVERIFY(!model.index(-1, 0).isValid());
    QVERIFY(!model.index(1, 0).isValid());
}

void TestVideoModel::headersFollowTheColumnsAndTheLengthSetting()
{
    FfVideoModel model;
    model.setShownColumns(kColumns);
    // The first column has no visible title, and its name is given as a tool tip.
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QString());
    QCOMPARE(model.headerData(0, Qt::Horizontal, Qt::ToolTipRole).toString(), QStringLiteral("File Name"));
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Original Length"));
    QCOMPARE(model.headerData(2, Qt::Horizontal, Qt::TextAlignmentRole).toInt(), 129);
    QVERIFY(!model.headerData(2, Qt::Vertical).isValid());
    QVERIFY(!model.headerData(3, Qt::Horizontal).isValid());
    QCOMPARE(model.headerName(0), QStringLiteral("File Name"));

    model.setTransferMode(true, false, false);
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Length"));
    QCOMPARE(model.headerData(1, Qt::Horizontal, Qt::ToolTipRole).toString(), QStringLiteral("Length"));
    // Transfer mode changes what the header shows, while headerName keeps the name Original
    // Length.
    QCOMPARE(model.headerName(1), QStringLiteral("Original Length"));
}

// Containers are not played themselves. Going forward from a or from disc leads to t1, the first
// title; going back from b leads to t3, the last one; and going back from disc skips its titles
// and leads to a.
void TestVideoModel::playOrderWalksIntoAndOutOfContainers()
{
    Tree tree;
    const auto next = [&](const QString& from) { return tree.model.nextPlayItem(tree.index(from)); };
    const auto previous = [&](const QString& from) { return tree.model.previousPlayItem(tree.index(from)); };
    QCOMPARE(next("a"), tree.index("t1"));
    QCOMPARE(next("disc"), tree.index("t1"));
    QCOMPARE(next("t3"), tree.index("b"));
    QCOMPARE(next("m2"), tree.index("c"));
    QVERIFY(!next("c").isValid());
    QCOMPARE(previous("b"), tree.index("t3"));
    QCOMPARE(previous("t1"), tree.index("a"));
    QCOMPARE(previous("disc"), tree.index("a"));
    QVERIFY(!previous("a").isValid());
    QCOMPARE(next("b"), tree.index("m1"));
    // A disc without titles has nothing to play.
    tree.model.virtualRootItem()->modelInsertItem(new TestContainer(&tree.model, "empty disc", Kind::Type_DVDItem), 0);
    QVERIFY(!previous("a").isValid());
    // The answer is invalid even though row a follows: next does not go on past a container that
    // has no children.
    QVERIFY(!next("empty disc").isValid());
    QVERIFY(!tree.model.nextPlayItem(QModelIndex()).isValid());

    QSignalSpy nextAsked(&tree.model, &FfVideoModel::selectNext2Play);
    QSignalSpy previousAsked(&tree.model, &FfVideoModel::selectPrevious2Play);
    tree.model.playNext();
    tree.model.playPrevious();
    QCOMPARE(nextAsked.count(), 1);
    QCOMPARE(previousAsked.count(), 1);
}

void TestVideoModel::notificationsReachOnlyShownColumnsOfTheTree()
{
    Tree tree;
    QSignalSpy changed(&tree.model, &QAbstractItemModel::dataChanged);
    FfVideoModelItem* a = tree.find("a");
    // Three calls that name no cell: a column that is not shown, no item, and the column number
    // -1.
    tree.model.itemDataChanged(a, FfVideoModelItem::ffvideo_column_status);
    tree.model.itemDataChanged(nullptr, FfVideoModelItem::ffvideo_column_name);
    tree.model.itemDataChanged(a, -1);
    QCOMPARE(changed.count(), 0);

    // Setting the state it already has sends nothing, so two calls make one signal, on column 0.
    a->setPlayState(FfVideoModelItem::PlayState_Playing);
    a->setPlayState(FfVideoModelItem::PlayState_Playing);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).value<QModelIndex>(), tree.model.itemIndex(a, 0));

    // A change of the whole item covers the row from the first column to the last, here 0 to 2.
    tree.model.itemChanged(a);
    QCOMPARE(changed.at(1).at(0).value<QModelIndex>(), tree.model.itemIndex(a, 0));
    QCOMPARE(changed.at(1).at(1).value<QModelIndex>(), tree.model.itemIndex(a, 2));

    // An item of a subtree that is in no model yet changes silently.
    TestLeaf loose(&tree.model, "loose");
    loose.setCheckState(Qt::Unchecked);
    QCOMPARE(changed.count(), 2);

    QSignalSpy edited(&tree.model, &FfVideoModel::editDataChanged);
    QVERIFY(tree.model.notifyIndexEditDataChanged(tree.index("b")));
    QCOMPARE(edited.count(), 1);
}

void TestVideoModel::thumbnailsKnowTheDefaultPictures()
{
    FfVideoModel model;
    TestLeaf item(&model, "a");
    // Without a provider the default pictures are null images, and setting one does not count as a
    // real thumbnail.
    QVERIFY(model.imgThumbVideoImage().isNull());
    item.setThumbnail(QImage());
    QVERIFY(!item.isRealThumbnail());

    StylePictures style;
    model.setDefaultThumbnails(&style);
    // With a provider a default picture is recognised in both sizes, though it is not null.
    item.setThumbnail(model.imgThumbVideoImage());
    QVERIFY(!item.isRealThumbnail());
    item.setThumbnail(model.imgThumbChapterImageSmall());
    QVERIFY(!item.isRealThumbnail());

    QImage frame(160, 90, QImage::Format_RGB32);
    frame.fill(Qt::darkGreen);
    item.setThumbnail(frame);
    QVERIFY(item.isRealThumbnail());
    // No decoration has been set, yet one is supplied from the frame at 48 x 36. The frame is 16
    // to 9: fitted with its ratio it would be 27 high with bars of 4 to 5 lines, so the pixel at
    // (10, 10) lies within the picture either way.
    QVERIFY(!item.isDecorationThumbnailValid());
    QCOMPARE(item.decorationThumbnail().size(), QSize(48, 36));
    QCOMPARE(item.decorationThumbnail().pixelColor(10, 10), QColor(Qt::darkGreen));

    item.setDecorationThumbnail(model.imgThumbAudioImage());
    QVERIFY(item.isDecorationThumbnailValid());
    QCOMPARE(item.decorationThumbnail().size(), QSize(48, 36));
}

void TestVideoModel::selectedVideoFollowsTheStreamId_data()
{
    QTest::addColumn<int>("streams");
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("answer");  // stream index, -1 for none
    QTest::newRow("first for -1") << 2 << -1 << 0;
    QTest::newRow("by id") << 2 << 11 << 1;
    QTest::newRow("no such id") << 2 << 7 << -1;
    QTest::newRow("no video") << 0 << -1 << -1;
}

void TestVideoModel::selectedVideoFollowsTheStreamId()
{
    QFETCH(int, streams);
    QFETCH(int, selected);
    QFETCH(int, answer);
    auto input = std::make_unique<CIInput>();
    input->mediaInfo.videoCount = streams;
    // The streams get the ids 10, 11 and so on, apart from their positions: id 11 is entry 1, and
    // 7 matches none.
    for (int i = 0; i < streams; ++i)
        input->mediaInfo.video[i].streamId = 10 + i;
    input->selectedVideoId = selected;
    const AVVideoInfo* video = FfVideoModelItem::getSelectedVideo(input.get());
    // Addresses are compared, so the answer has to point into the record itself. The selection -1
    // means the first stream, if there is one.
    QCOMPARE(video, answer < 0 ? nullptr : &input->mediaInfo.video[answer]);
    QVERIFY(!FfVideoModelItem::getSelectedVideo(nullptr));
}

void TestVideoModel::effectsAreCopiedToEveryOtherSource()
{
    Tree tree;
    CIInput* source = tree.find("b")->input();
    source->brightness = 12;
    source->contrast = -3;
    source->hue = 4;
    source->saturation = 5;
    source->volume = 300;
    source->deinterlace = 1;
    // The trim belongs to one source: applyEffect2All must leave it out, so the targets still have
    // 0.
    source->trimStart = 9;
    tree.model.applyEffect2All(tree.index("b"));
    // One name from each kind of place: first-level files before and after the source, a title and
    // a merged part.
    for (const char* name : {"a", "t2", "m1", "c"}) {
        const CIInput* target = tree.find(name)->input();
        QCOMPARE(target->brightness, 12.0);
        QCOMPARE(target->contrast, -3.0);
        QCOMPARE(target->volume, 300);
        QCOMPARE(target->deinterlace, 1);
        QCOMPARE(target->trimStart, 0.0);
    }
}

void TestVideoModel::isItemValidSeesOnlyLiveItems()
{
    Tree tree;
    FfVideoModelItem* t2 = tree.find("t2");
    QVERIFY(tree.model.isItemValid(t2));
    QVERIFY(!tree.model.isItemValid(tree.model.virtualRootItem()));
    QVERIFY(!tree.model.isItemValid(nullptr));
    FfVideoModelItem* focus = nullptr;
    QVERIFY(tree.model.removeIndex(tree.index("t2"), focus));
    // t2 is an old address by now and may belong to a deleted item, so isItemValid must not read
    // through it; the pointer is fit for comparing alone.
    QVERIFY(!tree.model.isItemValid(t2));
    QVERIFY(!tree.model.isIndexValid(QModelIndex()));
    QCOMPARE(tree.model.getDVDItem(), tree.disc);
    QVERIFY(!tree.model.getBDItem());
}

void TestVideoModel::levelTestsNameThePlaceInTheTree_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QList<bool>>("answers");  // first level, second level, first child, last child, playable
    QTest::newRow("first file") << "a" << QList<bool> {true, false, true, false, true};
    // Row 1 of five is neither first nor last, and a container is not playable.
    QTest::newRow("disc") << "disc" << QList<bool> {true, false, false, false, false};
    QTest::newRow("last title") << "t3" << QList<bool> {false, true, false, true, true};
    QTest::newRow("last row") << "c" << QList<bool> {true, false, false, true, true};
    QTest::newRow("root") << "" << QList<bool> {false, false, false, false, false};
}

void TestVideoModel::levelTestsNameThePlaceInTheTree()
{
    QFETCH(QString, item);
    QFETCH(QList<bool>, answers);
    Tree tree;
    // An invalid index stands for the root, for which isMoveCanPerformed has to say no.
    const QModelIndex at = item.isEmpty() ? QModelIndex() : tree.index(item);
    QCOMPARE(tree.model.isItemVirtualRootItem(at), item.isEmpty());
    const QList<bool> got {tree.model.isItemFirstLevelItem(at), tree.model.isItemSecondLevelItem(at),
                           tree.model.isItemFirstChild(at), tree.model.isItemLastChild(at),
                           tree.model.itemPlayable(at)};
    QCOMPARE(got, answers);
    QCOMPARE(tree.model.isMoveCanPerformed(at), !item.isEmpty());
}

// The focus column names the item to select afterwards: the one that moves up into the gap, or the
// one before it when nothing follows, as merged does after c is gone.
void TestVideoModel::removeSelection_data()
{
    QTest::addColumn<QStringList>("selection");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QStringList>("rows");        // first-level rows afterwards
    QTest::addColumn<QStringList>("discTitles");  // titles left on the disc, when it stays
    QTest::addColumn<QString>("focus");           // "-" for null, "=" for untouched
    const QStringList all {"a", "disc", "b", "merged", "c"};
    const QStringList titles {"t1", "t2", "t3"};
    QTest::newRow("title and its disc") << QStringList {"t2", "disc"} << true << QStringList {"a", "b", "merged", "c"}
                                        << QStringList() << "b";
    QTest::newRow("disc and its title") << QStringList {"disc", "t2"} << true << QStringList {"a", "b", "merged", "c"}
                                        << QStringList() << "b";
    // Taking every title takes the disc with it, so the focus goes to b as if the disc had been
    // selected.
    QTest::newRow("every title") << QStringList {"t1", "t2", "t3"} << true << QStringList {"a", "b", "merged", "c"}
                                 << QStringList() << "b";
    QTest::newRow("all titles but one") << QStringList {"t1", "t3"} << true << all << QStringList {"t2"} << "t2";
    QTest::newRow("every merged source") << QStringList {"m2", "m1"} << true << QStringList {"a", "disc", "b", "c"}
                                         << titles << "c";
    // Chapters can't be removed: the call reports false, changes no row and leaves the focus
    // variable as it was.
    QTest::newRow("only chapters") << QStringList {"ch1", "chapters"} << false << all << titles << "=";
    QTest::newRow("the last row") << QStringList {"c"} << true << QStringList {"a", "disc", "b", "merged"} << titles
                                  << "merged";
    // The three last rows go, named out of order, so the order of the selection must not matter.
    // The focus falls back past all of them to disc.
    QTest::newRow("the last rows") << QStringList {"merged", "c", "b"} << true << QStringList {"a", "disc"} << titles
                                   << "disc";
    QTest::newRow("a middle row") << QStringList {"b"} << true << QStringList {"a", "disc", "merged", "c"} << titles
                                  << "merged";
    QTest::newRow("every row") << all << true << QStringList() << QStringList() << "-";
}

void TestVideoModel::removeSelection()
{
    QFETCH(QStringList, selection);
    QFETCH(bool, answer);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, discTitles);
    QFETCH(QString, focus);
    Tree tree;
    // The chapter case alone needs this; the others keep the plain tree. The extra disc is taken
    // out of the names further down, so the expected rows stay the same.
    if (selection.contains("ch1")) {
        // A title with its chapters, on a disc of its own.
        auto* chapters = new TestContainer(&tree.model, "chapters", Kind::Type_DVDChapterItemContainer);
        chapters->appendItem(new TestLeaf(&tree.model, "ch1", Kind::Type_DVDChapter));
        auto* title = new TestContainer(&tree.model, "t0", Kind::Type_DVDTitle);
        title->appendItem(chapters);
        auto* second = new TestContainer(&tree.model, "disc2", Kind::Type_DVDItem);
        second->appendItem(title);
        tree.model.virtualRootItem()->modelInsertItem(second, -1);
    }

    QAbstractItemModelTester tester(&tree.model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const QList<QModelIndex> indexes = indexesOf(tree, selection);
    QCOMPARE(tree.model.isRemoveCanPerformed(indexes), answer);
    // A QPointer turns null when the object is deleted, so this tells a deleted disc from one that
    // was merely taken out.
    QPointer<FfVideoModelItem> disc(tree.disc);
    // The root is no row that could be chosen as a focus, so finding it afterwards shows that the
    // variable was left alone.
    FfVideoModelItem* sentinel = tree.model.virtualRootItem();
    FfVideoModelItem* focusItem = sentinel;
    QCOMPARE(tree.model.removeIndexes(indexes, focusItem), answer);

    QStringList left = tree.names();
    left.removeAll("disc2");
    QCOMPARE(left, rows);
    QCOMPARE(disc.isNull(), !rows.contains("disc"));
    if (!disc.isNull())
        QCOMPARE(tree.names(disc), discTitles);
    if (focus == "=")
        QCOMPARE(focusItem, sentinel);
    else if (focus == "-")
        QVERIFY(!focusItem);
    else
        QCOMPARE(focusItem ? focusItem->name() : QString("null"), focus);
}

void TestVideoModel::removingRecomputesTheParentAndKeepsTheModelSound()
{
    Tree tree;
    tree.model.uncheckIndex(tree.index("t2"));
    QCOMPARE(tree.disc->checkState(), Qt::PartiallyChecked);
    FfVideoModelItem* focus = nullptr;
    QSignalSpy removed(&tree.model, &QAbstractItemModel::rowsRemoved);
    // The invalid index is passed over: one removal is signalled. The disc has t1 and t3 left,
    // both checked, so it turns from partial to checked, and the focus goes to t3, which moved
    // into the place of t2.
    QVERIFY(tree.model.removeIndexes({tree.index("t2"), QModelIndex()}, focus));
    QCOMPARE(tree.disc->checkState(), Qt::Checked);
    QCOMPARE(removed.count(), 1);
    QCOMPARE(focus, tree.find("t3"));
    QVERIFY(!tree.model.isRemoveCanPerformed({QModelIndex()}));
}

void TestVideoModel::removeAllEmptiesTheModelAndTheBluRayTrees()
{
    Tree tree;
    QAbstractItemModelTester tester(&tree.model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The disc shown in mode 1 is a row; the mode-0 tree waits aside.
    auto* shown = new TestContainer(&tree.model, "bd", Kind::Type_BDItem);
    // This tree is in no row, so removing the rows would not reach it; removeAll has to delete it
    // by way of setBDTrees.
    QPointer<FfVideoModelItem> aside(new TestContainer(&tree.model, "bd0", Kind::Type_BDItem));
    tree.model.virtualRootItem()->modelInsertItem(shown, -1);
    tree.model.setBDTrees(shown, aside, 1, QStringLiteral("/media/bd"));
    QCOMPARE(tree.model.getBDItem(), shown);

    QVERIFY(tree.model.removeAll());
    QCOMPARE(tree.model.rowCount(), 0);
    QVERIFY(aside.isNull());
    QCOMPARE(tree.model.bdMode(), -1);
    QVERIFY(tree.model.bdPath().isEmpty());
    // Nothing was left to remove, which counts as false; the question whether all rows are checked
    // is still answered with true.
    QVERIFY(!tree.model.removeAll());
    QVERIFY(tree.model.isAllFirstLevelItemStatus(Qt::Checked));
    QVERIFY(!tree.model.index(0, 0).isValid());

    // The emptied model stays usable, and its columns are still set.
    tree.model.virtualRootItem()->modelInsertItem(new TestLeaf(&tree.model, "again"), -1);
    QCOMPARE(tree.model.data(tree.model.index(0, 0)).toString(), QStringLiteral("again"));
}

QTEST_MAIN(TestVideoModel)
#include "test_videomodel.moc"
