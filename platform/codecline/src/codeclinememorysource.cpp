/*
 * Keeps byte buffers under numeric handles, so that memory can be named like a file. All access
 * goes through one registry behind a mutex, so the calls may come from different threads.
 */
#include "codeclinememorysource.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

namespace {

struct Registry
{
    QMutex mutex;
    QHash<quint64, QByteArray> buffers;
    quint64 lastHandle = 0;
};

Registry& registry()
{
    static Registry instance;
    return instance;
}

}  // namespace

quint64 CodeclineMemorySource::registerBuffer(const QByteArray& bytes)
{
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    // Handles count up from 1 and are not given out again after a release, so an old name cannot
    // reach a newer buffer.
    const quint64 handle = ++r.lastHandle;
    r.buffers.insert(handle, bytes);
    return handle;
}

bool CodeclineMemorySource::releaseBuffer(quint64 handle)
{
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    return r.buffers.remove(handle) > 0;
}

QString CodeclineMemorySource::sourceName(quint64 handle, const QString& suffix)
{
    QByteArray bytes;
    const qint64 size = lookup(handle, &bytes) ? bytes.size() : 0;
    // Handle 7 with 1200 bytes and suffix "cue" gives "mem:7/1200.cue"; an unknown handle gives
    // size 0.
    return QStringLiteral("mem:%1/%2.%3").arg(handle).arg(size).arg(suffix);
}

bool CodeclineMemorySource::lookup(quint64 handle, QByteArray* bytes)
{
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    const auto it = r.buffers.constFind(handle);
    if (it == r.buffers.constEnd())
        return false;
    *bytes = it.value();
    return true;
}
