/*
 * Reads the second field of /proc/self/statm, a count of resident pages, and multiplies it by the
 * page size.
 */
#include "residentsize.h"

#include <QFile>

#include <unistd.h>

qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}
