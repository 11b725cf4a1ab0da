/*
 * Gives a Blu-ray disc row its type and leaves everything else to FfDiscContainer.
 */
#include "ffbditem.h"

FfBDItem::FfBDItem(FfVideoModel* model, QObject* parent)
    : FfDiscContainer(model, parent)
{
}

FfBDItem::~FfBDItem() = default;

FfVideoModelItem::ItemType FfBDItem::itemType() const
{
    return Type_BDItem;
}
