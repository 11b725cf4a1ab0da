#pragma once

#include <QDir>
#include <QList>
#include <QMutex>
#include <QString>

#include "iipod.h"
#include "ipodlistener.h"
#include "ipodplaylist.h"
#include "records.h"

// Loads every device that gets ready, as the application does, and keeps it.
class ReadyDevices : public IPodListener
{
public:
    void notify(int event, void* param) override
    {
        if (event != DeviceReady)
            return;
        auto* iPod = static_cast<IIPod*>(param);
        DeviceDBStatus_st status {};
        iPod->loadDatabase(&status, nullptr, nullptr);
        QMutexLocker locker(&m_mutex);
        m_ready.append(iPod);
    }
    // The last device that got ready, or null.
    IIPod* current()
    {
        QMutexLocker locker(&m_mutex);
        return m_ready.isEmpty() ? nullptr : m_ready.last();
    }
    IIPod* byFolder(const QString& folder)
    {
        QMutexLocker locker(&m_mutex);
        for (IIPod* iPod : std::as_const(m_ready)) {
            char path[4096] = {};
            if (iPod->devicePath(path, sizeof path) && QDir(QString::fromUtf8(path)) == QDir(folder))
                return iPod;
        }
        return nullptr;
    }

private:
    QMutex m_mutex;
    QList<IIPod*> m_ready;
};

inline IPodPlaylist* listOfType(IIPod* iPod, int type)
{
    for (objlist_st* n = iPod ? iPod->playlists() : nullptr; n; n = n->next) {
        auto* list = static_cast<IPodPlaylist*>(n->object);
        if (list && list->type() == type)
            return list;
    }
    return nullptr;
}

// The phone data of the device's list of the type (13 SMS, 14 contacts, 15 call list).
inline phone_data_provider* phoneDataProviderOf(IIPod* iPod, int type)
{
    IPodPlaylist* list = listOfType(iPod, type);
    return list ? list->phoneDataProvider() : nullptr;
}
