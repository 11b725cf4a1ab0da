#pragma once

class IIPod;

// A device's capacity and what fills it, in kilobytes.
struct CapacitySizes
{
    double total = 0;
    double audio = 0;
    double video = 0;
    double photos = 0;
    double books = 0;
    // What the media and the free space leave of the total; negative when
    // the device's figures add up to more than its capacity.
    double other = 0;
    double free = 0;

    // The device's own figures; all 0 for a null device.
    static CapacitySizes read(IIPod* device);
    double computedOther() const;
};

// The shares of the total, in the bar's order. All 0 when the total is not
// positive, so no share is ever divided by zero.
struct CapacityDistribution
{
    double audio = 0;
    double other = 0;
    double video = 0;
    double photos = 0;
    double books = 0;
    double free = 0;

    static CapacityDistribution of(const CapacitySizes& sizes);
};
