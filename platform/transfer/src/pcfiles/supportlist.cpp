#include "supportlist.h"

#include "device/devicemodule.h"
#include "device/deviceops.h"

bool evaluateSupportList(const char* data, int length, const char* generation, const char* osVersion,
                         int permissions[2])
{
    // The list is a property list, read by the device module's libplist.
    const TransferDeviceOps* ops = DeviceModule::ops();
    return ops && ops->evaluateSupportList(data, length, generation, osVersion, permissions);
}
