#pragma once

#include <QString>

// What the ringtone output bar's Generate asks of the controller for the
// targets ticked: to the chosen device (with iTunes, with the files kept in
// the PC folder, or the device alone), to iTunes, or into the PC folder.
class RingtoneOutputRule
{
public:
    enum class Call {
        None,     // nothing is made
        Devices,  // DeviceModel::importFromVideoModelToDevices
        ITunes,   // DeviceModel::convertVideoModelToCache(true)
        MyCache   // DeviceModel::convertVideoModelToCache(false)
    };

    struct Targets
    {
        bool toDevice = false;  // "Add to iPhone:" ticked and enabled
        bool deviceChosen = false;
        bool toiTunes = false;
        bool toPC = false;
        QString pcFolder;           // the bar's folder field
        QString destinationFolder;  // Preferences' destination folder
    };

    struct Plan
    {
        Call call = Call::None;
        // Where the ringtones are written.
        QString folder;
        bool toiTunes = false;
        // Only the device keeps them: the files go once transferred.
        bool deviceOnly = false;
    };

    static Plan plan(const Targets& targets);

private:
    RingtoneOutputRule() = delete;
};
