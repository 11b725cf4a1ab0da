#pragma once

#include <QString>

#include <future>

#include <glib.h>

#include "unflushedfiles.h"

// Flushes the files a device write left unflushed on a thread of its own
// while libgpod makes the new database, and holds the database back until
// they are on the disk: set as libgpod's write gate of the calling thread
// for its lifetime, so that the database is written beside its place and
// renamed there only once the flush succeeded.
class FlushGate
{
public:
    explicit FlushGate(UnflushedFiles files);
    ~FlushGate();
    FlushGate(const FlushGate&) = delete;
    FlushGate& operator=(const FlushGate&) = delete;

    // Waits for the flush. False when a file could not be flushed; *failed then names it.
    bool wait(QString* failed = nullptr);

    // False when the database must not be written yet: with a libgpod that renames as it writes (one without
    // the gate), the flush is waited for here and must have succeeded.
    bool mayWrite();

private:
    static gboolean pass(gpointer gate, GError** error);

    UnflushedFiles m_files;
    QString m_failed;
    std::future<bool> m_flushed;
    bool m_waited = false;
    bool m_result = false;
};
