/*
 * Reports that no repair can run, and answers either repair request with false, meaning not
 * repaired.
 */
#include "core/services/repairlauncher.h"

bool RepairLauncher::available() const
{
    return false;
}

bool RepairLauncher::repairDamaged(QWidget*, IIPod*, const DeviceDBStatus_st*)
{
    return false;
}

bool RepairLauncher::findLostFiles(QWidget*, IIPod*)
{
    return false;
}
