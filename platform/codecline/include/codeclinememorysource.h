#pragma once

// Media held in memory (SMS attachments and the like), opened by the engine as
// "mem:<handle>". Only buffers registered here can be opened that way: a
// source name never carries an address the engine would read from.

#include "codeclineexport.h"

#include <QByteArray>
#include <QString>

class CODECLINE_EXPORT CodeclineMemorySource
{
public:
    // Keeps a shared copy of the bytes until released; handles start at 1 and
    // are never reused while the process runs.
    static quint64 registerBuffer(const QByteArray& bytes);
    static bool releaseBuffer(quint64 handle);

    // "mem:<handle>/<size>.<suffix>", the form the application uses for
    // attachments; the suffix may be empty.
    static QString sourceName(quint64 handle, const QString& suffix = QString());

    // The registered bytes, or false when the handle is not registered.
    static bool lookup(quint64 handle, QByteArray* bytes);
};
