#include "toolrun.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <cstdio>

double timeTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardInputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return -1;
    return double(timer.nsecsElapsed()) / 1e6;
}

bool haveTool(const QString& program)
{
    if (!QStandardPaths::findExecutable(program).isEmpty())
        return true;
    std::printf("%s is not installed (Debian package ffmpeg); the comparison is skipped\n", qPrintable(program));
    return false;
}

bool bestOfTurns(int runs, const std::function<double()>& engine, const std::function<double()>& tool,
                 double* engineBest, double* toolBest)
{
    *engineBest = *toolBest = -1;
    for (int i = 0; i < runs; ++i) {
        const double ms = engine();
        if (ms < 0) {
            std::printf("the engine failed\n");
            return false;
        }
        *engineBest = *engineBest < 0 ? ms : std::min(*engineBest, ms);
        if (!tool)
            continue;
        const double toolMs = tool();
        if (toolMs < 0) {
            std::printf("the tool failed\n");
            return false;
        }
        *toolBest = *toolBest < 0 ? toolMs : std::min(*toolBest, toolMs);
    }
    return true;
}
