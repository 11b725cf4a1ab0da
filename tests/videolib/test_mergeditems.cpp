/*
 * Tests joining rows of the video list into a merged item: which selections qualify, how the
 * result is named, what it copies from its sources, when it disappears and what it converts to.
 * Each test starts with an empty model on a shared profile list, adds rows through addFile and
 * later finds them by name through m_rows. Most tests work on made-up probe records and need no
 * media. The last one generates clips and runs the converter, which reports its end by a signal. A
 * model tester watches the model throughout, so wrong insert or remove notifications fail a test
 * as well.
 */
#include <QAbstractItemModelTester>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "codeclinerecords.h"
#include "ffcueitem.h"
#include "ffcuemediaitem.h"
#include "ffdvditem.h"
#include "ffdvdtitleitem.h"
#include "ffmediainputitem.h"
#include "ffmediaoutputitem.h"
#include "ffmergeditem.h"
#include "ffvideoconverter.h"
#include "ffvideoitem.h"
#include "ffvideomodel.h"
#include "ffvideomodelitemcontainer.h"
#include "mediagen.h"
#include "presetrymodel.h"
#include "qffpreviewwrapper.h"

#include "plainaviprofile.h"
#include "videolistfixture.h"

namespace {

// The order matters: cell() takes positions in this list, 0 for the name, 1 for the duration, 2
// for the trimmed length and 3 for the profile. The null pointer ends it.
const char* const kColumns[] = {FfVideoModelItem::ffvideo_column_name, FfVideoModelItem::ffvideo_column_duration,
                                FfVideoModelItem::ffvideo_column_trimmed_length,
                                FfVideoModelItem::ffvideo_column_profile, nullptr};

AVFileMediaInfo clipInfo(double duration)
{
    return videolistfixture::videoProbe(duration, QSize(160, 120));
}

// Accepts an index in whichever column of the row and moves to the wanted one, so callers can pass
// what itemIndex() gives them.
QString cell(const QModelIndex& row, int column)
{
    return row.sibling(row.row(), column).data().toString();
}

}  // namespace

// Joining rows of the video list, on probe records for the rules and on
// generated clips for the conversion.
class TestMergedItems : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void whatCanBeJoined_data();
    void whatCanBeJoined();
    void namesCountPastTheTakenOnes();
    void inputsAreCopiesInJoinOrder();
    void removingAllInputsRemovesTheMergedItem();
    void mergedClipsConvertToOneFileOfTheirSummedLength();

private:
    // Adds a top-level row for a made-up file and records it in m_rows under its bare name.
    // Returns null if the row could not be added.
    FfVideoItem* addFile(const QString& name, double duration);
    // Rows by name: files "a", "b"; a DVD "dvd" with "title1", "title2"; a
    // CUE sheet "cue" with "track1"; "outputs", the Outputs row of "b".
    QModelIndex row(const QString& name) const { return m_rows.value(name); }
    QList<QModelIndex> rows(const QStringList& names) const;
    // Looks at top-level rows and gives null when the row holds another kind of item.
    FfMergedItem* merged(int row) const;

    QTemporaryDir m_dir;
    // Declared before m_model, which uses its profiles, and so destroyed after it.
    PresetryModel m_profiles;
    QModelIndex m_avi;
    std::unique_ptr<FfVideoModel> m_model;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
    // Persistent indexes follow their rows when others are inserted or removed, which plain ones
    // would not do safely.
    QHash<QString, QPersistentModelIndex> m_rows;
};

void TestMergedItems::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(m_profiles.loadProfileFromDB(QString(), 1, QString(), m_dir.filePath("u.xml"), m_dir.filePath("r.xml")));
    // One profile serves the whole run. Its 160 x 120 frame equals that of the clips, and the
    // conversion test expects this size in the result.
    m_avi = addPlainAviProfile(m_profiles, QSize(160, 120));
    QVERIFY(m_avi.isValid());
    m_profiles.setDefaultIndex(m_avi);
}

void TestMergedItems::init()
{
    m_model = videolistfixture::newModel(m_profiles, kColumns);
    // In this mode a broken model rule counts as a failure of the running test.
    m_tester = std::make_unique<QAbstractItemModelTester>(m_model.get(),
                                                          QAbstractItemModelTester::FailureReportingMode::QtTest);
    m_rows.clear();
}

void TestMergedItems::cleanup()
{
    // The tester goes before the model it watches.
    m_tester.reset();
    m_model.reset();
}

