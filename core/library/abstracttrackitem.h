#pragma once

#include <QStandardItem>

class AbstractTrack;

// A cell of a track row. Every cell of a row holds that row's track, so any
// cell leads back to it; check-box and title edits go through to the track.
class AbstractTrackItem : public QStandardItem
{
public:
    explicit AbstractTrackItem(AbstractTrack* track);

    AbstractTrack* track() const;

    void setData(const QVariant& value, int role = Qt::UserRole + 1) override;

private:
    AbstractTrack* m_track;
};
