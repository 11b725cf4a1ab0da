/*
 * Runs a program as a child process and turns the first "RESULT " line of its standard output into
 * numbers. runBenchChild passes this executable's own path to runBenchProgram, which does the
 * work. The child's stderr goes straight to the parent's, while its stdout is held back and
 * searched after it ends.
 */
#include "childrun.h"

#include <cstdio>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

bool runBenchChild(const QStringList& arguments, const QString& cacheFolder, QList<double>* fields)
{
    return runBenchProgram(QCoreApplication::applicationFilePath(), arguments, cacheFolder, fields);
}

bool runBenchProgram(const QString& program, const QStringList& arguments, const QString& cacheFolder,
                     QList<double>* fields)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), cacheFolder);
    child.setProcessEnvironment(environment);
    child.start(program, arguments);
    const QString run = arguments.join(QLatin1Char(' '));
    // Five minutes at most; a child that cannot be started fails here too.
    if (!child.waitForFinished(300000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        std::fprintf(stderr, "the run %s failed\n", qPrintable(run));
        return false;
    }
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        if (!line.startsWith("RESULT "))
            continue;
        // "RESULT 1.5 20" gives 1.5 and 20. Without such a line, fields keeps its old contents.
        fields->clear();
        for (const QByteArray& value : line.mid(7).split(' '))
            *fields << value.toDouble();
        return true;
    }
    std::fprintf(stderr, "the run %s printed no result\n", qPrintable(run));
    return false;
}
