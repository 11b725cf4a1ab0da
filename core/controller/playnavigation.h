#pragma once

class CurrentSelection;
class DeviceModel;
class FfVideoModelItem;
class TrackSelectMsgData;

// The preview player's next and previous buttons, and whether the kept play
// request can be played where the user is.
class PlayNavigation
{
public:
    PlayNavigation(const DeviceModel& model, const CurrentSelection& selection);

    // Moves the current list's play request one row on (or back); the list
    // then delivers the request of that row. Null: nothing.
    void step(TrackSelectMsgData* request, bool forward) const;
    bool canPlayCurrent() const;

private:
    bool isHeldVideoItem(FfVideoModelItem* item) const;

    const DeviceModel& m_model;
    const CurrentSelection& m_selection;
};
