#pragma once

struct TransferDeviceOps;

// Loads the transferdevice module, which holds all code on libgpod, GLib's
// object and picture libraries and libplist, from the folder of libtransfer
// itself the first time a device is opened, or anything else of it is
// needed: binding them at process start would cost start-up time and memory
// for devices that may never come.
class DeviceModule
{
public:
    // The module's table; null when it could not be loaded or was refused,
    // which is reported once. Safe to call from any thread.
    static const TransferDeviceOps* ops();
    // A picture's size as the device side reads it; false without the module.
    static bool pictureSize(const char* path, int* width, int* height);
};
