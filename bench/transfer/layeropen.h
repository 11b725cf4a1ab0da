#pragma once

#include <QSemaphore>
#include <QString>

#include "ipodlistener.h"

class IIPod;

// One open of a device folder through the layer, timed in its parts: the
// ready event, loadDatabase, and walking the lists and every item's fields.
class LayerOpen : public IPodListener
{
public:
    struct Times
    {
        double readyMs = 0;  // Initialize_IPodBase to the ready event
        double loadMs = 0;   // loadDatabase
        double walkMs = 0;   // playlists(), mediaItems() and their fields
        double totalMs = 0;
        int playlists = 0;
        int items = 0;
        qint64 rssDelta = 0;  // resident bytes after the walk, against before the start
    };

    explicit LayerOpen(QString folder);
    bool run(int timeoutMs, Times* times, QString* error);

    void notify(int event, void* param) override;

private:
    QString m_folder;
    IIPod* m_device = nullptr;
    QString m_failure;
    qint64 m_startNs = 0;
    double m_readyMs = 0;
    double m_loadMs = 0;
    QSemaphore m_ready;
};
