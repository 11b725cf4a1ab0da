#pragma once

#include <QString>

class DeviceModel;
class IIPod;

// Whether the product takes an arriving device, and the notices that tell
// the user why a device was refused or what it asks of them.
class DeviceAdmission
{
public:
    explicit DeviceAdmission(DeviceModel& model);

    // 0 accepted; 1 to 4 why the product variant refuses the device, which
    // is then announced by AboutPhotoContactTips().
    int productRefusal(IIPod* iPod);
    // The books product takes only devices that take books.
    bool passesBookCheck(IIPod* iPod) const;
    static bool takesBooks(IIPod* iPod);
    // The photo edition takes iPods only and says so in its texts.
    static bool isPhotoEdition();

    // The notices, over the controller's parent widget.
    void showLoadDatabaseNotice(int code);
    void showBooksRefusal();
    void showEditionRefusal(int code, const QString& kindName);

private:
    DeviceModel& m_model;
};
