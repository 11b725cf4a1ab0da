#pragma once

#include <Qt>

// Item data roles shared by the track, photo, chat and picker lists.
enum TrackItemRole {
    ObjectRole = Qt::UserRole + 1,     // 33: the object behind a row
    SortKeyRole = Qt::UserRole + 10,   // 42: what the list sorts by (numbers for size and duration)
    FilterKeyRole = Qt::UserRole + 11  // 43: trimmed artist, album and genre text
};
