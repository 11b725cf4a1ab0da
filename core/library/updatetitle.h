#pragma once

#include <QString>

#include "core/library/ithreadrunnabl.h"

class IIPod;
class IPodMediaItem;

// Writes a new title of one device track into the device's database.
class UpdateTitle : public IThreadRunnabl
{
public:
    UpdateTitle(const QString& title, IPodMediaItem* mediaItem, IIPod* device);

    // True only when the device took the title and wrote its database; a
    // refused write puts the old title back on the item, so a later re-read
    // does not show a title the device never stored.
    bool run() override;

    QString title;
    IPodMediaItem* mediaItem;
    IIPod* device;
};