FfVideoItem* TestMergedItems::addFile(const QString& name, double duration)
{
    // The probe record is handed in, so no file with this name has to exist.
    FfVideoItem* item = videolistfixture::addProbedFile(*m_model, m_dir.filePath(name + QStringLiteral(".mp4")), m_avi,
                                                        clipInfo(duration));
    if (!item)
        return nullptr;
    m_rows.insert(name, m_model->itemIndex(item));
    return item;
}

QList<QModelIndex> TestMergedItems::rows(const QStringList& names) const
{
    QList<QModelIndex> list;
    // A name that was not registered gives an invalid index here, not an error, so a misspelt name
    // in a table would quietly change the selection.
    for (const QString& name : names)
        list.append(row(name));
    return list;
}

FfMergedItem* TestMergedItems::merged(int row) const
{
    return qobject_cast<FfMergedItem*>(m_model->itemByModelIndex(m_model->index(row, 0)));
}

void TestMergedItems::whatCanBeJoined_data()
{
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<bool>("joinable");
    QTest::newRow("nothing") << QStringList() << false;
    QTest::newRow("one file") << QStringList {"a"} << false;
    QTest::newRow("two files") << QStringList {"a", "b"} << true;
    // Titles and tracks can be joined although the disc or sheet above them cannot: those are
    // containers and bring no source of their own.
    QTest::newRow("two DVD titles") << QStringList {"title1", "title2"} << true;
    QTest::newRow("a DVD and a file") << QStringList {"dvd", "a"} << false;
    QTest::newRow("a CUE sheet and a file") << QStringList {"cue", "a"} << false;
    QTest::newRow("a CUE track and a file") << QStringList {"track1", "a"} << true;
    // A row without a source brings nothing to join.
    QTest::newRow("an Outputs row and a file") << QStringList {"outputs", "a"} << false;
}

void TestMergedItems::whatCanBeJoined()
{
    QFETCH(QStringList, selected);
    QFETCH(bool, joinable);
    QVERIFY(addFile(QStringLiteral("a"), 10));
    FfVideoItem* b = addFile(QStringLiteral("b"), 20);
    QVERIFY(b);
    // Adding an output to "b" is what gives it an Outputs row, found as its first child.
    QVERIFY(m_model->addItemOutput(row(QStringLiteral("b"))));
    m_rows.insert(QStringLiteral("outputs"), m_model->index(0, 0, row(QStringLiteral("b"))));

    const AVFileMediaInfo info = clipInfo(30);
    auto* disc = new FfDVDItem(m_model.get(), nullptr);
    disc->setName(QStringLiteral("MOVIE"));
    QList<FfDVDTitleItem*> titles;
    for (int t = 1; t <= 2; ++t) {
        auto* title = new FfDVDTitleItem(m_model.get(), nullptr);
        QVERIFY(title->loadFromInfo(QStringLiteral("MOVIE"), QStringLiteral("udvd:/disc/%1").arg(t), m_avi, &info,
                                    QImage(), false));
        disc->appendItem(title);
        titles.append(title);
    }
    auto* sheet = new FfCUEItem(m_model.get(), nullptr);
    sheet->setName(QStringLiteral("album.cue"));
    auto* track = new FfCUEMediaItem(m_model.get(), nullptr);
    QVERIFY(track->loadFromInfo(QStringLiteral("One"), m_dir.filePath("album.wav"), m_avi, &info, QImage(), false));
    sheet->appendItem(track);
    // The disc and the sheet go in with their children already attached. The indexes are taken
    // afterwards, when the items have their rows in the model.
    m_model->virtualRootItem()->modelInsertItems({disc, sheet}, -1);
    m_rows.insert(QStringLiteral("dvd"), m_model->itemIndex(disc));
    m_rows.insert(QStringLiteral("title1"), m_model->itemIndex(titles[0]));
    m_rows.insert(QStringLiteral("title2"), m_model->itemIndex(titles[1]));
    m_rows.insert(QStringLiteral("cue"), m_model->itemIndex(sheet));
    m_rows.insert(QStringLiteral("track1"), m_model->itemIndex(track));

    // Four top-level rows at this point: a, b, the disc and the sheet. A merged item is added at
    // the end, so its row number equals this count.
    const int before = m_model->rowCount();
    QCOMPARE(m_model->isMergeCanPerformed(rows(selected)), joinable);
    // The check and the action have to agree. A refused selection must leave the number of rows as
    // it was.
    QCOMPARE(m_model->appendMergedItem(rows(selected)), joinable);
    QCOMPARE(m_model->rowCount(), before + (joinable ? 1 : 0));
    if (joinable)
        QCOMPARE(merged(before)->inputCount(), 2);
}

