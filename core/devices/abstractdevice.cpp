/*
 * Supplies the neutral answers a device gives when its subclass overrides nothing, and the lookups
 * built on playlists(), which a subclass must provide. By default edits change nothing, creation
 * yields null and free space is unknown. Check states are kept by track kind and id instead of by
 * pointer, so an entry does not depend on the track object living on.
 */
#include "core/devices/abstractdevice.h"

#include "core/library/abstractplaylist.h"
#include "core/library/abstracttrack.h"

AbstractDevice::AbstractDevice(QObject* parent)
    : AbstractDeviceItemData(parent)
{
}

AbstractDevice::~AbstractDevice() = default;

QString AbstractDevice::iconName() const
{
    return QString();
}

QIcon AbstractDevice::icon() const
{
    return QIcon(iconPath(iconName()));
}

// Reports success although nothing is removed. A device that can refuse has to override this,
// since false is what stands for a refusal.
bool AbstractDevice::removePlaylist(AbstractPlaylist*, int)
{
    return true;
}

bool AbstractDevice::renamePlaylist(AbstractPlaylist*, const QString&)
{
    return true;
}

AbstractPlaylist* AbstractDevice::createPlaylist(int)
{
    return nullptr;
}

void AbstractDevice::refresh()
{
}

QList<int> AbstractDevice::availableTypes()
{
    return QList<int>();
}

bool AbstractDevice::supportsRingtones() const
{
    return false;
}

bool AbstractDevice::reloadAlbumsAfterEdit() const
{
    return false;
}

double AbstractDevice::freeSpace() const
{
    return -1;
}

void AbstractDevice::deletePlaylist(AbstractPlaylist*)
{
}

AbstractPlaylist* AbstractDevice::createPlaylistWithTracks(int, const QList<AbstractTrack*>&)
{
    return nullptr;
}

int AbstractDevice::needConvert(const char*)
{
    return 0;
}

int AbstractDevice::isValidProfile(const void*)
{
    return 1;
}

int AbstractDevice::rememberCheckState(AbstractTrack* track)
{
    if (!track)
        return 2;
    const int state = track->checkState();
    m_checkStates[track->trackKind()][track->id()] = state;
    return state;
}

// Looks up without inserting, where operator[] would add an entry. A state 0 stored for id 7 of
// kind 1 comes back only for that pair; id 7 of kind 2 still gives 2.
int AbstractDevice::rememberedCheckState(AbstractTrack* track) const
{
    if (!track)
        return 2;
    const auto kind = m_checkStates.constFind(track->trackKind());
    if (kind == m_checkStates.constEnd())
        return 2;
    return kind->value(track->id(), 2);
}

bool AbstractDevice::hasPlaylistOfType(int kind) const
{
    const QList<AbstractPlaylist*> lists = playlists();
    for (AbstractPlaylist* list : lists) {
        if (list && list->type() == kind)
            return true;
    }
    return false;
}

int AbstractDevice::playlistCountOfType(int kind) const
{
    int count = 0;
    const QList<AbstractPlaylist*> lists = playlists();
    for (AbstractPlaylist* list : lists) {
        if (list && list->type() == kind)
            ++count;
    }
    return count;
}

QList<AbstractPlaylist*> AbstractDevice::playlistsOfType(int kind) const
{
    QList<AbstractPlaylist*> result;
    const QList<AbstractPlaylist*> lists = playlists();
    for (AbstractPlaylist* list : lists) {
        if (list && list->type() == kind)
            result.append(list);
    }
    return result;
}

// The comparison is exact, case included, and stays within one kind, so lists of two kinds may
// share a name.
bool AbstractDevice::hasPlaylistNamed(const QString& name, int kind) const
{
    const QList<AbstractPlaylist*> lists = playlists();
    for (AbstractPlaylist* list : lists) {
        if (list && list->type() == kind && list->name() == name)
            return true;
    }
    return false;
}
