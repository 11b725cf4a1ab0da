#pragma once

#include <memory>

#include "ffvideoitemdelegate.h"

class PresetryBox;
class PresetryModelItem;

// The Profile cell: the profile's icon, and over a hot cell a closed combo
// box drawn as the editor will look; the editor is a PresetryBox.
class FfVideoItemProfileDelegate : public FfVideoItemDelegate
{
    Q_OBJECT

public:
    explicit FfVideoItemProfileDelegate(QObject* parent = nullptr);
    ~FfVideoItemProfileDelegate() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

private:
    // The item of a cell, found through the cell's own model.
    static FfVideoModelItem* cellItem(const QModelIndex& index);
    // The profile node the cell shows; null unless it is a profile.
    PresetryModelItem* profileNode(const QModelIndex& index) const;
    void drawCombo(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                   PresetryModelItem* node) const;
    void applyProfileColours(QPalette& palette) const;

    // The widget the closed combo box is drawn for; never shown.
    std::unique_ptr<PresetryBox> m_box;
};
