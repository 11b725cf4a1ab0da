// Joining rows of the video list into one output file.

#include "ffvideomodel.h"

#include "presetrymodel.h"

#include "ffmergeditem.h"
#include "ffvideomodelitem.h"
#include "ffvideomodelitemcontainer.h"

namespace {

// A row that brings a source to a merge: not a disc or a CUE sheet as a
// whole, nor a chapter list, and not a row without a source record (outputs).
bool isJoinable(FfVideoModelItem* item)
{
    switch (item->itemType()) {
    case FfVideoModelItem::Type_DVDItem:
    case FfVideoModelItem::Type_BDItem:
    case FfVideoModelItem::Type_CUEItem:
    case FfVideoModelItem::Type_DVDChapterItemContainer:
        return false;
    case FfVideoModelItem::Type_MergedItem:
        return true;
    default:
        return item->input() != nullptr;
    }
}

}  // namespace

bool FfVideoModel::isMergeCanPerformed(const QList<QModelIndex>& indexes)
{
    int joinable = 0;
    for (const QModelIndex& index : indexes) {
        FfVideoModelItem* item = itemByModelIndex(index);
        if (item && isJoinable(item) && ++joinable >= 2)
            return true;
    }
    return false;
}

bool FfVideoModel::appendMergedItem(const QList<QModelIndex>& indexes)
{
    QList<FfVideoModelItem*> items;
    if (!filterVirtualNode(indexes, items))
        return false;
    auto* merged = new FfMergedItem(this, this);
    merged->setName(buildUsableMergeItemName());
    merged->setThumbnail(imgThumbMergeImage());
    merged->setDecorationThumbnail(imgThumbMergeImageSmall());
    if (!merged->mergeItems(items, m_profileModel ? m_profileModel->defaultIndex() : QModelIndex())) {
        delete merged;
        return false;
    }
    return m_root->modelInsertItems({merged}, -1);
}

QString FfVideoModel::buildUsableMergeItemName() const
{
    QStringList taken;
    for (int row = 0; row < m_root->itemCount(); ++row) {
        const FfVideoModelItem* item = m_root->item(row);
        if (item->itemType() == FfVideoModelItem::Type_MergedItem)
            taken.append(item->name());
    }
    QString name = tr("Merge");
    for (int i = 1; taken.contains(name); ++i)
        name = tr("Merge-%1").arg(i);
    return name;
}
