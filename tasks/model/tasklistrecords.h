#pragma once

#include "tasklist.h"

// Walking a running task list for its progress record. Appending nodes and
// freeing lists are the shared helpers' (appendTaskNode, freeTaskList).

// The progress record of one callback: node count, counts by status, the
// current item's name and the failed items in list order (ordinals from 1).
// An item whose outcome is unknown is counted apart, as neither.
// Null for a null record or when memory ran out. Runs on the engine's thread;
// it only reads the list.
percent_st* buildPercentRecord(const callback_st* record);

// Frees the record and its failed chain; the names stay with the items.
void freePercentRecord(percent_st* record);