void TestMergedItems::namesCountPastTheTakenOnes()
{
    QVERIFY(addFile(QStringLiteral("a"), 10));
    QVERIFY(addFile(QStringLiteral("b"), 20));
    const QList<QModelIndex> both = rows({"a", "b"});
    // The same sources may be joined again and again. The files take rows 0 and 1, so the merged
    // items are rows 2 to 4.
    for (int i = 0; i < 3; ++i)
        QVERIFY(m_model->appendMergedItem(both));
    QCOMPARE(merged(2)->name(), QStringLiteral("Merge"));
    QCOMPARE(merged(3)->name(), QStringLiteral("Merge-1"));
    QCOMPARE(merged(4)->name(), QStringLiteral("Merge-2"));
    // The output file takes the merged name.
    QCOMPARE(cell(m_model->index(3, 0), 0), QStringLiteral("Merge-1"));
    QCOMPARE(merged(3)->firstOutput()->outputBaseName(), QStringLiteral("Merge-1"));

    FfVideoModelItem* next = nullptr;
    QVERIFY(m_model->removeIndex(m_model->index(2, 0), next));
    // The lowest free name is taken, not the next number: with Merge-1 and Merge-2 still there,
    // the removed Merge is free again.
    QCOMPARE(m_model->buildUsableMergeItemName(), QStringLiteral("Merge"));
}

void TestMergedItems::inputsAreCopiesInJoinOrder()
{
    FfVideoItem* a = addFile(QStringLiteral("a"), 60);
    QVERIFY(a);
    QVERIFY(addFile(QStringLiteral("b"), 30));
    QVERIFY(addFile(QStringLiteral("c"), 45));
    // Trimmed before joining, so the copy has to carry the trim along.
    a->input()->trimLength = 20;
    QVERIFY(m_model->appendMergedItem(rows({"a", "b"})));
    FfMergedItem* first = merged(3);
    const QModelIndex firstRow = m_model->itemIndex(first);
    // The durations add up to 60 + 30 = 90 seconds. The trimmed length counts 20 of the first
    // file, 20 + 30 = 50, and this is also the time to convert.
    QCOMPARE(cell(firstRow, 1), QStringLiteral("00:01:30"));
    QCOMPARE(cell(firstRow, 2), QStringLiteral("00:00:50"));
    QCOMPARE(first->calcConvertTime(), 50.0);
    // A null array asks for the number of inputs without copying any.
    QCOMPARE(first->inputList(nullptr, 0), 2);

    // A merged item joins with all of its inputs; the sources stay as they are.
    QVERIFY(m_model->appendMergedItem({m_model->itemIndex(first), row(QStringLiteral("c"))}));
    FfMergedItem* second = merged(4);
    QCOMPARE(m_model->rowCount(), 5);
    QStringList order;
    for (int i = 0; i < second->inputCount(); ++i)
        order << cell(m_model->index(i, 0, m_model->itemIndex(second)), 0);
    QCOMPARE(order, (QStringList {"a.mp4", "b.mp4", "c.mp4"}));
    std::vector<CIInput> inputs(3);
    QCOMPARE(second->inputList(inputs.data(), 3), 3);
    // The trim of 20 seconds went through two joins, from the file to the first merged item and on
    // to the second.
    QCOMPARE(inputs[0].trimLength, 20.0);
    QCOMPARE(inputs[2].mediaInfo.duration, 45.0);

    // Copies: later edits of a source do not reach them.
    a->input()->trimLength = 5;
    QCOMPARE(second->inputItem(0)->input()->trimLength, 20.0);

    // A second output brings up the Outputs row after the inputs.
    QVERIFY(second->addOutput());
    const QModelIndex secondRow = m_model->itemIndex(second);
    // Three inputs in rows 0 to 2 and the Outputs row in row 3.
    QCOMPARE(m_model->rowCount(secondRow), 4);
    QCOMPARE(cell(m_model->index(3, 0, secondRow), 0), QStringLiteral("Outputs"));
    // With two outputs there is no single profile that could stand for the item.
    QVERIFY(!second->profileIndex().isValid());
    // The last input cannot move down past the Outputs row, and -1 says so. Moving up returns the
    // new row, 1.
    QCOMPARE(m_model->moveDown(m_model->index(2, 0, secondRow)), -1);
    QCOMPARE(m_model->moveUp(m_model->index(2, 0, secondRow)), 1);
}

