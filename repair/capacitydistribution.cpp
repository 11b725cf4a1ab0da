/*
 * Reads a device's capacity figures and turns them into fractions of its total.
 * CapacitySizes::read gathers the figures, and CapacityDistribution::of divides them.
 */
#include "repair/capacitydistribution.h"

#include <cmath>

#include "iipod.h"

CapacitySizes CapacitySizes::read(IIPod* device)
{
    CapacitySizes sizes;
    if (!device)
        return sizes;
    sizes.total = device->totalCapacity();
    device->mediaSizes(&sizes.audio, &sizes.video, &sizes.books);
    sizes.photos = device->photoSize();
    sizes.free = device->freeSpace();
    // Must come last, as it subtracts the figures read above: a total of 100 with 60 of media and
    // 30 free leaves 10.
    sizes.other = sizes.computedOther();
    return sizes;
}

double CapacitySizes::computedOther() const
{
    return total - (audio + video + photos + books + free);
}

CapacityDistribution CapacityDistribution::of(const CapacitySizes& sizes)
{
    CapacityDistribution shares;
    // Also refuses NaN and infinity, which no share can be a fraction of.
    if (!(sizes.total > 0) || !std::isfinite(sizes.total))
        return shares;
    // A negative other stays negative here; nothing is clamped to the range 0 to 1.
    shares.audio = sizes.audio / sizes.total;
    shares.other = sizes.other / sizes.total;
    shares.video = sizes.video / sizes.total;
    shares.photos = sizes.photos / sizes.total;
    shares.books = sizes.books / sizes.total;
    shares.free = sizes.free / sizes.total;
    return shares;
}
