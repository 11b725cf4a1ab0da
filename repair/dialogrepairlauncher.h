#pragma once

#include "core/services/repairlauncher.h"

// Runs the "Repair Device" wizard modally in its framework frame.
class DialogRepairLauncher : public RepairLauncher
{
public:
    bool available() const override { return true; }
    bool repairDamaged(QWidget* parent, IIPod* device, const DeviceDBStatus_st* status) override;
    bool findLostFiles(QWidget* parent, IIPod* device) override;
};
