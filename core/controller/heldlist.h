#pragma once

#include <QPointer>
#include <QString>

class AbstractDevice;
class AbstractPlaylist;

// A device list a command keeps across a modal wait (a dialog, a question,
// the "Processing" wait) without a pointer into the device's objects: a
// rebuild of the device's rows, a deletion or the device leaving deletes the
// list object while the wait runs. The list is kept by its device, its kind
// and its id, with its name as it was; playlist() looks it up again.
class HeldList
{
public:
    HeldList() = default;
    explicit HeldList(AbstractPlaylist* playlist);

    // The list as it is now; null once it or its device has gone.
    AbstractPlaylist* playlist() const;
    // Null once the device has left.
    AbstractDevice* device() const;
    bool isNull() const { return !m_held; }
    int kind() const { return m_kind; }
    qint64 id() const { return m_id; }
    const QString& name() const { return m_name; }

    bool operator==(const HeldList& other) const;

private:
    QPointer<AbstractDevice> m_device;
    bool m_held = false;
    int m_kind = 0;
    qint64 m_id = 0;
    QString m_name;
};
