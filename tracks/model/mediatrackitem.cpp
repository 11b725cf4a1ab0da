/*
 * Passes a cell's reads and writes on to the table model, addressed by the stored row and column.
 */
#include "tracks/model/mediatrackitem.h"

#include "tracks/model/mediatracktablemodel.h"

MediaTrackItem::MediaTrackItem(MediaTrackTableModel* rows, int row, int column)
    : AbstractTrackItem(rows->trackAt(row))
    , m_rows(rows)
    , m_row(row)
    , m_column(column)
{
}

int MediaTrackItem::type() const
{
    return QStandardItem::UserType + 1;
}

QVariant MediaTrackItem::data(int role) const
{
    return m_rows->index(m_row, m_column).data(role);
}

void MediaTrackItem::setData(const QVariant& value, int role)
{
    m_rows->setData(m_rows->index(m_row, m_column), value, role);
}

void MediaTrackItem::setRow(int row)
{
    // A plain number, not a persistent index: left stale, it would address another row's cell.
    m_row = row;
}