void TestMergedItems::removingAllInputsRemovesTheMergedItem()
{
    QVERIFY(addFile(QStringLiteral("a"), 10));
    QVERIFY(addFile(QStringLiteral("b"), 20));
    QVERIFY(addFile(QStringLiteral("c"), 30));
    QVERIFY(m_model->appendMergedItem(rows({"a", "b", "c"})));
    FfMergedItem* item = merged(3);
    QVERIFY(item->addOutput());
    const QModelIndex mergedRow = m_model->itemIndex(item);
    FfVideoModelItem* next = nullptr;
    // Removing one input of three leaves the merged item in place, and the top level keeps its
    // four rows.
    QVERIFY(m_model->removeIndex(m_model->index(1, 0, mergedRow), next));
    QCOMPARE(item->inputCount(), 2);
    QCOMPARE(m_model->rowCount(), 4);

    // Both remaining inputs go in one call. The merged item must vanish with them even though its
    // Outputs row is still there, which leaves the three files.
    QVERIFY(m_model->removeIndexes({m_model->index(0, 0, mergedRow), m_model->index(1, 0, mergedRow)}, next));
    QCOMPARE(m_model->rowCount(), 3);
}

void TestMergedItems::mergedClipsConvertToOneFileOfTheirSummedLength()
{
    QString error;
    double sum = 0;
    // The extra 0.6 seconds make the rounding visible. Cut to whole seconds one by one the clips
    // give 10 + 20 + 30 = 60, while their sum is about 61.8.
    for (const auto& [name, ms] : {std::pair("one", 10600), std::pair("two", 20600), std::pair("three", 30600)}) {
        const QString path = m_dir.filePath(QLatin1String(name) + QStringLiteral(".mp4"));
        QVERIFY2(mediagen::writeVideo(path, ms, QSize(160, 120), 25, {}, &error), qPrintable(error));
        FfVideoItem* item = videolistfixture::addFile(*m_model, path, m_avi, &error);
        QVERIFY2(item, qPrintable(error));
        sum += item->input()->mediaInfo.duration;
        // Only the merged output is to be made.
        item->setCheckState(Qt::Unchecked);
        m_rows.insert(QLatin1String(name), m_model->itemIndex(item));
    }
    QVERIFY(m_model->isMergeCanPerformed(rows({"one", "two", "three"})));
    QVERIFY(m_model->appendMergedItem(rows({"one", "two", "three"})));
    // A second merged item is unchecked below, so the job list has to leave out merged rows that
    // are not checked, just as it does with files.
    QVERIFY(m_model->appendMergedItem(rows({"one", "two"})));
    QCOMPARE(merged(3)->name(), QStringLiteral("Merge"));
    QCOMPARE(merged(4)->name(), QStringLiteral("Merge-1"));
    merged(4)->setCheckState(Qt::Unchecked);

    QList<QModelIndex> jobs;
    double total = 0;
    QVERIFY(m_model->createConvertItemList(jobs, total, nullptr, m_dir.path()));
    QCOMPARE(jobs.size(), 1);
    QCOMPARE(m_model->itemByModelIndex(jobs.first()), merged(3));
    // The total is the exact sum of the probed durations, fractions included, unlike the
    // converter's own length further down.
    QCOMPARE(total, sum);
    // Cuts off the six characters in front of the path, so that the rest can be opened as a file.
    const QString target = QString::fromUtf8(merged(3)->output(0, true)->outputName).mid(6);
    QCOMPARE(QFileInfo(target).fileName(), QStringLiteral("Merge.avi"));

    FfVideoConverter converter;
    converter.setTotalConvertLength(total);
    QVERIFY(converter.setCurrentItem(jobs.first(), 0));
    // The spy is connected before the conversion starts, so the stop signal cannot slip by. The
    // wait below runs the event loop for up to two minutes.
    QSignalSpy stopped(&converter, &FfVideoConverter::convertStopped);
    converter.onConvert();
    // The job's length counts the inputs' lengths a whole second at a time.
    QCOMPARE(converter.getm_nConvertLength(), 60);
    QVERIFY(stopped.wait(120000));
    QCOMPARE(stopped.first(), (QVariantList {false, false}));

    AVFileMediaInfo info;
    QVERIFY(QFFPreviewWrapper::GetFileInfo(target, &info));
    // Joined files need not match the sum exactly, so 0.3 seconds of difference is allowed. That
    // is far less than the shortest clip, so a missing input would still be noticed.
    QVERIFY2(qAbs(info.duration - sum) < 0.3, qPrintable(QStringLiteral("%1 of %2").arg(info.duration).arg(sum)));
    QCOMPARE(QSize(info.video[0].width, info.video[0].height), QSize(160, 120));
    QCOMPARE(info.audioCount, 1);
}

QTEST_MAIN(TestMergedItems)
#include "test_mergeditems.moc"
