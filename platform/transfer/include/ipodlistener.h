#pragma once

// The events of IPodListener::notify and what their param is.
enum DeviceEvent : int {
    DeviceArriving = 0,      // param null
    DeviceReady = 1,         // param IIPod*
    DeviceLeaving = 2,       // param IIPod* (valid until notify returns)
    DeviceRemoved = 3,       // param null
    DeviceArrivalFailed = 4  // param null
};

// Receiver of device events. notify() is called on the layer's own thread and
// the layer waits until it returns.
class IPodListener
{
public:
    virtual ~IPodListener() = default;
    virtual void notify(int event, void* param) = 0;
};
