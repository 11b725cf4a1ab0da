/*
 * Answers a list's name, count and members from what the device has set on it, taking the
 * context's mutex for the stored name and members. The three member getters share chainOf(), which
 * builds a chain just for the kind the list was constructed with.
 */
#include "deviceplaylist.h"

#include <QMutexLocker>

#include "devicecontext.h"
#include "phonedata.h"
#include "widetext.h"

DevicePlaylist::DevicePlaylist(DeviceContext* context, int type, qint64 id, Members members)
    : m_context(context)
    , m_type(type)
    , m_id(id)
    , m_kind(members)
{
}

bool DevicePlaylist::name(wchar_t* buffer, int capacity)
{
    QMutexLocker l(m_context->mutex());
    return fillWide(buffer, capacity, m_name);
}

int DevicePlaylist::itemCount()
{
    // A provider's count is taken before the mutex, and a negative one reads as zero.
    if (m_phoneData)
        return std::max(0, m_phoneData->itemCount());
    QMutexLocker l(m_context->mutex());
    return int(m_members.size());
}

objlist_st* DevicePlaylist::chainOf(Members kind)
{
    QMutexLocker l(m_context->mutex());
    // A media list asked for photos clears its chain and answers null.
    if (kind != m_kind) {
        m_chain.clear();
        return nullptr;
    }
    return m_chain.build(m_members);
}

objlist_st* DevicePlaylist::mediaItems()
{
    return chainOf(MediaMembers);
}
objlist_st* DevicePlaylist::photos()
{
    return chainOf(PhotoMembers);
}
objlist_st* DevicePlaylist::cameraItems()
{
    return chainOf(CameraMembers);
}
