/*
 * Both entry points build the dialog container on the stack, choose where the wizard starts before
 * exec() blocks, and return true only when the dialog ends as Accepted.
 */
#include "repair/dialogrepairlauncher.h"

#include <QDialog>

#include "zucontainers.h"

#include "repair/devicerepair.h"

bool DialogRepairLauncher::repairDamaged(QWidget* parent, IIPod* device, const DeviceDBStatus_st* status)
{
    ZuDialogContainer<DeviceRepair> frame(parent, true);
    frame.contentWidget()->showCheckResult(device, status);
    return frame.exec() == QDialog::Accepted;
}

bool DialogRepairLauncher::findLostFiles(QWidget* parent, IIPod* device)
{
    ZuDialogContainer<DeviceRepair> frame(parent, true);
    frame.contentWidget()->startScanDirectly(device);
    return frame.exec() == QDialog::Accepted;
}
