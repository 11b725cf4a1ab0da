#pragma once

#include <QList>

class AbstractPlaylist;

// The six totals of the status line for a list: rows, bytes, milliseconds,
// then the same for the checked rows; -1 where a value does not apply.
class StatusTotals
{
public:
    // checkedCount: the list's checked rows, as the controller counts them.
    static QList<qint64> of(const AbstractPlaylist* playlist, int checkedCount);

private:
    StatusTotals() = delete;
};
