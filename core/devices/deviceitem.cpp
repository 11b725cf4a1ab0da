/*
 * Ties tree rows to the objects they show. A row either stands for an object, whose name, text and
 * icon it reads, or for a group of a device, known only by its kind. Object and row point at each
 * other, so whichever goes first has to clear the other's pointer: the row does so in its
 * destructor, the object through forgetObject(). The kind stored under KindRole selects a group's
 * title and the preference that can hide a row.
 */
#include "core/devices/deviceitem.h"

#include "core/devices/abstractdevice.h"
#include "core/devices/deviceitemkind.h"
#include "core/library/abstractplaylist.h"
#include "core/settings/preferencevalues.h"

DeviceItem::DeviceItem(AbstractDeviceItemData* object)
    : m_parentDevice(nullptr)
    , m_object(object)
{
    if (m_object)
        m_object->setTreeItem(this);
    updateIcon();
    QStandardItem::setData(m_object ? m_object->type() : KindNone, KindRole);
    if (m_object)
        setData(m_object->name(), NameRole);
    updateText();
    updateEditable();
}

DeviceItem::DeviceItem(AbstractDevice* parentDevice, int kind)
    : m_parentDevice(parentDevice)
    , m_object(nullptr)
{
    // The kind goes in first because updateText() reads it back to choose the group's title.
    QStandardItem::setData(kind, KindRole);
    updateText();
    updateEditable();
}

DeviceItem::~DeviceItem()
{
    // The link is cleared only while it still points here, so a newer row of the same object keeps
    // its own.
    if (m_object && m_object->treeItem() == this)
        m_object->setTreeItem(nullptr);
}

void DeviceItem::updateIcon()
{
    if (m_object && !m_object->iconName().isEmpty())
        setIcon(m_object->icon());
}

void DeviceItem::updateText()
{
    QString text;
    if (!m_object) {
        if (!m_parentDevice)
            return;
        text = headerTitle(deviceItemKind(this));
    } else if (m_object->type() != KindAppleDevice) {
        // A connected device's row shows a widget instead of text.
        text = m_object->displayName();
    }
    QStandardItem::setData(text, Qt::DisplayRole);
}

void DeviceItem::updateEditable()
{
    Qt::ItemFlags f = flags();
    if (m_object && m_object->isEditable())
        f |= Qt::ItemIsEditable;
    else
        f &= ~Qt::ItemIsEditable;
    setFlags(f);
}

AbstractDevice* DeviceItem::device() const
{
    // A row that shows a list gives null here, not the list's device.
    if (m_object)
        return qobject_cast<AbstractDevice*>(m_object);
    return m_parentDevice;
}

AbstractPlaylist* DeviceItem::playlist() const
{
    return qobject_cast<AbstractPlaylist*>(m_object);
}

AbstractDeviceItemData* DeviceItem::object() const
{
    return m_object;
}

QVariant DeviceItem::data(int role) const
{
    if (role == NameRole && m_object)
        return m_object->name();
    return QStandardItem::data(role);
}

void DeviceItem::setData(const QVariant& value, int role)
{
    // A name goes to the object and is not stored in the row; views are told only when setName()
    // accepts it.
    if (role == NameRole && m_object) {
        const QString text = value.toString();
        // An empty edit changes nothing.
        if (!text.isEmpty() && m_object->setName(text))
            emitDataChanged();
        return;
    }
    QStandardItem::setData(value, role);
}

void DeviceItem::forgetObject(AbstractDeviceItemData* object)
{
    if (m_object != object)
        return;
    m_object = nullptr;
}

int deviceItemKind(QStandardItem* item)
{
    return item ? item->data(DeviceItem::KindRole).toInt() : KindNone;
}

bool isDeviceItemHidden(QStandardItem* item)
{
    const int kind = deviceItemKind(item);
    // Stays -1 for a kind that no preference covers, and such a row is shown.
    int byte = -1;
    if (kind == KindContacts) {
        // Of a phone's two contacts lists the second is the one shown; a
        // device whose contacts are only in the first shows that one in its
        // place, under the same Contacts switch.
        auto* row = dynamic_cast<DeviceItem*>(item);
        AbstractPlaylist* list = row ? row->playlist() : nullptr;
        AbstractDevice* device = list ? list->device() : nullptr;
        // A contacts row without a list or a device counts as hidden too.
        if (!device || device->hasPlaylistOfType(KindContacts2))
            return true;
        byte = 20;
    } else if (kind >= KindCategoriesGroup && kind <= KindCustomPlaylist)
        byte = kind - 1;
    else if (kind == KindPhotosGroup || kind == KindCameraRoll2)
        byte = 12;
    else if (kind >= KindCameraRoll && kind <= KindSMS)
        byte = kind - 1;
    else if (kind == KindContacts2)
        byte = 20;
    else if (kind == KindCallList)
        byte = 21;
    if (byte < 0)
        return false;
    return currentPreferences.inputContent[byte] == 0;
}
