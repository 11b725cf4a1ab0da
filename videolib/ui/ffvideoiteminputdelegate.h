#pragma once

#include "ffvideoitemdelegate.h"

// The File Name cell: check box, thumbnail with a play button, and the name,
// resolution and length. It also sets the row heights of the list.
class FfVideoItemInputDelegate : public FfVideoItemDelegate
{
    Q_OBJECT

public:
    explicit FfVideoItemInputDelegate(QObject* parent = nullptr);
    ~FfVideoItemInputDelegate() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    // Announces a new size hint for every row below `parent`, depth first.
    void announceSizeHints(const QModelIndex& parent);
    void announceSizeHint(const QModelIndex& index) { emit sizeHintChanged(index); }

    // Where the parts of a cell lie.
    struct Layout
    {
        QRect checkBox;
        QRect thumbnail;
        QRect playButton;
        QRect text;
    };
    Layout layoutFor(const QStyleOptionViewItem& option, const QModelIndex& index) const;

private:
    void drawCheckBox(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                      const QRect& rect) const;
    // The play or pause picture the button shows now; null for none.
    QPixmap buttonPixmap(const QStyleOptionViewItem& option, const QModelIndex& index, const Layout& layout) const;
    bool toggleCheck(QAbstractItemModel* model, const QStyleOptionViewItem& option, const QModelIndex& index);
};
