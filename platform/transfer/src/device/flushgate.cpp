/*
 * Runs the flush of the given files on another thread while the caller carries on, and lets
 * libgpod's gate or mayWrite() ask for its outcome through wait().
 */
#include "flushgate.h"

#include <QFile>

#include <gpod/itdb.h>

#include "writehooks.h"

#include <utility>

FlushGate::FlushGate(UnflushedFiles files)
    : m_files(std::move(files))
{
    // Started in the body, once the members it reaches through this are built.
    m_flushed = std::async(std::launch::async, [this] {
        WriteHooks::runFlush();
        return m_files.flush(&m_failed);
    });
#ifdef ITDB_HAS_WRITE_GATE
    itdb_set_write_gate(&FlushGate::pass, this);
#endif
}

FlushGate::~FlushGate()
{
#ifdef ITDB_HAS_WRITE_GATE
    itdb_set_write_gate(nullptr, nullptr);
#endif
    // The thread uses m_files and m_failed, so it must end before they are destroyed.
    wait();
}

bool FlushGate::wait(QString* failed)
{
    // A future gives its value once, so the result is kept for later calls.
    if (!m_waited) {
        m_result = m_flushed.get();
        m_waited = true;
    }
    if (!m_result && failed)
        *failed = m_failed;
    return m_result;
}

bool FlushGate::mayWrite()
{
#ifdef ITDB_HAS_WRITE_GATE
    return true;
#else
    return wait();
#endif
}

gboolean FlushGate::pass(gpointer gate, GError** error)
{
    QString failed;
    if (static_cast<FlushGate*>(gate)->wait(&failed))
        return TRUE;
    g_set_error(error, G_FILE_ERROR, G_FILE_ERROR_IO, "%s could not be written to the device's disk",
                QFile::encodeName(failed).constData());
    return FALSE;
}
