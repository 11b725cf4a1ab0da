#pragma once

#include "ffvideomodelitemcontainer.h"

// The "Outputs" of a source. It never gives up its last output, and it is a
// row of its own only while it holds two or more.
class CLIPWRIGHT_EXPORT FfMediaOutputItemContainer : public FfVideoModelItemContainer
{
    Q_OBJECT
public:
    FfMediaOutputItemContainer(FfVideoModel* model, QObject* parent);
    ~FfMediaOutputItemContainer() override;

    ItemType itemType() const override;
    QVariant data(const QString& columnKey, int role) const override;
    bool setData(const QString& columnKey, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QString& columnKey) const override;
    bool modelRemoveItem(FfVideoModelItem* item) override;
    int moveTop(FfVideoModelItem* child) override;
    int moveUp(FfVideoModelItem* child) override;
    int moveDown(FfVideoModelItem* child) override;
    int moveBottom(FfVideoModelItem* child) override;

private:
    bool m_moving = false;
};
