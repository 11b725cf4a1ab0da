#pragma once

class AbstractDevice;
class AppleDevice;
class QAction;
class QMenu;
class QObject;

// The menus that name connected devices: one entry per device, carrying the
// device as a number, so an entry outlives a device that leaves while the
// menu is open without pointing at freed memory.
class DeviceMenu
{
public:
    // Clears the menu and lists every connected device except `skipped`;
    // each entry's triggered() reaches the receiver's slot (SLOT() form, so
    // the slot can read its sender) when one is given.
    static void fill(QMenu* menu, AbstractDevice* skipped, QObject* receiver = nullptr, const char* slot = nullptr);
    // The connected device the entry names, or null when it has left.
    static AppleDevice* deviceOf(const QAction* action);

private:
    DeviceMenu() = delete;
};
