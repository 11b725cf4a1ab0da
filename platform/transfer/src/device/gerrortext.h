#pragma once

#include <QString>

#include <glib.h>

// The message of a libgpod error, or the fallback without one; the error is freed.
inline QString takeErrorText(GError* error, const char* fallback)
{
    const QString text = error && error->message ? QString::fromUtf8(error->message) : QString::fromUtf8(fallback);
    if (error)
        g_error_free(error);
    return text;
}
