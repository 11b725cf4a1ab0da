#pragma once

// Runs FFmpeg's command-line tools for the benchmarks' comparisons.

#include <QString>
#include <QStringList>

// Wall time in milliseconds of one run of `program` with `arguments`, or -1
// when the program is missing or failed.
double timeTool(const QString& program, const QStringList& arguments);

// Whether the tool is installed; prints a note naming the package when not.
bool haveTool(const QString& program);
