#pragma once

#include <QFile>
#include <QString>

namespace transferlog {

// Child processes the device layer forked to probe the iTunesDB of a folder, as its log tells.
inline int probesOf(const QString& logFile, const QString& folder)
{
    QFile log(logFile);
    if (!log.open(QIODevice::ReadOnly | QIODevice::Text))
        return 0;
    const QString suffix = QStringLiteral(" probe %1: iTunesDB").arg(folder);
    int count = 0;
    for (const QByteArray& line : log.readAll().split('\n'))
        count += QString::fromUtf8(line).endsWith(suffix) ? 1 : 0;
    return count;
}

}  // namespace transferlog
