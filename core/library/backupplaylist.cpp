#include "core/library/backupplaylist.h"

#include <QRandomGenerator>

#include "core/devices/backupdevice.h"

BackupPlaylist::BackupPlaylist(BackupDevice* device, const Bkplaylistparams& params)
    : AbstractPlaylist(device, nullptr)
    , m_backupDevice(device)
    , m_id(0)
    , m_path(params.path)
    , m_displayText(params.displayName)
    , m_kind(params.kind)
    , m_ids(&device->backupIds())
{
    // The id stays with the folder for the life of the device, so rebuilding
    // the Backup rows keeps every other backup's id. Rows are found by id, so
    // two folders never share one.
    auto known = m_ids->constFind(m_path);
    if (known != m_ids->constEnd()) {
        m_id = known.value();
        return;
    }
    QRandomGenerator generator(quint32(quintptr(this)));
    const QList<int> taken = m_ids->values();
    int id = 0;
    do
        id = int(generator.generate() & 0x7fffffff);
    while (taken.contains(id));
    m_ids->insert(m_path, id);
    m_id = id;
}

BackupPlaylist::~BackupPlaylist() = default;

int BackupPlaylist::type() const
{
    return m_kind;
}

qint64 BackupPlaylist::id() const
{
    return m_id;
}

QString BackupPlaylist::displayName() const
{
    return m_displayText;
}

bool BackupPlaylist::addTracksToPlaylists(const QList<AbstractTrack*>&, const QList<AbstractPlaylist*>&)
{
    return false;
}

bool BackupPlaylist::moveTracksToPlaylists(const QList<AbstractTrack*>&, const QList<AbstractPlaylist*>&)
{
    return false;
}

QString BackupPlaylist::path() const
{
    return m_path;
}

QString BackupPlaylist::folderName(QString path)
{
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const int slash = int(path.lastIndexOf(QLatin1Char('/')));
    return slash > 0 ? path.mid(slash + 1) : path;
}

BackupDevice* BackupPlaylist::backupDevice() const
{
    return m_backupDevice;
}

void BackupPlaylist::loadTracks()
{
    // A backup has no tracks; its database is read by the message and contact views.
}
