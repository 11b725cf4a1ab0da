#pragma once

#include "ffvideoitemdelegate.h"

// The Operation cell of list mode: a stack of the buttons that apply to the
// row (profile settings, delete, move up, move down).
class FfVideoItemOperationDelegate : public FfVideoItemDelegate
{
    Q_OBJECT

public:
    explicit FfVideoItemOperationDelegate(QObject* parent = nullptr);
    ~FfVideoItemOperationDelegate() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    // Empty rectangles for the buttons the row does not have.
    struct Buttons
    {
        QRect profile;
        QRect remove;
        QRect moveUp;
        QRect moveDown;
    };
    Buttons buttonsFor(const QStyleOptionViewItem& option, const QModelIndex& index) const;

private:
    bool canEditProfile(const QModelIndex& index) const;
    bool canRemove(const QModelIndex& index) const;
};
