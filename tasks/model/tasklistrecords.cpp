/*
 * Condenses a running task list into one heap-allocated progress record and frees it again; the
 * record borrows its names from the list's items, so the names may be read only while those items
 * live.
 */
#include "tasks/model/tasklistrecords.h"

#include <cstdlib>

percent_st* buildPercentRecord(const callback_st* record)
{
    if (!record)
        return nullptr;
    auto* percent = static_cast<percent_st*>(std::calloc(1, sizeof(percent_st)));
    if (!percent)
        return nullptr;
    // Points at the link to fill next, so each failed item is appended in list order without
    // walking the chain.
    failedfile_st** failedEnd = &percent->failed_files;
    for (const tasklist_st* node = record->list; node; node = node->next) {
        ++percent->count;
        // A node without an item still counts towards the total.
        const taskitem_st* item = node->item;
        if (!item)
            continue;
        if (item->status == TaskItemSucceeded)
            ++percent->succeeded;
        else if (item->status == TaskItemRunning)
            percent->current = item->name;
        else if (item->status == TaskItemUnknown)
            ++percent->unknown;
        else if (item->status == TaskItemFailed) {
            ++percent->failed;
            auto* failed = static_cast<failedfile_st*>(std::calloc(1, sizeof(failedfile_st)));
            if (!failed) {
                freePercentRecord(percent);
                return nullptr;
            }
            failed->name = item->name;
            failed->ordinal = percent->failed;
            *failedEnd = failed;
            failedEnd = &failed->next;
        }
    }
    const int total = int(record->total_percent);
    // 100 is held back at 99, so this number alone does not tell the end of a task; 42.9 becomes
    // 42.
    percent->percent = total >= 100 ? 99 : total;
    percent->item_progress = record->item ? int(record->item->progress) : 0;
    return percent;
}

void freePercentRecord(percent_st* record)
{
    if (!record)
        return;
    for (failedfile_st* failed = record->failed_files; failed;) {
        failedfile_st* next = failed->next;
        std::free(failed);
        failed = next;
    }
    std::free(record);
}
