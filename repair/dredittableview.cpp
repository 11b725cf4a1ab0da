/*
 * Gives every cell an icon centred above its text; the base call would overwrite this if it came
 * last.
 */
#include "repair/dredittableview.h"

#include <QStyleOptionViewItem>

dredittableview::dredittableview(QWidget* parent)
    : QTableView(parent)
{
}

void dredittableview::initViewItemOption(QStyleOptionViewItem* option) const
{
    QTableView::initViewItemOption(option);
    option->decorationAlignment = Qt::AlignCenter;
    option->decorationPosition = QStyleOptionViewItem::Top;
}
