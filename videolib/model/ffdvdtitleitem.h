#pragma once

#include "ffmediaitem.h"

class FfDVDChapterItemContainer;

// A title of a DVD: a convertible row that may also hold its chapters, shown
// after its "Outputs" row.
class CLIPWRIGHT_EXPORT FfDVDTitleItem : public FfMediaItem
{
    Q_OBJECT
public:
    FfDVDTitleItem(FfVideoModel* model, QObject* parent);
    ~FfDVDTitleItem() override;

    bool loadFromInfo(const QString& prefix, const QString& source, const QModelIndex& profileIndex,
                      const AVFileMediaInfo* info, QImage thumbnail, bool thumbnailValid);
    // Made on the first call.
    FfDVDChapterItemContainer* chapterContainer();
    bool hasChapterContainer() const { return m_chapters != nullptr; }

    ItemType itemType() const override;
    int itemCount() const override;
    FfVideoModelItem* item(int row) const override;
    int itemIndex(const FfVideoModelItem* child) const override;
    void onItemCheckStateChanged(FfVideoModelItem* child, Qt::CheckState state) override;
    void setCheckState(Qt::CheckState state) override;
    bool checkOutputFileNameUsablity(FfVideoModelItem* asker, const QString& fileName) const override;

private:
    FfDVDChapterItemContainer* m_chapters = nullptr;
};
