/*
 * Gives a DVD row its type and leaves everything else to FfDiscContainer.
 */
#include "ffdvditem.h"

FfDVDItem::FfDVDItem(FfVideoModel* model, QObject* parent)
    : FfDiscContainer(model, parent)
{
}

FfDVDItem::~FfDVDItem() = default;

FfVideoModelItem::ItemType FfDVDItem::itemType() const
{
    return Type_DVDItem;
}
