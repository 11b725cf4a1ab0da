/*
 * Narrows a disc row to a plain heading that shows its text and takes no input.
 */
#include "ffdvdchapteritemcontainer.h"

FfDVDChapterItemContainer::FfDVDChapterItemContainer(FfVideoModel* model, QObject* parent)
    : FfDiscContainer(model, parent)
{
    setName(tr("Chapters"));
}

FfDVDChapterItemContainer::~FfDVDChapterItemContainer() = default;

FfVideoModelItem::ItemType FfDVDChapterItemContainer::itemType() const
{
    return Type_DVDChapterItemContainer;
}

QVariant FfDVDChapterItemContainer::data(const QString& columnKey, int role) const
{
    // Unlike the base, it answers no tooltip, picture or check state.
    if (columnKey == QLatin1String(ffvideo_column_name) && role == Qt::DisplayRole)
        return name();
    return {};
}

Qt::ItemFlags FfDVDChapterItemContainer::flags(const QString&) const
{
    // Without flags the row is neither enabled nor selectable.
    return Qt::NoItemFlags;
}
