/*
 * Turns a track's length and its time stamps into display text, using whole seconds and the local
 * time zone.
 */
#include "tracks/id3summaryformat.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>

QString formatDuration(qint64 milliseconds)
{
    qint64 seconds = milliseconds / 1000;
    // Rounding comes before the split so that it carries over: 59500 ms becomes 60 seconds and
    // shows as "1:00", not "0:60".
    if (milliseconds % 1000 >= 500)
        ++seconds;
    const qint64 hours = seconds / 3600;
    const int minutes = int(seconds / 60 % 60);
    const int rest = int(seconds % 60);
    if (hours != 0)
        return QStringLiteral("%1:%2:%3")
            .arg(hours)
            .arg(minutes, 2, 10, QLatin1Char('0'))
            .arg(rest, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(minutes).arg(rest, 2, 10, QLatin1Char('0'));
}

QString formatDateTime(qint64 secondsSince1970)
{
    if (secondsSince1970 <= 0)
        return QCoreApplication::translate("ID3InfoDlg", "Unavailable");
    return QLocale().toString(QDateTime::fromSecsSinceEpoch(secondsSince1970).toLocalTime(), QLocale::ShortFormat);
}
