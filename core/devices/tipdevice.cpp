/*
 * Answers the device interface with a fixed kind, a translated label and an empty playlist list,
 * keeping no state of its own.
 */
#include "core/devices/tipdevice.h"

#include "core/devices/deviceitemkind.h"

TipDevice::TipDevice(QObject* parent)
    : AbstractDevice(parent)
{
}

TipDevice::~TipDevice() = default;

int TipDevice::type() const
{
    return KindTipDevice;
}

QString TipDevice::displayName() const
{
    return tr("No Device");
}

QList<AbstractPlaylist*> TipDevice::playlists() const
{
    return QList<AbstractPlaylist*>();
}
