/*
 * Registers the options shared by the clip benchmarks, then parses them and generates the H.264
 * clip the benchmarks measure. Options a benchmark needs besides these must be added between
 * construction and start(), because start() parses. The public fields hold usable values only once
 * start() has returned true.
 */
#include "clipbench.h"

#include <QDir>
#include <QSize>

#include <algorithm>
#include <cstdio>

#include "mediagen.h"

ClipBench::ClipBench(int defaultSeconds, int defaultRuns)
{
    m_parser.addHelpOption();
    m_parser.addOption({"seconds", "Length of the clip.", "N", QString::number(defaultSeconds)});
    m_parser.addOption(
        {"runs", "Runs of each side, taking turns; the medians are reported.", "N", QString::number(defaultRuns)});
    m_parser.addOption({"folder", "Where the clip and what is made of it go (default: a temporary folder).", "DIR"});
}

bool ClipBench::start(const QCoreApplication& app, int fps)
{
    m_parser.process(app);
    // toInt() gives 0 for text that is not a number, so such input runs as 1.
    seconds = std::max(1, m_parser.value("seconds").toInt());
    runs = std::max(1, m_parser.value("runs").toInt());
    folder = m_parser.isSet("folder") ? m_parser.value("folder") : m_temp.path();
    QDir().mkpath(folder);
    if (!mediagen::hasH264Encoder()) {
        std::printf("this FFmpeg build has no H.264 encoder\n");
        return false;
    }
    clip = QDir(folder).filePath("bench-1080p.mp4");
    QString error;
    std::printf("making a %d s 1920x1080 H.264 clip at %d fps...\n", seconds, fps);
    if (!mediagen::writeVideo(clip, seconds * 1000, QSize(1920, 1080), fps, {}, &error)) {
        std::printf("cannot make the clip: %s\n", qPrintable(error));
        return false;
    }
    return true;
}
