#pragma once

#include <QDir>
#include <QFile>
#include <QList>
#include <QMutex>
#include <QtTest>

#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "mediagen.h"
#include "tasklist.h"
#include "transfer.h"
#include "virtualdevice.h"

// Task lists, devices and songs for the tests that run the task engine, made
// as the application makes them.
namespace taskfixture {

// A task list built as the application builds it: malloc'ed, zeroed, the
// strings on the C heap, freed when the list goes.
class List
{
public:
    List() = default;
    List(const List&) = delete;
    List& operator=(const List&) = delete;
    ~List()
    {
        while (m_head) {
            tasklist_st* next = m_head->next;
            std::free(m_head->item->name);
            std::free(m_head->item->target);
            std::free(m_head->item->source);
            std::free(m_head->item);
            std::free(m_head);
            m_head = next;
        }
    }
    taskitem_st* append(int type, const QString& name)
    {
        auto* node = static_cast<tasklist_st*>(std::calloc(1, sizeof(tasklist_st)));
        node->type = type;
        node->item = static_cast<taskitem_st*>(std::calloc(1, sizeof(taskitem_st)));
        const std::wstring wide = name.toStdWString();
        node->item->name = static_cast<wchar_t*>(std::calloc(wide.size() + 1, sizeof(wchar_t)));
        std::wcscpy(node->item->name, wide.c_str());
        tasklist_st** end = &m_head;
        while (*end)
            end = &(*end)->next;
        *end = node;
        m_items.append(node->item);
        return node->item;
    }
    tasklist_st* head() const { return m_head; }
    taskitem_st* at(int i) const { return m_items.at(i); }
    QList<int> statuses() const
    {
        QList<int> result;
        for (taskitem_st* item : m_items)
            result.append(item->status);
        return result;
    }

private:
    tasklist_st* m_head = nullptr;
    QList<taskitem_st*> m_items;
};

// Takes devices as the application does and counts departures.
class Listener : public IPodListener
{
public:
    void notify(int event, void* param) override
    {
        if (event == 1) {
            DeviceDBStatus_st status {};
            static_cast<IIPod*>(param)->loadDatabase(&status, nullptr, nullptr);
        }
        QMutexLocker locker(&mutex);
        if (event == 1)
            device = static_cast<IIPod*>(param);
        if (event == 2) {
            device = nullptr;
            ++departures;
        }
    }
    IIPod* current()
    {
        QMutexLocker locker(&mutex);
        return device;
    }
    int left()
    {
        QMutexLocker locker(&mutex);
        return departures;
    }

    QMutex mutex;
    IIPod* device = nullptr;
    int departures = 0;
};

inline QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline QString trackFile(IPodMediaItem* track)
{
    wchar_t buffer[1024] = {};
    return track->filePath(buffer, 1024) ? QString::fromWCharArray(buffer) : QString();
}

// A tagged AAC tone made by FFmpeg's libraries; its path (a failure is logged).
inline QString makeTone(const QString& folder, const QString& file, const QString& title, int ms = 700)
{
    const QString path = QDir(folder).filePath(file);
    mediagen::Tags tags;
    tags.title = title;
    tags.artist = QStringLiteral("Harbor Band");
    tags.album = QStringLiteral("Tide");
    QString error;
    if (!mediagen::writeTone(path, ms, 440, tags, &error))
        qWarning() << error;
    return path;
}

// Starts the device layer on one new, empty device in folder and waits until
// the listener has it; null when it does not come.
inline IIPod* startLayerWithDevice(const QString& folder, Listener* listener)
{
    vdevice::Options options;
    options.model = vdevice::Model::IPodVideo;
    QString error;
    if (!vdevice::createSkeleton(folder, options, &error)) {
        qWarning() << error;
        return nullptr;
    }
    {
        // The layer deletes its devices when it stops, without a departure event.
        QMutexLocker locker(&listener->mutex);
        listener->device = nullptr;
    }
    qputenv("TRANSFER_DEVICE_PATHS", QFile::encodeName(folder));
    Initialize_IPodBase(nullptr);
    GetIPodMedium()->addListener(listener);
    if (!QTest::qWaitFor([listener] { return listener->current() != nullptr; }, 10000))
        return nullptr;
    return listener->current();
}

// Imports "Song 1" .. "Song 3", made in staging, and writes the database
// once; false when the layer refuses any of it.
inline bool importThreeSongs(IIPod* device, const QString& staging, QList<IPodMediaItem*>* tracks)
{
    for (int i = 1; i <= 3; ++i) {
        IPodMediaItem* track = nullptr;
        const QString tone = makeTone(staging, QStringLiteral("s%1.m4a").arg(i), QStringLiteral("Song %1").arg(i));
        if (device->importFile(tone.toUtf8().constData(), 1, nullptr, &track) != 0 || !track)
            return false;
        tracks->append(track);
    }
    return device->commitChanges() == 0;
}

// An export list of the tracks into the folder, as "Song n.m4a".
// An import list into the device of "Import 1" .. "Import 3", tones made in staging as "i1.m4a" ...
inline void addImports(List* list, IIPod* device, const QString& staging)
{
    for (int i = 1; i <= 3; ++i) {
        const QString name = QStringLiteral("Import %1").arg(i);
        const QString path = makeTone(staging, QStringLiteral("i%1.m4a").arg(i), name);
        taskitem_st* item = list->append(TaskFileToDevice, name);
        item->device = device;
        item->kind = TaskKindMusic;
        item->media_mask = TaskMaskAudio;
        item->source = strdup(path.toUtf8().constData());
    }
}

inline void addExports(List* list, const QList<IPodMediaItem*>& tracks, const QString& folder)
{
    for (int i = 0; i < tracks.size(); ++i) {
        taskitem_st* item = list->append(TaskTrackToPC, QStringLiteral("Song %1").arg(i + 1));
        item->kind = TaskKindMusic;
        item->media_object = tracks.at(i);
        item->target = strdup(QDir(folder).filePath(QStringLiteral("Song %1.m4a").arg(i + 1)).toUtf8().constData());
    }
}

// The three songs exported into folder, or three new tones made there imported into the device.
inline void addTransfers(List* list, int type, IIPod* device, const QList<IPodMediaItem*>& tracks,
                         const QString& folder)
{
    if (type == TaskTrackToPC)
        addExports(list, tracks, folder);
    else
        addImports(list, device, folder);
}

}  // namespace taskfixture
