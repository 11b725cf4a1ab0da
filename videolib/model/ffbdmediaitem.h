#pragma once

#include "ffmediaitem.h"

// One playlist or stream file of a Blu-ray disc.
class CLIPWRIGHT_EXPORT FfBDMediaItem : public FfMediaItem
{
    Q_OBJECT
public:
    FfBDMediaItem(FfVideoModel* model, QObject* parent);
    ~FfBDMediaItem() override;

    // The output is named after the input, behind the disc's prefix and "_".
    bool loadFromInfo(const QString& prefix, const QString& source, const QModelIndex& profileIndex,
                      const AVFileMediaInfo* info, QImage thumbnail, bool thumbnailValid);

    ItemType itemType() const override;
};
