#include "core/controller/ringtonelength.h"

#include "ffvideomodel.h"
#include "ffvideomodelitem.h"
#include "ffvideomodelitemcontainer.h"

namespace {

// What the conversion job list takes as a job, walked the same way: a title
// checked as a whole stands for its chapters, a partly checked one does not.
void collectTooLong(FfVideoModelItem* parent, QStringList& names)
{
    for (int row = 0; row < parent->itemCount(); ++row) {
        FfVideoModelItem* item = parent->item(row);
        const FfVideoModelItem::ItemType type = item->itemType();
        const bool partlyCheckedTitle =
            type == FfVideoModelItem::Type_DVDTitle && item->checkState() == Qt::PartiallyChecked;
        const bool job = item->outputCount(true) != 0 && item->checkState() != Qt::Unchecked && !partlyCheckedTitle;
        if (job && !RingtoneLength::fits(item->calcConvertTime()))
            names.append(
                item->data(QString::fromLatin1(FfVideoModelItem::ffvideo_column_name), Qt::DisplayRole).toString());
        const bool whole =
            job && (type == FfVideoModelItem::Type_DVDTitle || type == FfVideoModelItem::Type_DVDChapter);
        const bool uncheckedTitle = type == FfVideoModelItem::Type_DVDTitle && item->checkState() == Qt::Unchecked;
        if (!whole && !uncheckedTitle)
            collectTooLong(item, names);
    }
}

}  // namespace

bool RingtoneLength::fits(double seconds)
{
    // A source of 40.0004 s is a 40 s ringtone to the phone.
    return seconds < maxSeconds + 0.001;
}

QStringList RingtoneLength::tooLong(FfVideoModel* list)
{
    QStringList names;
    if (list)
        collectTooLong(list->virtualRootItem(), names);
    return names;
}
