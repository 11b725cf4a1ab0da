/*
 * Notes a list's device, kind, id and name, and later walks the device's current lists for the
 * first one with the same kind and id.
 */
#include "core/controller/heldlist.h"

#include "core/devices/abstractdevice.h"
#include "core/library/abstractplaylist.h"

HeldList::HeldList(AbstractPlaylist* playlist)
{
    if (!playlist)
        return;
    m_device = playlist->device();
    m_held = true;
    m_kind = playlist->type();
    m_id = playlist->id();
    m_name = playlist->name();
}

AbstractPlaylist* HeldList::playlist() const
{
    if (!m_held || !m_device)
        return nullptr;
    const QList<AbstractPlaylist*> lists = m_device->playlists();
    for (AbstractPlaylist* list : lists) {
        if (list && list->type() == m_kind && list->id() == m_id)
            return list;
    }
    return nullptr;
}

AbstractDevice* HeldList::device() const
{
    return m_device;
}

// The name is not compared, so a list noted before and after a rename still counts as the same
// one.
bool HeldList::operator==(const HeldList& other) const
{
    return m_held == other.m_held && m_device == other.m_device && m_kind == other.m_kind && m_id == other.m_id;
}
