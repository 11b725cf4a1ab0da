// Converts a generated 1080p clip to H.264/AAC in MP4 through the media
// engine's converter with the catalogue's "MP4 H.264 Full HD (1920x1080)"
// profile, so that the bit rate is the profile's, against the ffmpeg program
// doing the same with the same encoder settings, the two taking turns.

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QThread>

#include <algorithm>
#include <cstdio>

#include "clipbench.h"
#include "presetryitem.h"
#include "presetrymodel.h"
#include "profileoutput.h"
#include "qffconverterwrapper.h"
#include "qffpreviewwrapper.h"
#include "toolrun.h"

namespace {

// Used both to generate the clip and to work out its frame count for the report, so the two cannot
// drift apart.
constexpr int kFps = 30;
// The catalogue's profile names no preset; the benchmark chooses one for both sides.
constexpr const char* kPreset = "veryfast";
constexpr int kFullHdProfile = 61;

// Milliseconds of one conversion, or -1 on failure.
double convertOnce(const QString& clip, const COOutput& output, int threads)
{
    // The record is filled and the clip probed before the clock starts, so neither counts towards
    // the conversion time.
    CIInput input;
    setText(input.sourceName, "ufile:" + clip.toUtf8());
    input.volume = 256;
    input.zoomMode = ZoomFull;
    input.selectedVideoId = -1;
    input.selectedAudioId = -1;
    if (!QFFPreviewWrapper::GetFileInfo(clip, &input.mediaInfo))
        return -1;

    QFFConverterWrapper engine;
    QEventLoop loop;
    bool failed = false;
    QStringList log;
    // The loop is the context object of both connections, so the lambdas run in this thread even
    // if a signal comes from another one, and log and failed need no lock.
    QObject::connect(&engine, &QFFConverterWrapper::gotOutputLog, &loop, [&](const QString& line) { log << line; });
    // A canceled job counts as failed, since its time would not cover the whole clip.
    QObject::connect(&engine, &QFFConverterWrapper::convertStopped, &loop, [&](bool error, bool canceled) {
        failed = error || canceled;
        loop.quit();
    });
    // The clock starts before Init(), so setting up the engine is part of the figure, as the start
    // of the process is on the ffmpeg side.
    QElapsedTimer timer;
    timer.start();
    if (!engine.Init(QString(), false, QSize(), threads) || !engine.AddTask(&output, &input)) {
        std::printf("the engine refused the job: %s\n", qPrintable(engine.lastError()));
        return -1;
    }
    engine.Start();
    loop.exec();
    // Taken as soon as the loop ends, before the log is filtered and printed.
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    // What went wrong is in the job's log.
    if (failed)
        std::printf("%s\n", qPrintable(log.filter(QStringLiteral("failed")).join(QLatin1Char('\n'))));
    return failed ? -1 : ms;
}

}  // namespace

