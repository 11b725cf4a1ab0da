#pragma once

class CurrentSelection;
class DeviceModel;

// Tests of the current node and list that enable menu entries and tool
// buttons; none of them changes anything.
class CurrentListState
{
public:
    CurrentListState(const DeviceModel& model, const CurrentSelection& selection);

    // The rows selected in the current list's view; 0 without a list model.
    int selectedTrackCount() const;
    bool isPhotoLoading() const;
    // The current device has an SMS, contacts or call list.
    bool currentDeviceHasPhoneData() const;
    bool isCurrentPlaylistSmart() const;
    bool isMusicMovieRingtoneOrBookKind() const;
    bool hasRowsInCurrentList() const;
    // Whether the tag editor may open on the selection of the current list.
    bool canEditSelectedTrackInfo() const;

private:
    bool firstSelectedHasEditableTags() const;

    const DeviceModel& m_model;
    const CurrentSelection& m_selection;
};
