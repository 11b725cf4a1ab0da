/*
 * Hands the loading of a DVD chapter row to the base's loadTrackFromInfo, with the title's record
 * adjusted by FfLoadDVDThread, and adds its own row type.
 */
#include "ffdvdchapteritem.h"

FfDVDChapterItem::FfDVDChapterItem(FfVideoModel* model, QObject* parent)
    : FfMediaItem(model, parent)
{
}

FfDVDChapterItem::~FfDVDChapterItem() = default;

bool FfDVDChapterItem::loadFromInfo(const QString& prefix, const QString& source, const QModelIndex& profileIndex,
                                    const AVFileMediaInfo* info, QImage thumbnail, bool thumbnailValid)
{
    return loadTrackFromInfo(prefix, source, profileIndex, info, thumbnail, thumbnailValid);
}

FfVideoModelItem::ItemType FfDVDChapterItem::itemType() const
{
    return Type_DVDChapter;
}
