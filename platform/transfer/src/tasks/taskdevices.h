#pragma once

class LayerDevice;
class IIPod;

// Which devices are still there, for the task engine. A device that leaves
// waits in leaving() until no task is inside a Use, so an engine holding a
// Use never touches a deleted device or one of its objects.
class TaskDevices
{
public:
    static void arrived(LayerDevice* device);
    // Called before the device is deleted; returns once no Use is open.
    static void leaving(LayerDevice* device);

    // Holds departures off for its lifetime; keep it short, open no other Use
    // inside it and call no callback from it.
    class Use
    {
    public:
        Use();
        ~Use();
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;

        // The device, or null once it has left.
        LayerDevice* device(IIPod* device) const;
        // The device that owns a track, photo or camera object; null when
        // none that is still there does.
        LayerDevice* ownerOf(void* object) const;
    };
};
