#pragma once

#include <QList>

#include "ffvideomodelitem.h"

// A row with rows below it, and the model's virtual root. Owns its children;
// check states flow down from it and up from its children.
class CLIPWRIGHT_EXPORT FfVideoModelItemContainer : public FfVideoModelItem
{
    Q_OBJECT
public:
    FfVideoModelItemContainer(FfVideoModel* model, QObject* parent);
    ~FfVideoModelItemContainer() override;

    int itemCount() const override;
    FfVideoModelItem* item(int row) const override;
    int itemIndex(const FfVideoModelItem* child) const override;
    void setItemIndex(FfVideoModelItem* child, int row) override;
    void onItemCheckStateChanged(FfVideoModelItem* child, Qt::CheckState state) override;
    void appendItem(const QList<FfVideoModelItem*>& items) override;
    void appendItem(FfVideoModelItem* item) override;
    void insertItem(int row, const QList<FfVideoModelItem*>& items) override;
    void insertItem(int row, FfVideoModelItem* item) override;
    void removeItem(FfVideoModelItem* item) override;
    void removeItem(int row) override;
    void removeAll(bool deleteItems) override;
    ItemType itemType() const override;
    void setCheckState(Qt::CheckState state) override;
    QVariant data(const QString& columnKey, int role) const override;
    bool setData(const QString& columnKey, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QString& columnKey) const override;
    bool checkOutputFileNameUsablity(FfVideoModelItem* asker, const QString& fileName) const override;

    virtual bool modelInsertItem(FfVideoModelItem* item, int row);
    virtual bool modelInsertItems(const QList<FfVideoModelItem*>& items, int row);
    virtual bool modelRemoveItem(FfVideoModelItem* item);
    virtual int moveTop(FfVideoModelItem* child);
    virtual int moveUp(FfVideoModelItem* child);
    virtual int moveDown(FfVideoModelItem* child);
    virtual int moveBottom(FfVideoModelItem* child);

protected:
    // The check box of a container row lives in its File Name cell and may
    // show a partly checked state.
    bool setNameCheckState(const QString& columnKey, const QVariant& value, int role);
    static Qt::ItemFlags tristateNameFlags(const QString& columnKey);
    // After the child list changed: all children alike give their state,
    // mixed ones make the container partly checked.
    void recomputeCheckState();
    // Puts the non-null items in as rows at row, or at end when row lies
    // outside 0..end; false when there was none.
    bool modelInsertChildren(const QList<FfVideoModelItem*>& items, int row, int end);
    int moveTo(FfVideoModelItem* child, int row);

private:
    QList<FfVideoModelItem*> m_children;
    bool m_pushingDown = false;
};
