#pragma once

#include "ffmediaitem.h"

// One chapter of a DVD title.
class CLIPWRIGHT_EXPORT FfDVDChapterItem : public FfMediaItem
{
    Q_OBJECT
public:
    FfDVDChapterItem(FfVideoModel* model, QObject* parent);
    ~FfDVDChapterItem() override;

    // The output is named after the input, behind the disc's prefix and "_".
    bool loadFromInfo(const QString& prefix, const QString& source, const QModelIndex& profileIndex,
                      const AVFileMediaInfo* info, QImage thumbnail, bool thumbnailValid);

    ItemType itemType() const override;
};
