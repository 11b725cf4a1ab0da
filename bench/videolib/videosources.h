#pragma once

// Sources for the video list benchmarks: generated clips and tones copied
// under many names, and their probes made ahead of the timed part.

#include <QCommandLineParser>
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

// The command line the list benchmarks share: --items, --files and --runs,
// and what a benchmark adds to the parser before it is processed.
struct ListOptions
{
    int items = 0;
    int files = 0;
    int runs = 0;
};
void addListOptions(QCommandLineParser& parser);
ListOptions listOptions(const QCommandLineParser& parser);

// A mix of short videos and tones; the list takes them in copies under new
// names, so every source is a real file of its own.
bool makeSources(const QString& folder, int files, int items, QStringList* paths);

// Probes every path on the thread pool; prints how long it took.
std::vector<Probe> probeSources(const QStringList& paths);

// makeSources() then probeSources(), saying what it makes; false when the
// sources could not be made.
bool makeProbedSources(const QString& folder, const ListOptions& options, std::vector<Probe>* probes);

}  // namespace videobench
