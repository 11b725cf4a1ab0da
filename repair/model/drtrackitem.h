#pragma once

#include <QStandardItem>

class DRTrack;

// A cell of a found-file row; every cell of the row points at the row's track.
class DRTrackItem : public QStandardItem
{
public:
    explicit DRTrackItem(DRTrack* track);
    ~DRTrackItem() override;

    DRTrack* track() const { return m_track; }
    void setData(const QVariant& value, int role = Qt::UserRole + 1) override;

private:
    DRTrack* m_track;
};
