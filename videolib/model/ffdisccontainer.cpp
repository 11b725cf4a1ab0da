/*
 * Answers the name column for disc rows and reorders their children by a key. Both public sorts go
 * through sortChildrenBy and differ just in key and direction.
 */
#include "ffdisccontainer.h"

#include <algorithm>

#include "codeclinerecords.h"

FfDiscContainer::FfDiscContainer(FfVideoModel* model, QObject* parent)
    : FfVideoModelItemContainer(model, parent)
{
}

FfDiscContainer::~FfDiscContainer() = default;

template <class Key> void FfDiscContainer::sortChildrenBy(Key key, bool descending)
{
    // The rows are copied out first, so the sort never works on the container while its indexes
    // change.
    QList<FfVideoModelItem*> children;
    for (int i = 0; i < itemCount(); ++i)
        children.append(item(i));
    std::stable_sort(children.begin(), children.end(), [&](FfVideoModelItem* a, FfVideoModelItem* b) {
        // Descending swaps the operands instead of reversing the result, so children with equal
        // keys keep their order either way.
        return descending ? key(b) < key(a) : key(a) < key(b);
    });
    for (int i = 0; i < children.size(); ++i)
        setItemIndex(children.at(i), i);
}

void FfDiscContainer::sortChildrenByDuration()
{
    sortChildrenBy(
        [](FfVideoModelItem* child) {
            const CIInput* in = child->input();
            // A child without an input counts as zero seconds and lands at the end.
            return in ? in->mediaInfo.duration : 0.0;
        },
        true);
}

void FfDiscContainer::sortChildrenBySourceNumber()
{
    sortChildrenBy(
        [](FfVideoModelItem* child) {
            const CIInput* in = child->input();
            if (!in)
                return 0;
            const QString source = QString::fromUtf8(in->sourceName);
            // "ubd:/mnt/disc/800" gives 800. A tail that is no plain number, such as "3:2", gives
            // 0 and sorts to the front.
            return source.mid(source.lastIndexOf(QLatin1Char('/')) + 1).toInt();
        },
        false);
}

QVariant FfDiscContainer::data(const QString& columnKey, int role) const
{
    if (columnKey != QLatin1String(ffvideo_column_name))
        return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return name();
    if (role == Qt::DecorationRole)
        return decorationThumbnail();
    if (role == Qt::CheckStateRole)
        return int(checkState());
    return {};
}

bool FfDiscContainer::setData(const QString& columnKey, const QVariant& value, int role)
{
    return setNameCheckState(columnKey, value, role);
}

Qt::ItemFlags FfDiscContainer::flags(const QString& columnKey) const
{
    return tristateNameFlags(columnKey);
}
