/*
 * Hands the loading of a Blu-ray row to the base's loadTrackFromInfo and adds its own row type.
 */
#include "ffbdmediaitem.h"

FfBDMediaItem::FfBDMediaItem(FfVideoModel* model, QObject* parent)
    : FfMediaItem(model, parent)
{
}

FfBDMediaItem::~FfBDMediaItem() = default;

bool FfBDMediaItem::loadFromInfo(const QString& prefix, const QString& source, const QModelIndex& profileIndex,
                                 const AVFileMediaInfo* info, QImage thumbnail, bool thumbnailValid)
{
    // A false result makes FfLoadBDThread delete the item instead of adding it.
    return loadTrackFromInfo(prefix, source, profileIndex, info, thumbnail, thumbnailValid);
}

FfVideoModelItem::ItemType FfBDMediaItem::itemType() const
{
    return Type_BDMediaItem;
}
