// Decodes a generated 1080p H.264 clip through the preview player's whole
// pipeline (decoder, filter graph, frames delivered as QImages to the GUI
// thread) without display and without pacing, against
// `ffmpeg -i clip -vf format=bgra -f null -`, which makes the same BGRA
// pictures the player hands over. The two take turns; medians count.

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "clipbench.h"
#include "previewrun.h"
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
    const double ms = timePlayToEnd(player);
    return ms < 0 || pixels != qint64(*frames) * 1920 * 1080 ? -1 : ms;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ClipBench bench(30, 5);
    if (!bench.start(app, kFps))
        return 1;
    const QString clip = bench.clip;
    const int runs = bench.runs;

    const bool compare = haveTool("ffmpeg");
    int frames = 0;
    const auto toolRun = [&] {
        return timeTool("ffmpeg",
                        {"-nostdin", "-loglevel", "error", "-i", clip, "-vf", "format=bgra", "-f", "null", "-"});
    };
    Turns turns;
    if (!medianOfTurns(
            runs, [&] { return playOnce(clip, &frames); }, compare ? std::function<double()>(toolRun) : nullptr,
            &turns))
        return 1;
    const double playerFps = frames * 1000.0 / turns.engine;
    std::printf("player:  %d frames in %.0f ms (median), %.1f frames/s (QImage BGRA 1920x1080)\n", frames, turns.engine,
                playerFps);
    if (!compare)
        return 0;
    const double toolFps = frames * 1000.0 / turns.tool;
    std::printf("ffmpeg:  %d frames in %.0f ms (median), %.1f frames/s (-vf format=bgra -f null)\n", frames, turns.tool,
                toolFps);
    std::printf("player at %.0f %% of ffmpeg's rate (median of the turns' ratios)\n", 100.0 / turns.ratio);
    return 0;
}
