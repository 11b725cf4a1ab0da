#pragma once

// Runs FFmpeg's command-line tools for the benchmarks' comparisons, and the
// turns the engine's side and the tool's side take.

#include <QString>
#include <QStringList>

#include <functional>

// Wall time in milliseconds of one run of `program` with `arguments`, or -1
// when the program is missing or failed.
double timeTool(const QString& program, const QStringList& arguments);

// Whether the tool is installed; prints a note naming the package when not.
bool haveTool(const QString& program);

// The engine's side and the tool's side take `runs` turns, so that a busy
// machine slows both alike; the median milliseconds of each count, and each
// turn's ratio is kept. A tool side that is null is not run (its median stays
// -1). False, with the failed side printed, when a run failed.
struct Turns
{
    double engine = -1;
    double tool = -1;
    // Engine over tool milliseconds, the median of the turns' own ratios.
    double ratio = -1;
};
bool medianOfTurns(int runs, const std::function<double()>& engine, const std::function<double()>& tool, Turns* turns);
