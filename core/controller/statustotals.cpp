/*
 * Builds the status line's six numbers: all start at -1, and the kind of the list decides which
 * are replaced.
 */
#include "core/controller/statustotals.h"

#include "core/devices/deviceitemkind.h"
#include "core/library/abstractplaylist.h"
#include "core/library/abstracttrackmodel.h"

QList<qint64> StatusTotals::of(const AbstractPlaylist* playlist, int checkedCount)
{
    QList<qint64> values(6, -1);
    AbstractTrackModel* model = playlist ? playlist->trackModel() : nullptr;
    if (!model)
        return values;
    switch (playlist->type()) {
    // Phone data counts its entries elsewhere.
    case KindSMS:
    case KindContacts:
    case KindCallList:
    case KindContacts2:
        return values;
    // Pictures are counted, not weighed or timed.
    case KindCameraRoll:
    // These kinds skip the model's totals but still get both counts: 20 pictures with 3 checked
    // give 20, -1, -1, 3, -1, -1.
    case KindPhotoAlbum:
    case KindCameraRoll2:
        break;
    default: {
        const AbstractTrackModel::RowTotals totals = model->totals();
        values[1] = totals.size;
        values[2] = totals.duration;
        values[4] = totals.checkedSize;
        values[5] = totals.checkedDuration;
        break;
    }
    }
    values[0] = model->rowCount();
    values[3] = checkedCount;
    return values;
}
