/*
 * A placeholder device that reports the fixed type 27, a translated "No Device" name and no
 * playlists.
 */
#include "core/tipdevice.h"

TipDevice::TipDevice(QObject* parent)
    : AbstractDevice(parent)
{
}

TipDevice::~TipDevice() = default;

int TipDevice::type() const
{
    return 27;
}

QString TipDevice::displayName() const
{
    return tr("No Device");
}

QList<AbstractPlaylist*> TipDevice::playlists() const
{
    return QList<AbstractPlaylist*>();
}
