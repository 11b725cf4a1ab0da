#pragma once

#include <QString>
#include <QtGlobal>

// Texts of the tag editor's Summary page.

// "m:ss", or "H:mm:ss" from one hour on; half a second and more rounds up.
// The hours keep counting past a day ("25:00:00").
QString formatDuration(qint64 milliseconds);
// "Unavailable" for 0 and less, else the local time in the default locale's
// short date-and-time format.
QString formatDateTime(qint64 secondsSince1970);
