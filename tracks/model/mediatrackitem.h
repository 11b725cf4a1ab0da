#pragma once

#include "core/library/abstracttrackitem.h"

class MediaTrackTableModel;

// A cell of the media track list as an item. It holds no data of its own:
// reads and writes go to the list's rows, so it answers like the cell.
class MediaTrackItem : public AbstractTrackItem
{
public:
    MediaTrackItem(MediaTrackTableModel* rows, int row, int column);

    int type() const override;
    QVariant data(int role = Qt::UserRole + 1) const override;
    void setData(const QVariant& value, int role = Qt::UserRole + 1) override;
    // Follows its row when rows above it are removed.
    void setRow(int row);

private:
    MediaTrackTableModel* m_rows;
    int m_row;
    int m_column;
};
