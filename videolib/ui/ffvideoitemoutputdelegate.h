#pragma once

#include "ffvideoitemdelegate.h"

// The Output Name cell: a separator, the output name, its frame size and the
// trimmed length; edited in a line edit that takes only names a file system
// accepts.
class FfVideoItemOutputDelegate : public FfVideoItemDelegate
{
    Q_OBJECT

public:
    explicit FfVideoItemOutputDelegate(QObject* parent = nullptr);
    ~FfVideoItemOutputDelegate() override;

    // 1 to 50 characters, none of ? \ / : " | * < >.
    static QString namePattern();

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
};
