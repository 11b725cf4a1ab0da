/*
 * Gives browser rows their sort order: operator< checks the item type, then the "All" flag, and
 * only then compares the stored texts.
 */
#include "tracks/model/mediatrackfilteritem.h"

#include "core/library/trackitemroles.h"

namespace {

constexpr int FilterItemType = QStandardItem::UserType + 3;

}  // namespace

MediaTrackFilterItem::MediaTrackFilterItem()
    : m_allRow(false)
{
}

bool MediaTrackFilterItem::isAllRow() const
{
    return m_allRow;
}

void MediaTrackFilterItem::setAllRow(bool allRow)
{
    m_allRow = allRow;
}

QString MediaTrackFilterItem::value() const
{
    return data(ObjectRole).toString();
}

void MediaTrackFilterItem::setValue(const QString& value)
{
    setData(value, ObjectRole);
}

int MediaTrackFilterItem::type() const
{
    return FilterItemType;
}

bool MediaTrackFilterItem::operator<(const QStandardItem& other) const
{
    if (other.type() != FilterItemType)
        return false;
    const auto& item = static_cast<const MediaTrackFilterItem&>(other);
    // Tested before the values, because an "All" row without a value would otherwise sort last as
    // empty.
    if (m_allRow)
        return true;
    if (item.m_allRow)
        return false;
    const QString mine = value();
    const QString theirs = item.value();
    // Coming first, this makes two empty values equal: neither is less than the other.
    if (mine.isEmpty())
        return false;
    if (theirs.isEmpty())
        return true;
    return QString::localeAwareCompare(mine, theirs) < 0;
}
