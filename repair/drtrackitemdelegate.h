#pragma once

#include <QStyledItemDelegate>

// Paints the rows of files that are not on the device (size 0) on grey.
class DRTrackItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit DRTrackItemDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // True for a cell whose row holds a file of size 0.
    static bool isAbsentRow(const QModelIndex& index);
};
