// Converts a generated 1080p clip to H.264/AAC in MP4 through the media
// engine's converter, against the ffmpeg program doing the same with the same
// encoder settings, the two taking turns.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "clipbench.h"
#include "qffconverterwrapper.h"
#include "qffpreviewwrapper.h"
#include "toolrun.h"

namespace {

constexpr int kFps = 30;
constexpr const char* kPreset = "veryfast";
constexpr int kVideoBitRate = 5000000;
constexpr int kAudioBitRate = 160000;
constexpr int kSampleRate = 48000;

template <size_t N> void setText(char (&field)[N], const QByteArray& text)
{
    std::memset(field, 0, N);
    std::memcpy(field, text.constData(), std::min<size_t>(size_t(text.size()), N - 1));
}

// Milliseconds of one conversion, or -1 on failure.
double convertOnce(const QString& clip, const QString& target, int threads)
{
    CIInput input;
    setText(input.sourceName, "ufile:" + clip.toUtf8());
    input.volume = 256;
    input.zoomMode = ZoomFull;
    input.selectedVideoId = -1;
    input.selectedAudioId = -1;
    if (!QFFPreviewWrapper::GetFileInfo(clip, &input.mediaInfo))
        return -1;
    COOutput output;
    setText(output.outputName, "ufile:" + target.toUtf8());
    setText(output.formatName, "mp4");
    setText(output.videoCodec, "libx264");
    output.width = 1920;
    output.height = 1080;
    output.frameRate = kFps * 1000;
    setText(output.audioCodec, "aac");
    output.audioValue1 = kSampleRate;
    output.audioChannels = 2;
    output.audioValue2 = kAudioBitRate;
    setText(output.extraOptions, QByteArray("-preset ") + kPreset + " -b:v " + QByteArray::number(kVideoBitRate));

    QFFConverterWrapper engine;
    QEventLoop loop;
    bool failed = false;
    QObject::connect(&engine, &QFFConverterWrapper::convertStopped, &loop, [&](bool error, bool canceled) {
        failed = error || canceled;
        loop.quit();
    });
    QElapsedTimer timer;
    timer.start();
    if (!engine.Init(QString(), false, QSize(), threads) || !engine.AddTask(&output, &input))
        return -1;
    engine.Start();
    loop.exec();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    return failed ? -1 : ms;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ClipBench bench(10, 3);
    bench.parser().addOption({"threads", "Encode threads of both sides (default: the processors, at most 8).", "N"});
    if (!bench.start(app, kFps))
        return 1;
    const QCommandLineParser& parser = bench.parser();
    const int threads = parser.isSet("threads") ? std::max(1, parser.value("threads").toInt())
                                                : std::clamp(QThread::idealThreadCount(), 1, 8);
    const QString clip = bench.clip;
    const QString folder = bench.folder;
    const int seconds = bench.seconds;
    const int runs = bench.runs;
    const QString engineOut = QDir(folder).filePath("engine-out.mp4");
    const QString toolOut = QDir(folder).filePath("ffmpeg-out.mp4");
    const QString threadText = QString::number(threads);
    const QStringList toolArguments {"-nostdin",  "-loglevel",
                                     "error",     "-y",
                                     "-threads",  threadText,
                                     "-i",        clip,
                                     "-c:v",      "libx264",
                                     "-preset",   kPreset,
                                     "-b:v",      QString::number(kVideoBitRate),
                                     "-r",        QString::number(kFps),
                                     "-pix_fmt",  "yuv420p",
                                     "-threads",  threadText,
                                     "-c:a",      "aac",
                                     "-b:a",      QString::number(kAudioBitRate),
                                     "-ar",       QString::number(kSampleRate),
                                     "-ac",       "2",
                                     "-movflags", "+faststart",
                                     toolOut};

    const bool compare = haveTool("ffmpeg");
    double best = -1;
    double tool = -1;
    const auto engineRun = [&] {
        QFile::remove(engineOut);
        return convertOnce(clip, engineOut, threads);
    };
    const auto toolRun = [&] { return timeTool("ffmpeg", toolArguments); };
    if (!bestOfTurns(runs, engineRun, compare ? std::function<double()>(toolRun) : nullptr, &best, &tool))
        return 1;
    const int frames = seconds * kFps;
    std::printf("encode threads: %d (libx264 %s, %d kb/s; AAC %d kb/s)\n", threads, kPreset, kVideoBitRate / 1000,
                kAudioBitRate / 1000);
    std::printf("engine:  %d frames in %.0f ms, %.1f frames/s\n", frames, best, frames * 1000.0 / best);
    if (!compare)
        return 0;
    std::printf("ffmpeg:  %d frames in %.0f ms, %.1f frames/s\n", frames, tool, frames * 1000.0 / tool);
    std::printf("engine at %.0f %% of ffmpeg's throughput (wall time ratio %.3f)\n", 100.0 * tool / best, best / tool);
    return 0;
}
