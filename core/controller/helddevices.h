#pragma once

#include <QList>
#include <QPointer>

class AbstractDevice;

// The devices a command acts on, kept across a modal wait: any of them may
// leave while the wait runs, and its object goes with it.
class HeldDevices
{
public:
    HeldDevices() = default;
    explicit HeldDevices(const QList<AbstractDevice*>& devices);

    // Those still connected, in their order.
    QList<AbstractDevice*> devices() const;
    // The device given at that place (null ones not counted); null once it
    // has left or for a place out of range.
    AbstractDevice* at(int index) const;
    // True when one of them has left.
    bool anyLeft() const;
    bool isEmpty() const { return m_devices.isEmpty(); }

private:
    QList<QPointer<AbstractDevice>> m_devices;
};
