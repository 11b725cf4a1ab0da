#pragma once

#include "core/services/installedservice.h"
#include "records.h"

class IIPod;
class QWidget;

// Opens the "Repair Device" wizard. The views provide and install it, so the
// controller and the shell start a repair without including the wizard. This
// base repairs nothing; it is what instance() gives while none is installed.
class RepairLauncher : public InstalledService<RepairLauncher>
{
public:
    virtual ~RepairLauncher() = default;

    // False for this base: the program then says that it cannot repair.
    virtual bool available() const;

    // From the check result of a damaged database; true when the device was repaired.
    virtual bool repairDamaged(QWidget* parent, IIPod* device, const DeviceDBStatus_st* status);
    // Straight to the scan for lost files; true when the device was repaired.
    virtual bool findLostFiles(QWidget* parent, IIPod* device);
};
