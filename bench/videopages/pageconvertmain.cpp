// The converter page converting a checked list of generated 1080p clips to
// the iPhone 720p profile into My Cache, through its short tool bar and the
// controller's "Task Process" window, against the ffmpeg program converting
// the same files one after another with the settings the engine is given and
// the same threads. The two sides take turns; wall times from the click to
// the window's end, and of the whole ffmpeg series.

#include <QApplication>
#include <QCheckBox>
#include <QCommandLineParser>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <cstdio>

#include "ffaddfileprocessingdlg.h"
#include "ffaddfileresultdlg.h"
#include "ffvideomodel.h"
#include "mediagen.h"
#include "presetrybox.h"
#include "presetryitem.h"
#include "presetrymodel.h"
#include "zutestseam.h"

#include "core/controller/devicemodel.h"
#include "core/services/userprompter.h"
#include "core/settings/globalsettings.h"
#include "core/settings/preferencevalues.h"
#include "shell/dialogprompter.h"
#include "tasks/dialogtasksessionlauncher.h"
#include "tasks/transferprogressform.h"
#include "toolrun.h"
#include "videopages/converteroptionholder.h"
#include "videopages/ffvideoform.h"
#include "videopages/optiondialog.h"
#include "videopages/videopageprofiles.h"

namespace {

// "iPhone 4 H.264 HD (1280x720)" of the built-in catalogue.
constexpr int kIPhoneGroup = 4;
constexpr int kIPhone720Profile = 14;
constexpr int kFps = 30;

// Answers the file chooser with a preset list, so the page's add action runs without anyone
// picking files. Set files before triggering the action.
class FilePrompter : public DialogPrompter
{
public:
    QStringList chooseFiles(QWidget*, const QString&, const QString&, const QString&, QString*) override
    {
        return files;
    }
    QStringList files;
};

// ffmpeg's arguments for one file: what the engine receives for the profile.
QStringList toolArguments(const PresetryItem& profile, const QString& input, const QString& output, int threads)
{
    const QString threadText = QString::number(threads);
    // ffmpeg applies an option to the next file named after it, so this thread count governs
    // decoding and the one repeated further down governs encoding. With -nostdin the program
    // cannot stop to wait for terminal input.
    QStringList arguments {"-nostdin", "-loglevel", "error", "-y", "-threads", threadText, "-i", input};
    // The profile keeps its frame rate in thousandths, so 30000 is passed as the fraction
    // 30000/1000, which is 30 frames per second.
    arguments << "-c:v" << profile.videoCodec << "-s" << QStringLiteral("%1x%2").arg(profile.width).arg(profile.height)
              << "-r" << QStringLiteral("%1/1000").arg(profile.frameRate) << "-pix_fmt"
              << "yuv420p";
    if (profile.keyFrameInterval > 0)
        arguments << "-g" << QString::number(profile.keyFrameInterval);
    // Splits at plain spaces, so an option value cannot itself contain one. Empty parts are
    // dropped because ffmpeg would take an empty argument for a file name.
    arguments << QString(profile.options).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    arguments << "-threads" << threadText << "-c:a" << profile.audioCodec << "-ar"
              << QString::number(profile.audioSampleRate) << "-b:a" << QString::number(profile.audioBitrate) << "-ac"
              << QString::number(profile.audioChannels) << "-f" << profile.formatName << "-movflags"
              << "+faststart" << output;
    return arguments;
}

// Deletes the folder with everything in it and makes it anew, so a turn neither meets nor counts
// the results of the one before.
void emptyFolder(const QString& folder)
{
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"files", "Clips in the list.", "N", "10"});
    parser.addOption({"seconds", "Length of each clip.", "N", "10"});
    parser.addOption({"runs", "Turns of each side; the best is reported.", "N", "2"});
    parser.addOption({"threads", "Conversion threads of both sides (default: the options' count).", "N"});
    parser.addOption({"no-preview", "Switch the conversion window's preview off as it opens."});
    parser.addOption({"folder", "Where the clips and what is made of them go (default: a temporary folder).", "DIR"});
    parser.process(app);
    const int fileCount = std::max(1, parser.value("files").toInt());
    const int seconds = std::max(1, parser.value("seconds").toInt());
    const int runs = std::max(1, parser.value("runs").toInt());
    QTemporaryDir temp;
    // Files in a folder given by the user stay after the run; the temporary one is removed with
    // its contents when temp goes out of scope.
    const QString folder = parser.isSet("folder") ? parser.value("folder") : temp.path();
    QDir().mkpath(folder);
    if (!mediagen::hasH264Encoder()) {
        std::printf("this FFmpeg build has no H.264 encoder\n");
        return 1;
    }

    initGlobalSettings();
    if (parser.isSet("threads")) {
        const int threads = std::clamp(parser.value("threads").toInt(), 1, 32);
        // Builds a mask with one low bit set per thread: 4 threads give 15. The shift is done in
        // 64 bits because 32 threads would shift a 32-bit value out of range.
        ConverterOptionHolder::instance()->setCPUAffinity(int((quint64(1) << threads) - 1));
    }
    // Read after the mask is stored, so that ffmpeg gets the count the page converts with, whether
    // it came from the command line or from the options.
    const int threads = OptionDialog::convertThreadCount();

    std::printf("making %d %d s 1920x1080 H.264 clips at %d fps...\n", fileCount, seconds, kFps);
    QStringList clips;
    const QString first = QDir(folder).filePath("clip-0.mp4");
    QString error;
    if (!mediagen::writeVideo(first, seconds * 1000, QSize(1920, 1080), kFps, {}, &error)) {
        std::printf("cannot make the clip: %s\n", qPrintable(error));
        return 1;
    }
    clips << first;
    // Only the first clip is encoded; the others are copies, so every file in the list costs the
    // same to convert.
    for (int i = 1; i < fileCount; ++i) {
        const QString copy = QDir(folder).filePath(QStringLiteral("clip-%1.mp4").arg(i));
        // A clip left in the folder by an earlier run would make QFile::copy fail.
        QFile::remove(copy);
        if (!QFile::copy(first, copy))
            return 1;
        clips << copy;
    }

    FilePrompter prompter;
    DialogTaskSessionLauncher launcher;
    UserPrompter::install(&prompter);
    TaskSessionLauncher::install(&launcher);
    const QString cache = QDir(folder).filePath("MyCache");
    currentPreferences.cacheDirectory = cache;

    // The add's dialogs end at once; the conversion window once its conversion has ended.
    const bool noPreview = parser.isSet("no-preview");
    // Runs for the dialogs the page opens and returns 1 only for the conversion window. The add's
    // result dialog is accepted and then falls through to the return of 0, as its content is no
    // TransferProgressForm.
    ZuTestSeam::setDialogResponder([noPreview](QDialog*, QWidget* content) {
        if (auto* result = qobject_cast<FfAddFileResultDlg*>(content))
            result->accept();
        auto* form = qobject_cast<TransferProgressForm*>(content);
        if (!form)
            return 0;
        if (noPreview)
            form->findChild<QCheckBox*>(QStringLiteral("chkPreview"))->setChecked(false);
        // The spy records only what is emitted after its creation, so it comes before the state
        // check. A conversion that is already over skips the wait; otherwise wait() runs an event
        // loop that keeps the window working, for 24 hours at most.
        QSignalSpy ended(form->session(), &TaskSession::conversionEnded);
        if (form->isConverting())
            ended.wait(24 * 3600 * 1000);
        return 1;
    });
    ZuTestSeam::setMessageResponder([](const ZuMessageRequest&) { return QDialogButtonBox::Yes; });

    DeviceModel* controller = DeviceModel::instance();
    FfVideoModel* list = controller->videoConverterModel();
    FfVideoForm page;
    page.setDVDRipMode(false);
    page.setFfVideoModel(list);
    page.resize(1000, 600);
    page.show();
    controller->onVideoConverterSelected();
    PresetryModel* catalogue = page.profiles()->profileModel();
    const QModelIndex iPhone = catalogue->indexByGroupIDAndProfileID(kIPhoneGroup, kIPhone720Profile);
    const PresetryItem* profile = catalogue->profileByModelIndex(iPhone);
    if (!profile) {
        std::printf("the catalogue has no iPhone 720p profile\n");
        return 1;
    }
    // The page is set to the same catalogue entry that toolArguments() reads, so both sides
    // convert to one profile.
    page.findChild<PresetryBox*>(QStringLiteral("cmbProfile"))->setCurrentItemIndex(iPhone);
    QSignalSpy appended(list, &FfVideoModel::filesAppended);
    prompter.files = clips;
    page.onActAddVideo();
    // The row count is compared only after the signal, since the clips are added in the
    // background. A timeout of 120 seconds or a single clip missing from the list ends the
    // program.
    if (!appended.wait(120000) || list->rowCount() != fileCount) {
        std::printf("the clips were not added\n");
        return 1;
    }
    auto* toCache = page.findChild<QToolButton*>(QStringLiteral("btnToPC"));

    QList<double> pageTimes;
    QList<double> toolTimes;
    // One turn of the page. The folder is emptied before the clock starts, and the clock is read
    // right after click(), which relies on the conversion window running to its end inside the
    // click. A wrong number of files in the cache turns the result into -1, though the time is
    // already in pageTimes.
    const auto pageRun = [&]() -> double {
        emptyFolder(cache);
        QElapsedTimer timer;
        timer.start();
        toCache->click();
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        pageTimes << ms;
        return QDir(cache).entryList(QDir::Files).size() == fileCount ? ms : -1;
    };
    const QString toolFolder = QDir(folder).filePath("ffmpeg");
    // One turn of ffmpeg: the sum of the single program runs, without the work between them. A
    // failed file returns -1 at once and leaves no entry in toolTimes.
    const auto toolRun = [&]() -> double {
        emptyFolder(toolFolder);
        double total = 0;
        for (int i = 0; i < clips.size(); ++i) {
            const QString output =
                QDir(toolFolder).filePath(QStringLiteral("clip-%1%2").arg(i).arg(profile->extension));
            const double ms = timeTool("ffmpeg", toolArguments(*profile, clips.at(i), output, threads));
            if (ms < 0)
                return -1;
            total += ms;
        }
        toolTimes << total;
        return total;
    };

    const bool compare = haveTool("ffmpeg");
    Turns turns;
    // Without ffmpeg an empty function is passed and only the page is measured.
    if (!medianOfTurns(runs, pageRun, compare ? std::function<double()>(toolRun) : nullptr, &turns))
        return 1;
    const double best = turns.engine;
    const double tool = turns.tool;
    std::printf("%d clips of %d s, profile \"%s\", %d conversion threads\n", fileCount, seconds,
                qPrintable(profile->name()), threads);
    std::printf("page:    %.0f ms (median)\n", best);
    for (int i = 0; i < pageTimes.size(); ++i) {
        std::printf("  turn %d: page %.0f ms", i + 1, pageTimes.at(i));
        // toolTimes stays empty when ffmpeg is not there. A ratio below 1 means the page was
        // faster: 9000 ms against 10000 ms prints 0.900.
        if (i < toolTimes.size())
            std::printf(", ffmpeg %.0f ms, ratio %.3f", toolTimes.at(i), pageTimes.at(i) / toolTimes.at(i));
        std::printf("\n");
    }
    if (compare) {
        std::printf("ffmpeg:  %.0f ms (median)\n", tool);
        // Throughput is the inverse of the time ratio, so a ratio of 0.8 prints as 125 %.
        std::printf("page at %.0f %% of ffmpeg's throughput (median of the turns' wall time ratios %.3f)\n",
                    100.0 / turns.ratio, turns.ratio);
    }
    page.hide();
    // The list belongs to the controller, so it is emptied before the controller is released.
    list->removeAll();
    ZuTestSeam::reset();
    // The launcher and the prompter are locals of main, so their installed pointers are cleared
    // while both still exist.
    TaskSessionLauncher::install(nullptr);
    UserPrompter::install(nullptr);
    DeviceModel::release();
    return 0;
}
