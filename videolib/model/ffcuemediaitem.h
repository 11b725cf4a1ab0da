#pragma once

#include "ffmediaitem.h"

// One track of a CUE sheet: its title is its own name in the list.
class CLIPWRIGHT_EXPORT FfCUEMediaItem : public FfMediaItem
{
    Q_OBJECT
public:
    FfCUEMediaItem(FfVideoModel* model, QObject* parent);
    ~FfCUEMediaItem() override;

    // The output is named after the title, or the input when it has none.
    bool loadFromInfo(const QString& title, const QString& source, const QModelIndex& profileIndex,
                      const AVFileMediaInfo* info, QImage thumbnail, bool thumbnailValid);

    ItemType itemType() const override;
    QVariant data(const QString& columnKey, int role) const override;
};
