#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Runs this benchmark again as a child process with the arguments and reads
// the numbers of its "RESULT ..." line into fields. cacheFolder becomes the
// child's XDG_CACHE_HOME, where the device layer keeps its record of proven
// databases. False, with the reason on stderr, when the child failed or
// printed no result.
bool runBenchChild(const QStringList& arguments, const QString& cacheFolder, QList<double>* fields);
// The same for another program.
bool runBenchProgram(const QString& program, const QStringList& arguments, const QString& cacheFolder,
                     QList<double>* fields);
