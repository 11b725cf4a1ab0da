// The DVD loader and a DVD rip on a generated disc: loading the disc into the
// video list (analysis to a shown tree) against lsdvd reading the same
// folder, and ripping its long title through the catalogue's iPod video
// profile against the ffmpeg program converting the title's VOB files with
// the same settings, the two sides taking turns.

#include <QApplication>
#include <QCommandLineParser>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <cstdio>

#include "dvdfolder.h"
#include "ffvideomodel.h"
#include "ffvideomodelitem.h"
#include "presetryitem.h"
#include "presetrymodel.h"
#include "profileoutput.h"
#include "qffconverterwrapper.h"
#include "qffpreviewwrapper.h"
#include "toolrun.h"
#include "zutestseam.h"

namespace {

// Looked up with profileByID in main, which ends with 1 when the catalogue has no such profile.
constexpr int kIPodVideoProfile = 2;

// Milliseconds from the call until the disc's tree is in the list and the
// view has painted it, or -1.
double loadOnce(const QString& root, QTreeView* view)
{
    // A fresh model for each turn, attached to the view before the clock starts, so the time
    // covers the load, the expansion and the painting but not the setup.
    FfVideoModel model;
    static const char* const columns[] = {FfVideoModelItem::ffvideo_column_name, nullptr};
    model.setShownColumns(columns);
    view->setModel(&model);
    QElapsedTimer timer;
    timer.start();
    const bool loaded = model.appendDVDFolder(root, false, QModelIndex(), view, false, 3);
    if (!loaded || !model.getDVDItem())
        return -1;
    view->expandAll();
    // repaint() paints before it returns, where update() would only queue the painting and leave
    // it out of the measured time.
    view->repaint();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    // The view outlives this call and the model does not, so the two are parted here, after the
    // time has been taken.
    view->setModel(nullptr);
    return ms;
}

// Converts one title and returns the milliseconds, or -1 when probing, setup or the conversion
// fails, or when the source has no audio stream. Probing and engine setup are inside the timed
// span, just as the ffmpeg program has to open and probe its input within its own time.
double ripOnce(const QString& source, const COOutput& output, int threads)
{
    CIInput input;
    setText(input.sourceName, source.toUtf8());
    input.inputOptions = kCodeclineInputOptions;
    input.volume = 256;
    input.zoomMode = ZoomLetterbox;
    QElapsedTimer timer;
    timer.start();
    if (!QFFPreviewWrapper::GetFileInfo(source, &input.mediaInfo) || input.mediaInfo.audioCount < 1)
        return -1;
    // The whole title is converted: full duration, the first video and audio streams, and a crop
    // that covers the entire picture.
    input.trimLength = input.mediaInfo.duration;
    input.selectedVideoId = input.mediaInfo.video[0].streamId;
    input.selectedAudioId = input.mediaInfo.audio[0].streamId;
    input.crop = {0, 0, input.mediaInfo.video[0].width, input.mediaInfo.video[0].height};
    QFFConverterWrapper engine;
    QEventLoop loop;
    bool failed = false;
    // Connected before Start() so that the end of the conversion cannot be missed. A canceled
    // conversion counts as failed, and quit() lets loop.exec() below return.
    QObject::connect(&engine, &QFFConverterWrapper::convertStopped, &loop, [&](bool error, bool canceled) {
        failed = error || canceled;
        loop.quit();
    });
    if (!engine.Init(QString(), false, QSize(), threads) || !engine.AddTask(&output, &input))
        return -1;
    engine.Start();
    loop.exec();
    return failed ? -1 : double(timer.nsecsElapsed()) / 1e6;
}

}  // namespace

