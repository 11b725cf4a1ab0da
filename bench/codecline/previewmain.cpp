// Decodes a generated 1080p H.264 clip through the preview player's whole
// pipeline (decoder, filter graph, frames delivered as QImages to the GUI
// thread) without display and without pacing, against `ffmpeg -i clip -f null -`.

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "mediagen.h"
#include "qffpreviewwrapper.h"
#include "toolrun.h"

namespace {

constexpr int kFps = 30;

// Frames delivered and milliseconds taken by one unpaced run, or -1 on failure.
double playOnce(const QString& clip, int* frames)
{
    CIInput input;
    const QByteArray name = ("ufile:" + clip).toUtf8();
    std::memcpy(input.sourceName, name.constData(), size_t(std::min<qsizetype>(name.size(), 511)));
    input.volume = 256;
    input.zoomMode = ZoomFull;
    input.selectedVideoId = -1;
    input.selectedAudioId = -1;
    QFFPreviewWrapper player;
    if (!player.Init(true, QSize(), QSize(1920, 1080), QSize(), true, &input))
        return -1;
    *frames = 0;
    qint64 pixels = 0;
    QObject::connect(&player, &QFFPreviewWrapper::gotOutputRender, &player, [&] {
        QImage image;
        if (player.retrieveOutputRender(image)) {
            ++*frames;
            pixels += image.width() * image.height();
        }
    });
    bool error = false;
    QEventLoop loop;
    QObject::connect(&player, &QFFPreviewWrapper::previewStopped, &loop, [&](bool failed) {
        error = failed;
        loop.quit();
    });
    QElapsedTimer timer;
    timer.start();
    if (!player.Play())
        return -1;
    loop.exec();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    return error || pixels != qint64(*frames) * 1920 * 1080 ? -1 : ms;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"seconds", "Length of the clip.", "N", "30"});
    parser.addOption({"runs", "Runs of each side; the best is reported.", "N", "5"});
    parser.addOption({"folder", "Where the clip is made (default: a temporary folder).", "DIR"});
    parser.process(app);
    const int seconds = std::max(1, parser.value("seconds").toInt());
    const int runs = std::max(1, parser.value("runs").toInt());

    QTemporaryDir temp;
    const QString folder = parser.isSet("folder") ? parser.value("folder") : temp.path();
    QDir().mkpath(folder);
    const QString clip = QDir(folder).filePath("bench-1080p.mp4");
    if (!mediagen::hasH264Encoder()) {
        std::printf("this FFmpeg build has no H.264 encoder\n");
        return 1;
    }
    QString error;
    std::printf("making a %d s 1920x1080 H.264 clip at %d fps...\n", seconds, kFps);
    if (!mediagen::writeVideo(clip, seconds * 1000, QSize(1920, 1080), kFps, {}, &error)) {
        std::printf("cannot make the clip: %s\n", qPrintable(error));
        return 1;
    }

    // The two sides take turns, so a busy machine slows both alike; the best run of each counts.
    const bool compare = haveTool("ffmpeg");
    double best = -1;
    double tool = -1;
    int frames = 0;
    for (int i = 0; i < runs; ++i) {
        const double ms = playOnce(clip, &frames);
        if (ms < 0) {
            std::printf("the player failed\n");
            return 1;
        }
        best = best < 0 ? ms : std::min(best, ms);
        if (!compare)
            continue;
        const double toolMs = timeTool("ffmpeg", {"-nostdin", "-loglevel", "error", "-i", clip, "-f", "null", "-"});
        if (toolMs < 0) {
            std::printf("ffmpeg failed\n");
            return 1;
        }
        tool = tool < 0 ? toolMs : std::min(tool, toolMs);
    }
    const double playerFps = frames * 1000.0 / best;
    std::printf("player:  %d frames in %.0f ms, %.1f frames/s (QImage BGRA 1920x1080)\n", frames, best, playerFps);
    if (!compare)
        return 0;
    const double toolFps = frames * 1000.0 / tool;
    std::printf("ffmpeg:  %d frames in %.0f ms, %.1f frames/s (-f null)\n", frames, tool, toolFps);
    std::printf("player at %.0f %% of ffmpeg's rate\n", 100.0 * playerFps / toolFps);
    return 0;
}
