#pragma once

#include <QtGlobal>

class CurrentSelection;
class DeviceModel;

// The view commands of the menus: each goes to the page that shows the
// current node and, for device lists and the device node, to the device side;
// and the check commands of the current list.
class ViewCommands
{
public:
    ViewCommands(DeviceModel& model, const CurrentSelection& selection);

    void forward(qint32 code);
    void runTrackCommand(qint32 code);
    // Checks or unchecks all rows of the current list, or its selected rows;
    // nothing without a current list.
    void setChecks(bool checked, bool selectedOnly);

private:
    DeviceModel& m_model;
    const CurrentSelection& m_selection;
};