// Makes the disc, times the loading, then times the rip. It returns 1 as soon as the disc, a
// measurement or the profile fails, and 0 otherwise. The comparison tools are optional: without
// them the engine's figures are still printed.
int main(int argc, char** argv)
{
    // Must come before QApplication, which chooses its platform plugin when constructed. A
    // platform set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"seconds", "Length of the disc's long title (default 60).", "N"});
    parser.addOption({"runs", "Turns of each side (default 5).", "N"});
    parser.addOption({"threads", "Encode threads of both sides (default: the processors, at most 8).", "N"});
    parser.process(app);
    // At least 2 seconds, which also covers text that is not a number.
    const int seconds = parser.isSet("seconds") ? std::max(2, parser.value("seconds").toInt()) : 60;
    const int runs = parser.isSet("runs") ? std::max(1, parser.value("runs").toInt()) : 5;
    // With no option given, 16 processors give 8 threads and 4 give 4. An explicit number is not
    // held to 8.
    const int threads = parser.isSet("threads") ? std::max(1, parser.value("threads").toInt())
                                                : std::clamp(QThread::idealThreadCount(), 1, 8);

    QTemporaryDir folder;
    // The slash at the end matters: paths below are made by plain joining, such as root +
    // "VIDEO_TS".
    const QString root = folder.filePath("Disc") + '/';
    QDir().mkpath(root);
    // A long title with a chapter every ten seconds and a short one beside it.
    DvdFolder::Layout layout = DvdFolder::standard();
    // The title's length is in milliseconds but its chapter starts are in seconds. With 25 seconds
    // this gives 25000 and chapters at 0, 10 and 20.
    DvdFolder::Title longTitle {seconds * 1000, {}};
    for (int s = 0; s < seconds; s += 10)
        longTitle.chapterStarts.append(s);
    // The long title comes first, so the rip below can address it as title 1 and find its video in
    // the VTS_01 files.
    layout.titles = {longTitle, DvdFolder::Title {5000, {0.0}}};
    QString error;
    QElapsedTimer made;
    made.start();
    if (!DvdFolder::make(root, layout, &error)) {
        std::printf("the DVD could not be made: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("DVD of a %d s and a 5 s title made in %.1f s\n", seconds, made.elapsed() / 1000.0);

    // The progress dialog ends itself when the worker has finished; its end
    // is waited for by an event loop, as the modal one would, not by polling.
    ZuTestSeam::setDialogResponder([](QDialog* frame, QWidget*) {
        QEventLoop loop;
        QObject::connect(frame, &QDialog::finished, &loop, &QEventLoop::quit);
        // An upper bound of ten minutes, so a worker that never finishes cannot hang the
        // benchmark.
        QTimer::singleShot(600000, &loop, &QEventLoop::quit);
        // A dialog that has already closed will not emit finished again, and waiting for it would
        // last until the timer fires.
        if (frame->isVisible())
            loop.exec();
        return 0;
    });
    QTreeView view;
    view.resize(800, 600);
    view.show();
    // Both tools are required for either comparison; with one missing, both measurements run the
    // engine alone.
    const bool compare = haveTool("lsdvd") && haveTool("ffmpeg");
    Turns load;
    // The tool's lambda is wrapped in std::function because a bare lambda and nullptr have no
    // common type for the conditional operator.
    if (!medianOfTurns(
            runs, [&] { return loadOnce(root, &view); },
            compare ? std::function<double()>([&] {
                return timeTool("lsdvd", {"-x", root});
            })
                    : nullptr,
            &load))
        return 1;
    std::printf("load to a shown tree: %.1f ms (median)", load.engine);
    if (compare)
        std::printf("; lsdvd -x %.1f ms; ratio %.2f", load.tool, load.ratio);
    std::printf("\n");

    PresetryModel profiles;
    // The user and recent profile files are placed in the temporary folder, apart from any the
    // user has.
    const PresetryItem* profile =
        profiles.loadProfileFromDB(QString(), 1, QString(), folder.filePath("user-profiles.xml"),
                                   folder.filePath("recent-profiles.xml"))
        ? profiles.profileByID(kIPodVideoProfile)
        : nullptr;
    if (!profile) {
        std::printf("the catalogue has no profile %d\n", kIPodVideoProfile);
        return 1;
    }
    const QString engineOut = folder.filePath("engine-out.m4v");
    const QString toolOut = folder.filePath("ffmpeg-out.m4v");
    const COOutput output = profileOutput(*profile, engineOut, profile->options);
    QStringList vobs;
    // entryList sorts by name, so the parts are joined in playing order. VTS_01_0.VOB is left out
    // because on a DVD it holds the menu, not the title.
    for (const QString& name : QDir(root + "VIDEO_TS").entryList({"VTS_01_*.VOB"}))
        if (name != "VTS_01_0.VOB")
            vobs << root + "VIDEO_TS/" + name;
    // Given twice below because ffmpeg applies options to the next file named: the first sets the
    // decoder's threads, the second the encoder's. In the filter, a 320x240 profile would scale
    // the picture to 320x180 and pad (240 - 180) / 2 = 30 lines above it.
    const QString threadText = QString::number(threads);
    // The same letterbox the engine makes of 16:9 pictures in a 4:3 frame.
    QStringList toolArguments {"-nostdin",
                               "-loglevel",
                               "error",
                               "-y",
                               "-threads",
                               threadText,
                               "-i",
                               "concat:" + vobs.join('|'),
                               "-map",
                               "0:v:0",
                               "-map",
                               "0:#0x80",
                               "-vf",
                               QStringLiteral("scale=%1:%2,setsar=1,pad=%1:%3:0:(oh-ih)/2")
                                   .arg(profile->width)
                                   .arg(profile->width * 9 / 16)
                                   .arg(profile->height),
                               "-c:v",
                               "libx264",
                               "-b:v",
                               QString::number(profile->videoBitrate),
                               "-g",
                               QString::number(profile->keyFrameInterval),
                               "-pix_fmt",
                               "yuv420p",
                               "-threads",
                               threadText};
    // Each option and value must be an argument of its own. Empty parts are skipped, since ffmpeg
    // would take an empty argument for an output name.
    toolArguments += profile->options.split(' ', Qt::SkipEmptyParts);
    // The output path stays last, because ffmpeg applies the options before it to that file.
    toolArguments += {"-c:a", "aac",
                      "-b:a", QString::number(profile->audioBitrate),
                      "-ar",  QString::number(profile->audioSampleRate),
                      "-ac",  QString::number(profile->audioChannels),
                      "-f",   profile->formatName,
                      toolOut};
    Turns rip;
    const QString source = "udvd:" + root + "/1";
    if (!medianOfTurns(
            runs,
            [&] {
                // Each turn starts without the previous output, and the removal is outside
                // ripOnce's clock. The ffmpeg side overwrites its file through -y.
                QFile::remove(engineOut);
                return ripOnce(source, output, threads);
            },
            compare ? std::function<double()>([&] { return timeTool("ffmpeg", toolArguments); }) : nullptr, &rip))
        return 1;
    // The speed is the title's length over the median time: 60 s ripped in 3000 ms prints 20.0 x
    // real time.
    std::printf("rip of the %d s title (\"%s\", %d threads): %.0f ms (median), %.1f x real time", seconds,
                qPrintable(profile->name()), threads, rip.engine, seconds * 1000.0 / rip.engine);
    if (compare)
        std::printf("; ffmpeg on the VOB files %.0f ms; ratio %.2f", rip.tool, rip.ratio);
    std::printf("\n");
    ZuTestSeam::reset();
    return 0;
}
