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
// machine slows both alike; the best milliseconds of each count. A tool
// side that is null is not run (its best stays -1). False, with the failed
// side printed, when a run failed.
bool bestOfTurns(int runs, const std::function<double()>& engine, const std::function<double()>& tool,
                 double* engineBest, double* toolBest);
