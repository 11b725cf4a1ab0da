// The editor's preview on a generated 1080p H.264 clip with a crop, all four
// picture effects and a text watermark, set through the editor's own form:
// the engine's player is given exactly what the editor's preview gives it
// (both views, the edited record, the watermark scaled to the rendered view)
// and runs unpaced, so the frames per second it decodes and filters say how
// far it is ahead of real time. The ffmpeg program runs the same filter graph
// on the same clip to -f null in the same run, taking turns.

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "clipbench.h"
#include "clipwright.h"
#include "ffeditpreviewsetup.h"
#include "ffvideoitem.h"
#include "ffvideomodel.h"
#include "ffvideomodelitemcontainer.h"
#include "presetryitem.h"
#include "presetrymodel.h"
#include "qffpreviewwrapper.h"
#include "toolrun.h"
#include "zutestseam.h"

namespace {

// The clip's frame rate, used to make it, to fill the profile and to turn measured frame rates
// into multiples of real time.
constexpr int kFps = 30;

// Pictures fetched from the player in one run, counted separately for the rendered and the
// original view.
struct Run
{
    int renders = 0;
    int originals = 0;
};

// One unpaced run of the engine as the editor starts it; milliseconds, or -1.
double playOnce(const FfEditPreviewSetup& setup, Run* run)
{
    // The player is set up anew for each run, and Init() is done before the clock starts.
    QFFPreviewWrapper player;
    if (!player.Init(setup.hasVideo, setup.sourceView, setup.renderView, setup.frame, true, &setup.input))
        return -1;
    *run = Run();
    // One rendered picture of another size than the view clears this for good, and the run then
    // returns -1, since its time would be for different work.
    bool sized = true;
    QObject::connect(&player, &QFFPreviewWrapper::gotOutputRender, &player, [&] {
        QImage image;
        // The signal only announces a picture; it is counted once it has actually been fetched, so
        // the measured time includes handing pictures over to this side.
        if (player.retrieveOutputRender(image)) {
            ++run->renders;
            sized = sized && image.size() == setup.renderView;
        }
    });
    QObject::connect(&player, &QFFPreviewWrapper::gotOutputOriginal, &player, [&] {
        QImage image;
        if (player.retrieveOutputOriginal(image))
            ++run->originals;
    });
    bool error = false;
    QEventLoop loop;
    // Connected before Play() so that the end of the run is not missed; an error reported here
    // makes the result -1.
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
    // A run that ends without any rendered picture is a failure too, not a very fast result.
    return error || !sized || run->renders == 0 ? -1 : ms;
}

// The watermark picture as the engine lays it: its transparency applied.
QImage markAsLaid(const AVWaterMark& mark)
{
    // ARGB32 keeps colours independent of alpha, so the loop can scale alpha alone. In a
    // premultiplied format the colours would have to be scaled with it.
    QImage image = mark.picture.convertToFormat(QImage::Format_ARGB32);
    // A transparency of 30 gives an opacity of 0.7, so a solid pixel's alpha goes from 255 to 178.
    // The clamp keeps at least 0.01 of the mark.
    const double opacity = 1.0 - std::clamp(mark.transparency, 0, 99) / 100.0;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]), int(qAlpha(line[x]) * opacity));
    }
    return image;
}

// The graph the engine builds for these settings: the original picture
// scaled to its view, and the rendered one cropped, fitted (letterbox) into
// its view, with the effects and the watermark; both end in the pixels the
// views are painted from.
QString sameGraph(const FfEditPreviewSetup& setup)
{
    const CIInput& in = setup.input;
    const CICrop& c = in.crop;
    const QSize view = setup.renderView;
    // Fits the crop into the view without distortion: 1600x900 in a 640x480 view becomes 640x360,
    // and the padding below adds 60 lines above and below.
    const QSize fit = QSize(c.width, c.height).scaled(view, Qt::KeepAspectRatio);
    // Integer division rounds each side down to an even number, so 361 becomes 360, and never
    // below 2.
    const QSize zoomed(std::max(2, fit.width() / 2 * 2), std::max(2, fit.height() / 2 * 2));
    // exact=1 stops ffmpeg from rounding the crop to the chroma grid, so odd sizes and offsets are
    // kept.
    QString render = QStringLiteral("crop=%1:%2:%3:%4:exact=1").arg(c.width).arg(c.height).arg(c.left).arg(c.top);
    render += QStringLiteral(",scale=%1:%2").arg(zoomed.width()).arg(zoomed.height());
    if (zoomed != view)
        render += QStringLiteral(",pad=%1:%2:(ow-iw)/2:(oh-ih)/2").arg(view.width()).arg(view.height());
    // The form's whole numbers become filter values around each neutral point: brightness 20 gives
    // 0.2, contrast 10 gives 1.1 and saturation 15 gives 1.15.
    render += QStringLiteral(",eq=brightness=%1:contrast=%2:saturation=%3")
                  .arg(in.brightness / 100.0)
                  .arg(1.0 + in.contrast / 100.0)
                  .arg(1.0 + in.saturation / 100.0);
    // The hue filter takes degrees, so a setting of 10 turns the colours by 18 and 100 would turn
    // them by 180.
    render += QStringLiteral(",hue=h=%1").arg(in.hue * 1.8);
    const AVWaterMark& w = in.watermark;
    // Split feeds the one decoded clip to both branches, which end in [o] and [r], the names main
    // maps. Input 1 is the single watermark picture, which overlay repeats for the whole clip. The
    // text of render has no numbered markers left when it is put in, so the later arg() calls
    // cannot alter it.
    return QStringLiteral("[0:v]split=2[a][b];[a]scale=%1:%2,format=bgra[o];[b]%3[main];"
                          "[1:v]scale=%4:%5,format=bgra[mark];[main][mark]overlay=%6:%7:format=auto,format=bgra[r]")
        .arg(setup.sourceView.width())
        .arg(setup.sourceView.height())
        .arg(render)
        .arg(w.width)
        .arg(w.height)
        .arg(w.left)
        .arg(w.top);
}