int main(int argc, char** argv)
{
    // The profile catalogue draws its badges: a GUI application, on no screen unless told.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform plugin is chosen in this constructor, so QT_QPA_PLATFORM has to be set before
    // it.
    QGuiApplication app(argc, argv);
    ClipBench bench(10, 3);
    bench.parser().addOption({"threads", "Encode threads of both sides (default: the processors, at most 8).", "N"});
    if (!bench.start(app, kFps))
        return 1;
    const QCommandLineParser& parser = bench.parser();
    // A given count is raised to at least 1. Otherwise the processor count is held between 1 and
    // 8, so 16 processors give 8 threads and 4 give 4.
    const int threads = parser.isSet("threads") ? std::max(1, parser.value("threads").toInt())
                                                : std::clamp(QThread::idealThreadCount(), 1, 8);
    const QString clip = bench.clip;
    const QString folder = bench.folder;
    const int seconds = bench.seconds;
    const int runs = bench.runs;
    PresetryModel profiles;
    // The lookup happens only after a successful load. A failed load and an unknown profile both
    // end as null and share the message below.
    const PresetryItem* profile =
        profiles.loadProfileFromDB(QString(), 1, QString(), QDir(folder).filePath("user-profiles.xml"),
                                   QDir(folder).filePath("recent-profiles.xml"))
        ? profiles.profileByID(kFullHdProfile)
        : nullptr;
    // The ffmpeg arguments below name libx264 outright, so a profile with another codec would have
    // the two sides doing different work.
    if (!profile || profile->videoCodec != QLatin1String("libx264")) {
        std::printf("the catalogue has no H.264 profile %d\n", kFullHdProfile);
        return 1;
    }
    const QString engineOut = QDir(folder).filePath("engine-out.mp4");
    const QString toolOut = QDir(folder).filePath("ffmpeg-out.mp4");
    // The record is built once and reused by each engine run. When the profile has no options,
    // trimmed() drops the space left in front of -preset.
    const COOutput output =
        profileOutput(*profile, engineOut, (profile->options + QStringLiteral(" -preset ") + kPreset).trimmed());
    // The count goes in twice because ffmpeg ties an option to the file named after it: the one
    // before -i sets the decoder's threads, the later one the encoder's.
    const QString threadText = QString::number(threads);
    // The profile keeps the source's rate and gives its own profile option.
    QStringList toolArguments {"-nostdin", "-loglevel",
                               "error",    "-y",
                               "-threads", threadText,
                               "-i",       clip,
                               "-c:v",     "libx264",
                               "-preset",  kPreset,
                               "-b:v",     QString::number(profile->videoBitrate),
                               "-s",       QStringLiteral("%1x%2").arg(profile->width).arg(profile->height),
                               "-pix_fmt", "yuv420p",
                               "-threads", threadText};
    // Splitting at spaces turns the option text into separate arguments, as no shell does it here.
    // Empty parts are skipped because ffmpeg would read an empty argument as a file name.
    toolArguments += profile->options.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // The output path has to stay last, since ffmpeg applies output options to the file that
    // follows them.
    toolArguments += {"-c:a",      "aac",
                      "-b:a",      QString::number(profile->audioBitrate),
                      "-ar",       QString::number(profile->audioSampleRate),
                      "-ac",       QString::number(profile->audioChannels),
                      "-movflags", "+faststart",
                      toolOut};

    const bool compare = haveTool("ffmpeg");
    const auto engineRun = [&] {
        // Removes the file of the previous turn, so each conversion starts without one. The ffmpeg
        // side overwrites its own through -y.
        QFile::remove(engineOut);
        return convertOnce(clip, output, threads);
    };
    const auto toolRun = [&] { return timeTool("ffmpeg", toolArguments); };
    Turns turns;
    if (!medianOfTurns(runs, engineRun, compare ? std::function<double()>(toolRun) : nullptr, &turns))
        return 1;
    // Taken from the clip's length, not counted from the output: 10 s at 30 fps are 300 frames,
    // and 300 frames in 1500 ms are reported as 200.0 frames/s.
    const int frames = seconds * kFps;
    std::printf("encode threads: %d (profile \"%s\": libx264 %s, %d kb/s; AAC %d kb/s)\n", threads,
                qPrintable(profile->name()), kPreset, profile->videoBitrate / 1000, profile->audioBitrate / 1000);
    std::printf("engine:  %d frames in %.0f ms (median), %.1f frames/s\n", frames, turns.engine,
                frames * 1000.0 / turns.engine);
    // Without ffmpeg, turns.tool and turns.ratio are still -1, so the lines that divide by them
    // must stay below this return.
    if (!compare)
        return 0;
    std::printf("ffmpeg:  %d frames in %.0f ms (median), %.1f frames/s\n", frames, turns.tool,
                frames * 1000.0 / turns.tool);
    // The ratio is engine time over tool time, so its inverse is the throughput: a ratio of 1.25
    // prints as 80 %.
    std::printf("engine at %.0f %% of ffmpeg's throughput (median wall time ratio %.3f)\n", 100.0 / turns.ratio,
                turns.ratio);
    return 0;
}
