#pragma once

#include "transferexport.h"

#include <memory>

class HeapPad;

// Readies the heap of the thread that builds its own objects from a device
// while the layer's thread opens it. Made on that thread when the device is
// ready, before its database is loaded, it grows the thread's heap at once;
// once the open has ended and given its scratch memory back, it maps ahead,
// on a thread of its own, about as much as a library of that database's size
// takes there. While one lives the room at the top of the process's heap
// stays; the last one to go gives the unused heap back.
class TRANSFER_EXPORT ArrivalHeap
{
public:
    // utf8DevicePath: the device's folder, as IIPod::devicePath gives it.
    explicit ArrivalHeap(const char* utf8DevicePath);
    ~ArrivalHeap();
    ArrivalHeap(const ArrivalHeap&) = delete;
    ArrivalHeap& operator=(const ArrivalHeap&) = delete;

private:
    std::unique_ptr<HeapPad> m_pad;
};
