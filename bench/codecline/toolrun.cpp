/*
 * Times external programs and alternates them with the engine. medianOfTurns calls both sides in
 * each turn, stops at the first negative time and writes the caller's Turns only after all turns
 * succeeded.
 */
#include "toolrun.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <cstdio>
#include <vector>

double timeTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    // The program's error output reaches the terminal, so the reason for a failure can be seen,
    // while its normal output is discarded.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardInputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    // -1 waits without a time limit. The wait also returns false when the program could not be
    // started.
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

namespace {

// Takes its own copy, so sorting leaves the caller's turn order alone. With an even count the
// middle two are averaged: 10 and 20 give 15.
double median(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

}  // namespace

bool medianOfTurns(int runs, const std::function<double()>& engine, const std::function<double()>& tool, Turns* turns)
{
    std::vector<double> engineMs;
    std::vector<double> toolMs;
    std::vector<double> ratios;
    for (int i = 0; i < runs; ++i) {
        const double ms = engine();
        if (ms < 0) {
            std::printf("the engine failed\n");
            return false;
        }
        engineMs.push_back(ms);
        if (!tool)
            continue;
        const double other = tool();
        if (other < 0) {
            std::printf("the tool failed\n");
            return false;
        }
        toolMs.push_back(other);
        ratios.push_back(ms / other);
        std::printf("turn %d: engine %.0f ms, tool %.0f ms\n", i + 1, ms, other);
    }
    turns->engine = median(engineMs);
    turns->tool = median(toolMs);
    // Not the quotient of the two medians: engine times 100, 100, 300 against 50, 100, 100 give
    // ratios 2, 1, 3 and so 2, where the medians alone would give 1.
    turns->ratio = median(ratios);
    return true;
}
