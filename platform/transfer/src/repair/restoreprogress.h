/*
 * Wraps a C callback and its user pointer, so that code can report progress without testing for a
 * callback.
 */
#pragma once

#include <QByteArray>
#include <QString>

#include "restoreitem.h"

// Hands progress codes to the caller's callback, if there is one.
class RestoreProgress
{
public:
    RestoreProgress(RestoreProgressCallback callback, void* user)
        : m_callback(callback)
        , m_user(user)
    {
    }

    void report(int code, const QString& name = QString()) const
    {
        if (!m_callback)
            return;
        const QByteArray utf8 = name.toUtf8();
        // progress.name points into utf8, so the callback must copy the name if it needs it after
        // returning.
        restore_progress_st progress {code, name.isNull() ? nullptr : utf8.constData()};
        m_callback(&progress, m_user);
    }

private:
    RestoreProgressCallback m_callback;
    void* m_user;
};
