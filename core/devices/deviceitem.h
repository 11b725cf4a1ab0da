#pragma once

#include <QStandardItem>

class AbstractDevice;
class AbstractDeviceItemData;
class AbstractPlaylist;

// A row of the device tree: a device, one of its lists, or a group row of a device.
class DeviceItem : public QStandardItem
{
public:
    enum Role {
        KindRole = 37,
        NameRole = 38
    };

    explicit DeviceItem(AbstractDeviceItemData* object);
    // A group row of parentDevice.
    DeviceItem(AbstractDevice* parentDevice, int kind);
    ~DeviceItem() override;

    void updateIcon();
    void updateText();
    void updateEditable();

    // The object as a device, or the group's device.
    AbstractDevice* device() const;
    AbstractPlaylist* playlist() const;
    AbstractDeviceItemData* object() const;

    QVariant data(int role = Qt::UserRole + 1) const override;
    void setData(const QVariant& value, int role = Qt::UserRole + 1) override;

    // The object is being destroyed; the row shows nothing of it any more.
    void forgetObject(AbstractDeviceItemData* object);

private:
    AbstractDevice* m_parentDevice;
    AbstractDeviceItemData* m_object;
};

int deviceItemKind(QStandardItem* item);
// Whether the user's Show Contents choice hides the row.
bool isDeviceItemHidden(QStandardItem* item);
