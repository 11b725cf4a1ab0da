/*
 * Prepares the input of the list benchmarks: it generates a few media files, copies them under
 * many names and probes the copies in parallel. makeProbedSources() runs these stages in order,
 * the first yielding a list of paths and the second one Probe per path. A file that cannot be
 * written or copied stops the chain with a printed message, while a failed probe stays in the
 * result with ok left false.
 */
#include "videosources.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThreadPool>
#include <QtConcurrent>

#include <algorithm>
#include <cstdio>

#include "mediagen.h"
#include "qffpreviewwrapper.h"

namespace videobench {

void addListOptions(QCommandLineParser& parser)
{
    parser.addHelpOption();
    parser.addOption({"items", "Sources in the list.", "N", "1000"});
    parser.addOption({"files", "Distinct generated files the sources are copies of.", "N", "40"});
    parser.addOption({"runs", "Runs.", "N", "3"});
}

ListOptions listOptions(const QCommandLineParser& parser)
{
    ListOptions options;
    options.items = std::max(1, parser.value("items").toInt());
    // Needs items already raised to at least 1, or the clamp's upper bound could fall below its
    // lower one. With --items 10 and the default of 40 files, this gives 10 files.
    options.files = std::clamp(parser.value("files").toInt(), 1, options.items);
    options.runs = std::max(1, parser.value("runs").toInt());
    return options;
}

bool makeSources(const QString& folder, int files, int items, QStringList* paths)
{
    QString error;
    QStringList originals;
    for (int i = 0; i < files; ++i) {
        const bool video = i % 2 == 0;
        const QString path = QDir(folder).filePath(QStringLiteral("src-%1.%2").arg(i).arg(video ? "mp4" : "m4a"));
        const bool ok = video
            ? mediagen::writeVideo(path, 1000 + 40 * i, QSize(160 + 16 * (i % 5), 120), 25, {}, &error)
            : mediagen::writeTone(path, 1200 + 35 * i, 220 + i, {}, &error);
        if (!ok) {
            std::printf("cannot make %s: %s\n", qPrintable(path), qPrintable(error));
            return false;
        }
        originals << path;
    }
    for (int i = 0; i < items; ++i) {
        // Cycles through the originals, so files must be at least 1 or the remainder would divide
        // by zero. With 40 files, item 41 is a copy of original 1.
        const QString& from = originals.at(i % originals.size());
        // Names out of order, so that sorting has work to do.
        const QString path = QDir(folder).filePath(QStringLiteral("clip-%1.%2")
                                                       .arg((i * 7919) % items, 5, 10, QLatin1Char('0'))
                                                       .arg(QFileInfo(from).suffix()));
        // QFile::copy does not overwrite, so a name already present in the folder ends the call
        // here, with paths holding the copies made so far.
        if (!QFile::copy(from, path)) {
            std::printf("cannot copy %s\n", qPrintable(from));
            return false;
        }
        *paths << path;
    }
    return true;
}

std::vector<Probe> probeSources(const QStringList& paths)
{
    QElapsedTimer timer;
    timer.start();
    std::vector<Probe> probes(size_t(paths.size()));
    for (int i = 0; i < paths.size(); ++i)
        probes[size_t(i)].path = paths.at(i);
    // The vector has its full size before the workers start and each worker writes only to its own
    // element, so no lock is needed.
    QtConcurrent::blockingMap(probes, [](Probe& probe) {
        probe.info = std::make_shared<AVFileMediaInfo>();
        probe.ok = QFFPreviewWrapper::GetFileInfoAndThumbnail(probe.path, probe.info.get(), QSize(160, 120),
                                                              probe.thumbnail, probe.thumbnailValid);
    });
    const auto failed = std::count_if(probes.begin(), probes.end(), [](const Probe& p) { return !p.ok; });
    std::printf("probed %d sources in %.0f ms on %d threads (not counted below)%s\n", int(probes.size()),
                timer.nsecsElapsed() / 1e6, QThreadPool::globalInstance()->maxThreadCount(),
                failed ? qPrintable(QStringLiteral(", %1 failed").arg(failed)) : "");
    return probes;
}

bool makeProbedSources(const QString& folder, const ListOptions& options, std::vector<Probe>* probes)
{
    QStringList paths;
    std::printf("making %d sources from %d files...\n", options.items, options.files);
    if (!makeSources(folder, options.files, options.items, &paths))
        return false;
    *probes = probeSources(paths);
    return true;
}

}  // namespace videobench
