#pragma once

#include "core/devices/abstractdevice.h"

// The "No Device" row shown while no device is connected.
class TipDevice : public AbstractDevice
{
    Q_OBJECT

public:
    explicit TipDevice(QObject* parent = nullptr);
    ~TipDevice() override;

    int type() const override;
    QString displayName() const override;
    QList<AbstractPlaylist*> playlists() const override;
};
