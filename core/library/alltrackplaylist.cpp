/*
 * Turns the media items of a connected device into tracks and counts the same items for the
 * caption. Both walk the device's linked list and skip nodes without an object. The caption counts
 * on each call and does not depend on loaded tracks. Without a device or iPod the count is 0 and
 * nothing is loaded.
 */
#include "core/library/alltrackplaylist.h"

#include "core/devices/appledevice.h"
#include "core/devices/deviceitemkind.h"
#include "core/library/mediatrackmeta.h"
#include "core/services/sharedhelpers.h"
#include "iipod.h"
#include "records.h"
#include "tasklist.h"

AllTrackPlaylist::AllTrackPlaylist(AppleDevice* device, AbstractTrackModel* trackModel)
    : AbstractPlaylist(device, trackModel)
    , m_appleDevice(device)
{
}

AllTrackPlaylist::~AllTrackPlaylist() = default;

int AllTrackPlaylist::type() const
{
    return KindAllMedia;
}

qint64 AllTrackPlaylist::id() const
{
    return 0;
}

QString AllTrackPlaylist::displayName() const
{
    int count = 0;
    IIPod* iPod = m_appleDevice ? m_appleDevice->iPod() : nullptr;
    if (iPod) {
        for (objlist_st* node = iPod->mediaItems(); node; node = node->next) {
            if (node->object)
                ++count;
        }
    }
    return tr("All") + QStringLiteral(" (%1)").arg(count);
}

bool AllTrackPlaylist::addTracksToPlaylists(const QList<AbstractTrack*>& tracks,
                                            const QList<AbstractPlaylist*>& targets)
{
    return addTracksOnDevice(m_appleDevice ? m_appleDevice->iPod() : nullptr, tracks, targets);
}

void AllTrackPlaylist::loadTracks()
{
    IIPod* iPod = m_appleDevice ? m_appleDevice->iPod() : nullptr;
    if (!iPod)
        return;
    QVector<IPodMediaItem::ListTexts> texts;
    objlist_st* node = iPod->mediaItemsWithTexts(500, &texts);
    m_tracks.reserve(m_tracks.size() + texts.size());
    // The counter moves on for nodes without an object too, which keeps texts[at] in step with the
    // node. Nodes beyond the end of texts get a track built from the item alone.
    for (qsizetype at = 0; node; node = node->next, ++at) {
        if (!node->object)
            continue;
        auto* item = static_cast<IPodMediaItem*>(node->object);
        m_tracks.append(at < texts.size() ? new MediaTrackMeta(this, item, std::move(texts[at]))
                                          : new MediaTrackMeta(this, item));
    }
}

void AllTrackPlaylist::fillTaskInfo(tasklist_st* node)
{
    if (!node || !node->item)
        return;
    node->item->device = m_appleDevice ? m_appleDevice->iPod() : nullptr;
    // The same 0 that id() returns for this playlist.
    node->item->owner_playlist_id = 0;
}
