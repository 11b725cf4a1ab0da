/*
 * Loads a CUE track and shows its title, not its source, as the row's text.
 */
#include "ffcuemediaitem.h"

#include "ffmediainputitem.h"

FfCUEMediaItem::FfCUEMediaItem(FfVideoModel* model, QObject* parent)
    : FfMediaItem(model, parent)
{
}

FfCUEMediaItem::~FfCUEMediaItem() = default;

bool FfCUEMediaItem::loadFromInfo(const QString& title, const QString& source, const QModelIndex& profileIndex,
                                  const AVFileMediaInfo* info, QImage thumbnail, bool thumbnailValid)
{
    // Set before the load, so the title stays even when the load fails.
    setName(title);
    if (!inputItem()->loadFromInfo(source, info, thumbnail, thumbnailValid))
        return false;
    // Needs the loaded input, since an empty title falls back to the input's name.
    setupFirstOutput(profileIndex, title.isEmpty() ? inputItem()->name() : title);
    return true;
}

FfVideoModelItem::ItemType FfCUEMediaItem::itemType() const
{
    return Type_CUEMediaItem;
}

QVariant FfCUEMediaItem::data(const QString& columnKey, int role) const
{
    // Other roles and columns go to the base.
    if (columnKey == QLatin1String(ffvideo_column_name) && (role == Qt::DisplayRole || role == Qt::ToolTipRole))
        return name();
    return FfMediaItem::data(columnKey, role);
}
