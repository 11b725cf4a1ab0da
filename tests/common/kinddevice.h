#pragma once

#include "core/devices/abstractdevice.h"
#include "core/library/abstractplaylist.h"

// Lists of fixed kinds on a device of the connected-device type: the phone-data
// lists come from iOS devices, which no virtual folder can stand in for.
namespace kinddevice {

class KindList : public AbstractPlaylist
{
public:
    KindList(AbstractDevice* device, int kind, qint64 id)
        : AbstractPlaylist(device, nullptr)
        , m_kind(kind)
        , m_id(id)
    {
        storeName(QStringLiteral("list %1").arg(kind));
    }
    int type() const override { return m_kind; }
    qint64 id() const override { return m_id; }
    bool addTracksToPlaylists(const QList<AbstractTrack*>&, const QList<AbstractPlaylist*>&) override { return false; }

protected:
    void loadTracks() override { }

private:
    int m_kind;
    qint64 m_id;
};

class KindDevice : public AbstractDevice
{
public:
    explicit KindDevice(const QList<int>& kinds)
    {
        qint64 id = 1;
        for (int kind : kinds)
            m_lists.append(new KindList(this, kind, id++));
    }
    ~KindDevice() override { qDeleteAll(m_lists); }
    int type() const override { return 28; }
    QList<AbstractPlaylist*> playlists() const override { return m_lists; }

private:
    QList<AbstractPlaylist*> m_lists;
};

}  // namespace kinddevice