template <class T> T* child(QObject* parent, const char* name)
{
    // A missing widget ends the program through qFatal, so callers use the result unchecked and an
    // edit cannot be silently left out of the measurement.
    T* found = parent->findChild<T*>(QLatin1String(name));
    if (!found)
        qFatal("no child %s", name);
    return found;
}

}  // namespace

// Builds a video row, edits it in the real form, reads the preview's settings back and times them
// on both sides. It returns 1 when a step or measurement fails; a missing ffmpeg only drops the
// comparison.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ClipBench bench(20, 3);
    bench.parser().addOption(
        {"editor", "Size of the editor's window, which sets the views' sizes.", "WxH", "1000x640"});
    if (!bench.start(app, kFps))
        return 1;
    const QString folder = bench.folder;

    // The row and its output, as the video pages hold them.
    PresetryModel profiles;
    if (!profiles.loadProfileFromDB(QString(), 1, QString(), QDir(folder).filePath("user.xml"),
                                    QDir(folder).filePath("recent.xml")))
        return 1;
    PresetryItem values(0, QString());
    values.extension = QStringLiteral(".mp4");
    values.formatName = QStringLiteral("mp4");
    values.videoCodec = QStringLiteral("libx264");
    values.width = 1280;
    values.height = 720;
    values.videoBitrate = 5000000;
    // Frame rates are held in thousandths, so 30 frames per second is 30000.
    values.frameRate = kFps * 1000;
    values.aspectNumerator = 16;
    values.aspectDenominator = 9;
    values.audioCodec = QStringLiteral("aac");
    values.audioSampleRate = 44100;
    values.audioBitrate = 160000;
    values.audioChannels = 2;
    const QModelIndex profile = profiles.addUserProfile(QStringLiteral("HD 720p"), values);
    static const char* const columns[] = {FfVideoModelItem::ffvideo_column_name, nullptr};
    FfVideoModel model;
    model.setShownColumns(columns);
    model.setProfileModel(&profiles);
    auto* item = new FfVideoItem(&model, nullptr);
    QString error;
    if (!item->loadFile(bench.clip, error, false, profile)) {
        std::printf("cannot load the clip: %s\n", qPrintable(error));
        return 1;
    }
    // The row goes into the model first, since the editor is opened below on its model index.
    model.virtualRootItem()->modelInsertItems({item}, -1);

    // The edits, made in the editor's form.
    const QStringList sides = bench.parser().value("editor").split(QLatin1Char('x'));
    Clipwright editor;
    // Each side falls back on its own: "800" alone gives 800x640, and text without numbers gives
    // 1000x640.
    editor.resize(sides.value(0).toInt() > 0 ? sides.value(0).toInt() : 1000,
                  sides.value(1).toInt() > 0 ? sides.value(1).toInt() : 640);
    editor.show();
    // The views' sizes follow from the window's, so the window is waited for before the editor is
    // given its row.
    if (!QTest::qWaitForWindowExposed(&editor) || !editor.Init(model.itemIndex(item), 2))
        return 1;
    child<QCheckBox>(&editor, "chkKeepAspectRatio")->setChecked(false);
    // The crop is centred in the 1920x1080 picture: 160 columns are left at each side of 1600, and
    // 90 lines above and below 900.
    child<QSpinBox>(&editor, "spinCropWidth")->setValue(1600);
    child<QSpinBox>(&editor, "spinCropHeight")->setValue(900);
    child<QSpinBox>(&editor, "spinCropLeft")->setValue(160);
    child<QSpinBox>(&editor, "spinCropTop")->setValue(90);
    child<QSpinBox>(&editor, "spxBrightness")->setValue(20);
    child<QSpinBox>(&editor, "spxContrast")->setValue(10);
    child<QSpinBox>(&editor, "spxSaturation")->setValue(15);
    child<QSpinBox>(&editor, "spxHue")->setValue(10);
    child<QCheckBox>(&editor, "chkWatermarkEnable")->setChecked(true);
    child<QSpinBox>(&editor, "spinWatermarkLeft")->setValue(40);
    child<QSpinBox>(&editor, "spinWatermarkTop")->setValue(30);
    child<QSpinBox>(&editor, "spinWatermarkTransparent")->setValue(30);
    // Set before the click because the colour dialog would otherwise wait for a user. The
    // responder picks the colour and accepts, and is removed right after the click.
    ZuTestSeam::setDialogResponder([](QDialog* frame, QWidget*) {
        if (auto* colours = qobject_cast<QColorDialog*>(frame)) {
            colours->setCurrentColor(QColor(255, 200, 0));
            colours->accept();
        }
        return int(QDialog::Rejected);
    });
    child<QToolButton>(&editor, "btnWatermarkTextColor")->click();
    ZuTestSeam::reset();
    auto* text = child<QLineEdit>(&editor, "edtWatermarkText");
    // The text is typed as key events, so the form handles it as a user's input; the events still
    // queued are then processed before the settings are read.
    text->setFocus();
    QTest::keyClicks(text, QStringLiteral("Harborline"));
    QCoreApplication::processEvents();

    // Taken once, after all edits, and used for every engine run as well as for the ffmpeg graph,
    // so both sides work from the same values.
    const FfEditPreviewSetup setup = editor.previewSetup(false);
    const AVWaterMark& mark = setup.input.watermark;
    if (mark.picture.isNull()) {
        std::printf("the watermark did not come through\n");
        return 1;
    }
    const QString markFile = QDir(folder).filePath("mark.png");
    // PNG is lossless and keeps alpha, so ffmpeg overlays exactly the pixels computed here, with
    // no opacity filter of its own.
    markAsLaid(mark).save(markFile, "PNG");
    const QString graph = sameGraph(setup);
    std::printf("source view %dx%d, rendered view %dx%d, watermark %dx%d at %d,%d\n", setup.sourceView.width(),
                setup.sourceView.height(), setup.renderView.width(), setup.renderView.height(), mark.width, mark.height,
                mark.left, mark.top);
    std::printf("graph: %s\n", qPrintable(graph));

    const bool compare = haveTool("ffmpeg");
    Run run;
    const auto toolRun = [&] {
        // Each branch of the graph gets its own null output, so ffmpeg produces both views'
        // pictures but encodes no file. The input option -an leaves the clip's audio out.
        return timeTool(
            "ffmpeg", {"-nostdin", "-loglevel", "error", "-an", "-i",   bench.clip, "-i",   markFile, "-filter_complex",
                       graph,      "-map",      "[o]",   "-f",  "null", "-",        "-map", "[r]",    "-f",
                       "null",     "-"});
    };
    Turns turns;
    if (!medianOfTurns(
            bench.runs, [&] { return playOnce(setup, &run); }, compare ? std::function<double()>(toolRun) : nullptr,
            &turns))
        return 1;
    const double best = turns.engine;
    const double tool = turns.tool;
    // playOnce clears the counters at each start, so these are the last run's counts, set against
    // the median time.
    const int frames = run.renders;
    // For example, 600 frames in 2000 ms are 300 frames/s, which is 10 times real time at 30
    // frames per second.
    const double previewFps = frames * 1000.0 / best;
    std::printf("preview: %d frames (%d originals beside them) in %.0f ms (median), %.1f frames/s, %.1f x real time\n",
                frames, run.originals, best, previewFps, previewFps / kFps);
    if (!compare)
        return 0;
    // ffmpeg's own frames are not counted; its rate uses the engine's count, so the two rates
    // differ only by their times.
    const double toolFps = frames * 1000.0 / tool;
    std::printf("ffmpeg:  %d frames in %.0f ms, %.1f frames/s (-f null, same graph)\n", frames, tool, toolFps);
    // The first figure compares the two medians, the second is the median of the ratios within
    // each turn. That ratio is of times, so it is inverted to compare rates, and above 1 means the
    // preview is faster.
    std::printf("preview at %.2f x ffmpeg's rate (median of the turns' ratios %.2f)\n", previewFps / toolFps,
                1.0 / turns.ratio);
    return 0;
}
