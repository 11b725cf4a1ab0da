#pragma once

// Sources for the video list benchmarks: generated clips and tones copied
// under many names, and their probes made ahead of the timed part.

#include <QImage>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

#include "codeclinerecords.h"

namespace videobench {

struct Probe
{
    QString path;
    std::shared_ptr<AVFileMediaInfo> info;
    QImage thumbnail;
    bool thumbnailValid = false;
    bool ok = false;
};

// A mix of short videos and tones; the list takes them in copies under new
// names, so every source is a real file of its own.
bool makeSources(const QString& folder, int files, int items, QStringList* paths);

// Probes every path on the thread pool; prints how long it took.
std::vector<Probe> probeSources(const QStringList& paths);

}  // namespace videobench
