/*
 * Greys a whole row by looking up its size cell from whichever cell is being painted, then lets
 * the standard delegate draw the content on top.
 */
#include "repair/drtrackitemdelegate.h"

#include <QPainter>

#include "repair/model/drtrackmodel.h"

DRTrackItemDelegate::DRTrackItemDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

bool DRTrackItemDelegate::isAbsentRow(const QModelIndex& index)
{
    if (!index.isValid() || !index.model())
        return false;
    // Column 5 holds the size in bytes; a row without that value is not counted as absent.
    const QVariant size = index.model()->index(index.row(), 5).data(DRTrackValueRole);
    return size.isValid() && size.toLongLong() == 0;
}

void DRTrackItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (isAbsentRow(index)) {
        const QBrush grey(QColor(157, 157, 157));
        painter->fillRect(option.rect, grey);
        painter->setBackgroundMode(Qt::OpaqueMode);
        painter->setBackground(grey);
    }
    QStyledItemDelegate::paint(painter, option, index);
}
