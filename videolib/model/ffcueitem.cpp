/*
 * Gives a CUE sheet row its type and leaves everything else to FfDiscContainer.
 */
#include "ffcueitem.h"

FfCUEItem::FfCUEItem(FfVideoModel* model, QObject* parent)
    : FfDiscContainer(model, parent)
{
}

FfCUEItem::~FfCUEItem() = default;

FfVideoModelItem::ItemType FfCUEItem::itemType() const
{
    return Type_CUEItem;
}
