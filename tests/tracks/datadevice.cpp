/*
 * A minimal device for tests: fixed type, no playlists.
 */
#include "datadevice.h"

DataDevice::DataDevice() = default;

int DataDevice::type() const
{
    return 28;
}

QList<AbstractPlaylist*> DataDevice::playlists() const
{
    return {};
}
