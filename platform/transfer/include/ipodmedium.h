#pragma once

class IIPod;
class IPodListener;

// The device layer: finds devices (mounted volumes holding iPod_Control, and
// the folders listed in TRANSFER_DEVICE_PATHS) and reports them to its
// listeners from its own thread.
class IPodMedium
{
public:
    virtual ~IPodMedium() = default;

    // The layer reads *flag later: when false, playlists() leaves out the
    // category lists (music, movies, ...) and keeps the user's own lists,
    // albums and camera lists.
    virtual void setCategoriesFlag(bool* flag) = 0;
    // Device discovery starts with the first listener; devices already present
    // arrive then.
    virtual void addListener(IPodListener* listener) = 0;
    // The layer's thread runs its event loop.
    virtual bool readyCheck1() = 0;
    // The device sources are watched (mount table and TRANSFER_DEVICE_PATHS).
    virtual bool readyCheck2() = 0;
    // The caller did not take the device of DeviceReady: its databases are
    // closed; the object stays until the device leaves (DeviceLeaving still names it).
    virtual void releaseIPod(IIPod* iPod) = 0;
};
