/*
 * Writes one timestamped line per call, opening the file anew each time so that none stays open in
 * between.
 */
#include "devicelog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>

void DeviceLog::write(const QString& line)
{
    // One mutex for all callers, so lines from different threads do not mix.
    static QMutex mutex;
    const QString folder = qEnvironmentVariable("LOG_PATH_TRANSFER");
    if (folder.isEmpty())
        return;
    QMutexLocker locker(&mutex);
    QDir().mkpath(folder);
    QFile file(QDir(folder).filePath(QStringLiteral("transfer.log")));
    if (!file.open(QIODevice::Append | QIODevice::Text))
        return;
    file.write((QDateTime::currentDateTime().toString(Qt::ISODateWithMs) + QLatin1Char(' ') + line + QLatin1Char('\n'))
                   .toUtf8());
}
