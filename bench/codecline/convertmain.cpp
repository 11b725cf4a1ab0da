// Converts a generated 1080p clip to H.264/AAC in MP4 through the media
// engine's converter, against the ffmpeg program doing the same with the same
// encoder settings, the two taking turns.

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "mediagen.h"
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
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"seconds", "Length of the clip.", "N", "10"});
    parser.addOption({"runs", "Runs of each side; the best is reported.", "N", "3"});
    parser.addOption({"threads", "Encode threads of both sides (default: the processors, at most 8).", "N"});
    parser.addOption({"folder", "Where the clip and the outputs are made (default: a temporary folder).", "DIR"});
    parser.process(app);
    const int seconds = std::max(1, parser.value("seconds").toInt());
    const int runs = std::max(1, parser.value("runs").toInt());
    const int threads = parser.isSet("threads") ? std::max(1, parser.value("threads").toInt())
                                                : std::clamp(QThread::idealThreadCount(), 1, 8);

    QTemporaryDir temp;
    const QString folder = parser.isSet("folder") ? parser.value("folder") : temp.path();
    QDir().mkpath(folder);
    const QString clip = QDir(folder).filePath("bench-1080p.mp4");
    const QString engineOut = QDir(folder).filePath("engine-out.mp4");
    const QString toolOut = QDir(folder).filePath("ffmpeg-out.mp4");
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
    for (int i = 0; i < runs; ++i) {
        QFile::remove(engineOut);
        const double ms = convertOnce(clip, engineOut, threads);
        if (ms < 0) {
            std::printf("the converter failed\n");
            return 1;
        }
        best = best < 0 ? ms : std::min(best, ms);
        if (!compare)
            continue;
        const double toolMs = timeTool("ffmpeg", toolArguments);
        if (toolMs < 0) {
            std::printf("ffmpeg failed\n");
            return 1;
        }
        tool = tool < 0 ? toolMs : std::min(tool, toolMs);
    }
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
