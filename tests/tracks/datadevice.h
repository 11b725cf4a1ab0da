#pragma once

#include "core/devices/abstractdevice.h"

// A device without a library behind it: no lists of its own; it remembers
// check states as every device does.
class DataDevice : public AbstractDevice
{
    Q_OBJECT

public:
    DataDevice();

    int type() const override;
    QList<AbstractPlaylist*> playlists() const override;
};
