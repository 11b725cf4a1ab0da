#pragma once

// Receiver of device events. notify() is called on the layer's own thread and
// the layer waits until it returns.
//   0 a device is arriving          param null
//   1 the device is ready           param IIPod*
//   2 the device is leaving         param IIPod* (valid until notify returns)
//   3 a device was removed          param null
//   4 the arrival failed            param null
class IPodListener {
public:
    virtual ~IPodListener() = default;
    virtual void notify(int event, void* param) = 0;
};
