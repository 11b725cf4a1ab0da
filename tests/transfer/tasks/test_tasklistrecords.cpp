/*
 * Checks how a callback record, made of a task list, its current item and a total percentage, is
 * summed up by buildPercentRecord into a percent_st and released by freePercentRecord. The lists
 * are built by hand from bare statuses, so the expected counts, names and percentages can be read
 * off each data row. One test walks a table of status mixes. The other covers a node without an
 * item and null arguments.
 */
#include <QtTest>

#include <cwchar>

#include "tasks/model/tasklistrecords.h"

namespace {

// The copy is allocated with calloc and belongs to the caller, who releases it with free. The
// extra element leaves room for the terminating null that wcscpy writes.
wchar_t* wideCopy(const QString& text)
{
    const std::wstring wide = text.toStdWString();
    auto* copy = static_cast<wchar_t*>(calloc(wide.size() + 1, sizeof(wchar_t)));
    wcscpy(copy, wide.c_str());
    return copy;
}

// A list of items with the given statuses, each named "item <n>", built as the builders do.
tasklist_st* listWith(const QList<int>& statuses)
{
    tasklist_st* head = nullptr;
    // Points at the link to fill next: first head itself, then the next field of the newest node.
    // The first node therefore needs no special case, and an empty status list returns null.
    tasklist_st** end = &head;
    for (int i = 0; i < statuses.size(); ++i) {
        // Zeroed memory leaves next null, so the newest node ends the list.
        auto* node = static_cast<tasklist_st*>(calloc(1, sizeof(tasklist_st)));
        node->type = TaskTrackToPC;
        node->item = static_cast<taskitem_st*>(calloc(1, sizeof(taskitem_st)));
        node->item->status = statuses.at(i);
        node->item->name = wideCopy(QStringLiteral("item %1").arg(i + 1));
        *end = node;
        end = &node->next;
    }
    return head;
}

void freeList(tasklist_st* head)
{
    while (head) {
        // Read before the node is freed, because the link is part of the node.
        tasklist_st* next = head->next;
        // A node may have no item; free accepts the null item below, but reading its name would
        // not work.
        if (head->item)
            free(head->item->name);
        free(head->item);
        free(head);
        head = next;
    }
}

}  // namespace

class TaskListRecordsTest : public QObject
{
    Q_OBJECT

private slots:
    void percentRecord_data()
    {
        QTest::addColumn<QList<int>>("statuses");
        QTest::addColumn<double>("total");
        QTest::addColumn<int>("percent");
        QTest::addColumn<int>("succeeded");
        QTest::addColumn<int>("failed");
        QTest::addColumn<int>("unknown");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QStringList>("failedNames");
        // Statuses 3, 7 and 6 count as succeeded, running and failed. The total of 12.7 is cut to
        // 12, not rounded to 13.
        QTest::newRow("done, running, failed") << QList<int> {3, 7, 6} << 12.7 << 12 << 1 << 1 << 0
                                               << QStringLiteral("item 2") << QStringList {QStringLiteral("item 3")};
        QTest::newRow("two failures in list order") << QList<int> {6, 3, 6} << 99.9 << 99 << 1 << 2 << 0 << QString()
                                                    << QStringList {QStringLiteral("item 1"), QStringLiteral("item 3")};
        QTest::newRow("100 shows 99") << QList<int> {3, 3} << 100.0 << 99 << 2 << 0 << 0 << QString() << QStringList {};
        QTest::newRow("above 100 shows 99")
            << QList<int> {3} << 250.0 << 99 << 1 << 0 << 0 << QString() << QStringList {};
        // Items 1 and 3 both run, and the later one is reported. The item with status 0 between
        // them adds to none of the three counts.
        QTest::newRow("last running item is current")
            << QList<int> {7, 0, 7} << 0.0 << 0 << 0 << 0 << 0 << QStringLiteral("item 3") << QStringList {};
        // A write that could not be read back: such items are neither done nor failed.
        QTest::newRow("outcome unknown") << QList<int> {8, 3, 8, 6} << 100.0 << 99 << 1 << 1 << 2 << QString()
                                         << QStringList {QStringLiteral("item 4")};
    }

    void percentRecord()
    {
        QFETCH(QList<int>, statuses);
        QFETCH(double, total);
        tasklist_st* list = listWith(statuses);
        // Cut to 42 in the record, where rounding would give 43.
        list->item->progress = 42.9;
        callback_st record {};
        record.event = TaskEventProgress;
        record.list = list;
        record.item = list->item;
        record.total_percent = total;
        percent_st* percent = buildPercentRecord(&record);
        QVERIFY(percent);
        QCOMPARE(percent->count, int(statuses.size()));
        QTEST(percent->percent, "percent");
        QCOMPARE(percent->item_progress, 42);
        QTEST(percent->succeeded, "succeeded");
        QTEST(percent->failed, "failed");
        QTEST(percent->unknown, "unknown");
        // The name is null when no item runs; the empty string used here equals the QString() of
        // those rows.
        QTEST(percent->current ? QString::fromWCharArray(percent->current) : QString(), "current");
        QStringList names;
        int ordinal = 0;
        for (failedfile_st* failed = percent->failed_files; failed; failed = failed->next) {
            // Ordinals number the failures, not the list positions: when items 1 and 3 fail they
            // get 1 and 2.
            QCOMPARE(failed->ordinal, ++ordinal);
            names.append(QString::fromWCharArray(failed->name));
        }
        QTEST(names, "failedNames");
        freePercentRecord(percent);
        freeList(list);
    }

    void nodesWithoutItemCountButCarryNothing()
    {
        tasklist_st* list = listWith({6});
        // Its item stays null, so the builder has to count the node without reading a status from
        // it: two nodes, one failure.
        auto* bare = static_cast<tasklist_st*>(calloc(1, sizeof(tasklist_st)));
        list->next = bare;
        callback_st record {};
        record.list = list;
        record.item = list->item;
        percent_st* percent = buildPercentRecord(&record);
        QCOMPARE(percent->count, 2);
        QCOMPARE(percent->failed, 1);
        freePercentRecord(percent);
        freeList(list);
        QCOMPARE(buildPercentRecord(nullptr), nullptr);
        freePercentRecord(nullptr);
    }
};

QTEST_GUILESS_MAIN(TaskListRecordsTest)
#include "test_tasklistrecords.moc"
