#pragma once

#include <QItemDelegate>

class QListView;
class trackphotoform;

// Paints a photo cell of the grid (the skinned cell pixmap around the
// thumbnail, and the check mark) and handles its clicks: a click on the
// check mark toggles it, a double click on the picture opens the viewer.
class trackPhotoitemdelegeate : public QItemDelegate
{
    Q_OBJECT

public:
    trackPhotoitemdelegeate(QListView* view, trackphotoform* form);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // As many cells as fit share the width; a view narrower than one cell
    // gets one cell of full width.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    // Where the check mark of a cell is, and the width kept for it left of the picture.
    QRect checkMarkRect(const QStyleOptionViewItem& option) const;
    int checkAreaWidth(const QStyleOptionViewItem& option) const;
    // Where the cell pixmap sits in a cell.
    QRect cellPixmapRect(const QStyleOptionViewItem& option) const;

private:
    QStyle* viewStyle() const;
    QRect itemArea(const QStyleOptionViewItem& option) const;

    trackphotoform* m_form;
    QListView* m_view;
};
