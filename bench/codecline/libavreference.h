#pragma once

// What the engine's probes are measured against: FFmpeg's libraries called
// directly in this process, one file after another. Each file is opened, its
// streams found, its first picture decoded and scaled into a box, the work
// the engine's probe with a thumbnail does, so that the comparison shows the
// engine's own cost rather than the start of a process per file.

#include <QSize>
#include <QStringList>

namespace libavreference {

// Seconds the files take; -1 when one cannot be read.
double probeSeconds(const QStringList& files, QSize box);

}  // namespace libavreference
