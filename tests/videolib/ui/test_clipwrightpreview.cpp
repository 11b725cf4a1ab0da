/*
 * Drives a live Clipwright editor through its widgets and checks what play, stop, pause, section
 * play and seeking do to the preview engine, the two video views and the controls. It also checks
 * that a converted file holds the picture the preview showed. The media files and profiles are
 * made once, while each test gets its own model and editor. A test adds a row, starts an engine by
 * a button click, then waits on the engine's signals or polls widget state. The final test sets a
 * captured preview render against a frame decoded separately with FFmpeg, by PSNR and by mean
 * colour under the watermark.
 */
#include <QCheckBox>
#include <QColorDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>

#include <cmath>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include "clipwright.h"
#include "ffeditpreviewsetup.h"
#include "ffeditrules.h"
#include "ffvideoconverter.h"
#include "ffwatermarkhelper.h"
#include "mediagen.h"
#include "qffpreviewwrapper.h"
#include "zusettings.h"
#include "zutestseam.h"
#include "zutrimseekingbar.h"
#include "zuvideooperationviewer.h"

#include "editorfixture.h"

using editorfixture::child;
using editorfixture::waitFor;

namespace {

// The picture of a file's video at `seconds` (the first frame that starts
// there or later), decoded with FFmpeg's libraries; null when there is none.
QImage decodedFrameAt(const QString& file, double seconds)
{
    AVFormatContext* format = nullptr;
    // A failed open frees the context itself, so this return has nothing to close.
    if (avformat_open_input(&format, QFile::encodeName(file).constData(), nullptr, nullptr) < 0)
        return QImage();
    QImage picture;
    const AVCodec* codec = nullptr;
    // A negative index leaves the decoder null, which skips the decoding and falls through to the
    // shared cleanup.
    const int index = avformat_find_stream_info(format, nullptr) >= 0
        ? av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0)
        : -1;
    AVCodecContext* decoder = index >= 0 ? avcodec_alloc_context3(codec) : nullptr;
    if (decoder && avcodec_parameters_to_context(decoder, format->streams[index]->codecpar) >= 0
        && avcodec_open2(decoder, codec, nullptr) >= 0) {
        const AVStream* stream = format->streams[index];
        // Times count from the stream's own start, so a file whose first timestamp is not zero
        // still has its first frame at 0.
        const double start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time * av_q2d(stream->time_base);
        // Half a frame of tolerance absorbs timestamp rounding without letting in the neighbour.
        // At 25 fps it is 0.02, so a request for 1.0 accepts a frame stamped 0.999 but not the one
        // at 0.96. An unknown rate counts as 1 fps.
        const double half = 0.5 / std::max(1.0, av_q2d(stream->avg_frame_rate));
        AVPacket* packet = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        bool done = false;
        // One packet may yield no frame or several, so this receives until the decoder wants more
        // input or the wanted frame is found.
        const auto take = [&] {
            while (!done && avcodec_receive_frame(decoder, frame) >= 0) {
                const double t = frame->best_effort_timestamp * av_q2d(stream->time_base) - start;
                if (t + half >= seconds) {
                    picture = QImage(frame->width, frame->height, QImage::Format_RGB32);
                    SwsContext* scaler =
                        sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format), frame->width,
                                       frame->height, AV_PIX_FMT_RGB32, SWS_BILINEAR, nullptr, nullptr, nullptr);
                    // QImage's RGB32 and FFmpeg's RGB32 are both 32-bit words in native byte
                    // order, so the scaler writes straight into the image.
                    uint8_t* planes[] = {picture.bits()};
                    const int strides[] = {int(picture.bytesPerLine())};
                    sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, planes, strides);
                    sws_freeContext(scaler);
                    done = true;
                }
                av_frame_unref(frame);
            }
        };
        // Reads from the beginning rather than seeking, so the result does not depend on where the
        // key frames lie.
        while (!done && av_read_frame(format, packet) >= 0) {
            if (packet->stream_index == index && avcodec_send_packet(decoder, packet) >= 0)
                take();
            av_packet_unref(packet);
        }
        // A null packet flushes the decoder. Without it, a wanted frame near the end could stay
        // inside, held back for reordering.
        if (!done && avcodec_send_packet(decoder, nullptr) >= 0)
            take();
        av_frame_free(&frame);
        av_packet_free(&packet);
    }
    avcodec_free_context(&decoder);
    avformat_close_input(&format);
    return picture;
}

// Likeness in decibels over the three colour channels; higher is closer. If every channel is off
// by 5, the mean square error is 25 and the result about 34 dB. Identical pictures give 99 instead
// of a division by zero. The loops follow the size of `a`, so `b` must be at least as large.
double psnr(const QImage& a, const QImage& b)
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            for (int d : {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q)})
                sum += double(d) * d;
        }
    const double mse = sum / (3.0 * a.width() * a.height());
    return mse <= 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

// Mean colour of `frame` where the mark is solid (an opaque pixel with opaque
// neighbours), the mark laid at `at`.
QColor meanUnderMark(const QImage& frame, const QImage& mark, QPoint at, int* count)
{
    double r = 0, g = 0, b = 0;
    *count = 0;
    // The outermost rows and columns are skipped because the 3x3 neighbourhood would reach outside
    // the mark.
    for (int y = 1; y + 1 < mark.height(); ++y)
        for (int x = 1; x + 1 < mark.width(); ++x) {
            bool solid = true;
            // Antialiased edge pixels mix the mark with the picture behind it, and lossy video
            // smears colour across edges. Only pixels well inside a stroke tell the mark's own
            // colour.
            for (int dy = -1; dy <= 1 && solid; ++dy)
                for (int dx = -1; dx <= 1 && solid; ++dx)
                    solid = qAlpha(mark.pixel(x + dx, y + dy)) == 255;
            if (!solid)
                continue;
            // The mark laid at `at` has to fit inside the frame, as nothing is clipped here.
            const QRgb p = frame.pixel(at.x() + x, at.y() + y);
            r += qRed(p);
            g += qGreen(p);
            b += qBlue(p);
            ++*count;
        }
    // With no solid pixel the colour is invalid, so callers look at the count before they trust
    // the mean.
    if (*count == 0)
        return QColor();
    return QColor(int(r / *count), int(g / *count), int(b / *count));
}

// The frames of the editor's current run, by time.
struct RunFrames
{
    explicit RunFrames(QFFPreviewWrapper* engine)
    {
        // The engine is the connection's context, so the connection ends with the engine while the
        // collected pictures stay readable after a stop. A second render for the same time
        // replaces the first.
        QObject::connect(engine, &QFFPreviewWrapper::gotOutputRender, engine, [this, engine](double t) {
            QImage image;
            if (engine->retrieveOutputRender(image))
                renders.insert(t, image);
        });
    }
    // The map is sorted by time, so firstKey and lastKey are the earliest and latest times
    // rendered, whatever order they arrived in.
    QMap<double, QImage> renders;
};

}  // namespace

class TestClipwrightPreview : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void stopClearsTheViewsAndTheEngineGoesAfterItsSignal();
    void failedStartKeepsNoEngine();
    void editorPlayingIsDeletedPromptly();
    void sectionPlayStartsAtTheTrimStart();
    void seekBarSeeksOnlyForTheUser();
    void soundSourceKeepsItsPictureAfterStop();
    void convertedFrameShowsWhatThePreviewShowed();

private:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    template <class T> T* w(const char* name) const { return child<T>(m_editor.get(), name); }
    // Looked up afresh on each call, since a stop deletes the engine and the next play makes
    // another. Null when there is none.
    QFFPreviewWrapper* engine() const { return m_editor->findChild<QFFPreviewWrapper*>(); }
    int engines() const
    {
        // An engine given to deleteLater remains a child until its deferred delete runs. Running
        // those first leaves only engines that are really kept.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return int(m_editor->findChildren<QFFPreviewWrapper*>().size());
    }
    bool startPlaying(const QModelIndex& index, bool section = false);

    QTemporaryDir m_dir;
    PresetryModel m_profiles;
    QModelIndex m_profile;
    QModelIndex m_sharpProfile;
    std::unique_ptr<FfVideoModel> m_model;
    std::unique_ptr<Clipwright> m_editor;
};

void TestClipwrightPreview::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Keeps the settings in the temporary folder, away from those of the person running the tests.
    ZuSettings::setSettingsFileForTesting(path("settings.ini"));
    QString error;
    // At 25 fps the frames lie 0.04 s apart; the frame times used in the tests build on that.
    QVERIFY2(mediagen::writeVideo(path("clip.mp4"), 4000, QSize(640, 480), 25, {}, &error), qPrintable(error));
    QVERIFY2(mediagen::writeTone(path("tone.wav"), 2000, 440, {}, &error), qPrintable(error));
    QVERIFY(m_profiles.loadProfileFromDB(QString(), 1, QString(), path("u.xml"), path("r.xml")));
    m_profile = editorfixture::addAviProfile(m_profiles, QStringLiteral("AVI"), QSize(320, 240), 4, 3);
    // Enough bits that the encoder's loss stays well below what a wrong frame would cost.
    m_sharpProfile =
        editorfixture::addAviProfile(m_profiles, QStringLiteral("AVI sharp"), QSize(320, 240), 4, 3, 6000000);
}

void TestClipwrightPreview::init()
{
    m_model = editorfixture::newModel(m_profiles);
    m_editor = std::make_unique<Clipwright>();
    m_editor->resize(760, 520);
    // The tests ask isVisible() of buttons, which is false for any child of a window that is not
    // shown.
    m_editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_editor.get()));
}

void TestClipwrightPreview::cleanup()
{
    // A dialog responder set by one test must not answer dialogs in the next.
    ZuTestSeam::reset();
    // The editor was given an index into the model, so it goes first.
    m_editor.reset();
    m_model.reset();
}

// Loads the row, clicks one of the two play buttons and waits up to ten seconds for the start
// signal. False means that the load failed, the click left no engine, or no signal came.
bool TestClipwrightPreview::startPlaying(const QModelIndex& index, bool section)
{
    if (!m_editor->Init(index, 0))
        return false;
    (section ? w<QToolButton>("btnPlayTrim") : w<QToolButton>("btnPlay"))->click();
    if (!engine())
        return false;
    // The engine exists only after the click, so the spy cannot be attached sooner. This relies on
    // previewStarted coming later, from the event loop.
    QSignalSpy started(engine(), &QFFPreviewWrapper::previewStarted);
    return started.wait(10000);
}

void TestClipwrightPreview::stopClearsTheViewsAndTheEngineGoesAfterItsSignal()
{
    const QModelIndex index = editorfixture::addRow(*m_model, path("clip.mp4"), m_profile);
    QVERIFY(startPlaying(index));
    auto* source = w<ZuVideoOperationViewer>("wdgOrgVideo");
    auto* render = w<ZuVideoOperationViewer>("wdgOutVideo");
    // Both views must hold a picture first, or finding them empty after the stop would prove
    // nothing.
    QVERIFY(waitFor([&] { return !source->currentVideo().isNull() && !render->currentVideo().isNull(); }));
    QVERIFY(w<QToolButton>("btnPause")->isVisible());
    QVERIFY(w<QToolButton>("btnStop")->isEnabled());
    QVERIFY(!w<QToolButton>("btnPlayTrim")->isEnabled());
    QVERIFY(w<QToolButton>("btnStepFrame")->isEnabled());

    QPointer<QFFPreviewWrapper> running = engine();
    bool aliveInItsSignal = false;
    // Records whether the engine still exists while its own stop signal is being handled;
    // destroying a sender inside its signal would leave it running on freed memory.
    connect(running, &QFFPreviewWrapper::previewStopped, this, [&] { aliveInItsSignal = !running.isNull(); });
    w<QToolButton>("btnStop")->click();
    QVERIFY(waitFor([&] { return !m_editor->hasPreview(); }));
    QVERIFY(aliveInItsSignal);
    // This has to come before the check on `running`: engines() carries out the deferred delete
    // that turns the pointer null.
    QCOMPARE(engines(), 0);
    QVERIFY(running.isNull());
    QVERIFY(source->currentVideo().isNull());
    QVERIFY(render->currentVideo().isNull());
    QVERIFY(w<QToolButton>("btnPlay")->isVisible());
    QVERIFY(!w<QToolButton>("btnStop")->isEnabled());
    QVERIFY(w<QToolButton>("btnPlayTrim")->isEnabled());
    QCOMPARE(w<QLabel>("labelCurrentTime")->text(), QStringLiteral("00:00:00"));
    // The next play makes a new engine from the current settings.
    w<QToolButton>("btnPlay")->click();
    QCOMPARE(engines(), 1);
    QVERIFY(running.isNull());
}

void TestClipwrightPreview::failedStartKeepsNoEngine()
{
    QVERIFY(QFile::copy(path("clip.mp4"), path("gone.mp4")));
    const QModelIndex index = editorfixture::addRow(*m_model, path("gone.mp4"), m_profile);
    QVERIFY(index.isValid());
    // The row was added while the file was there, so the row is valid and it is the start of the
    // preview that fails.
    QVERIFY(QFile::remove(path("gone.mp4")));
    QVERIFY(m_editor->Init(index, 0));
    w<QToolButton>("btnPlay")->click();
    QCOMPARE(engines(), 0);
    QVERIFY(!m_editor->hasPreview());
    // Nothing was left over for a later play to start.
    w<QToolButton>("btnPlayTrim")->click();
    QCOMPARE(engines(), 0);
    QVERIFY(w<QToolButton>("btnPlay")->isVisible());
    // With no engine, each of these slots has to do nothing. There is no value to compare; getting
    // through them without a crash is the check.
    m_editor->on_pause();
    m_editor->on_stepFrame();
    m_editor->on_stop();
    m_editor->on_trimStart();
}

void TestClipwrightPreview::editorPlayingIsDeletedPromptly()
{
    const QModelIndex index = editorfixture::addRow(*m_model, path("clip.mp4"), m_profile);
    QVERIFY(startPlaying(index));
    // Waits for a rendered picture so that the editor is destroyed in the middle of real work.
    QVERIFY(waitFor([this] { return !w<ZuVideoOperationViewer>("wdgOutVideo")->currentVideo().isNull(); }));
    QElapsedTimer clock;
    clock.start();
    m_editor.reset();
    QVERIFY(clock.elapsed() < 2000);
    // Lets events left over from the run be delivered now that the editor is gone, so a late call
    // into it would show up in this test.
    QTest::qWait(100);
}

void TestClipwrightPreview::sectionPlayStartsAtTheTrimStart()
{
    const QModelIndex index = editorfixture::addRow(*m_model, path("clip.mp4"), m_profile);
    FfVideoModelItem* item = m_model->itemByModelIndex(index);
    // The section runs from 1 to 3 s of the source. It is set on the item before Init, which loads
    // it into the editor.
    item->input()->trimStart = 1;
    item->input()->trimLength = 2;
    QVERIFY(m_editor->Init(index, 1));
    w<QToolButton>("btnPlayTrim")->click();
    QVERIFY(engine());
    // Before the first report of the run.
    QCOMPARE(w<QLabel>("labelCurrentTime")->text(), QStringLiteral("00:00:01"));
    // Attached before the event loop runs again, so the first render of the run is caught.
    RunFrames frames(engine());
    QSignalSpy stopped(engine(), &QFFPreviewWrapper::previewStopped);
    // Nobody clicks stop: the section run has to end by itself on reaching the trim end.
    QVERIFY(stopped.wait(10000));
    QVERIFY(!frames.renders.isEmpty());
    // The start is inclusive and the end exclusive. At 25 fps the last frame inside the section is
    // the one at 2.96.
    QVERIFY2(frames.renders.firstKey() >= 1.0 && frames.renders.lastKey() < 3.0,
             qPrintable(QStringLiteral("%1 %2").arg(frames.renders.firstKey()).arg(frames.renders.lastKey())));
    // Trim marks moved from the bar reach the form as whole seconds.
    auto* bar = w<ZuTrimSeekingBar>("trimSeekingBar");
    QCOMPARE(bar->trimStart(), 1);
    QCOMPARE(bar->trimEnd(), 3);
    emit bar->trimEndChanged(4);
    // The bar reports an end position while the form keeps a length, so the start of 1 is taken
    // off. The expected value uses the probed duration, which need not be exactly 4.
    QCOMPARE(m_editor->editedInput().trimLength, item->input()->mediaInfo.duration - 1);
}

void TestClipwrightPreview::seekBarSeeksOnlyForTheUser()
{
    const QModelIndex index = editorfixture::addRow(*m_model, path("clip.mp4"), m_profile);
    QVERIFY(startPlaying(index));
    RunFrames frames(engine());
    w<QToolButton>("btnPause")->click();
    QVERIFY(waitFor([this] { return engine()->ffPreviewState() == QFFPreviewWrapper::Paused; }));
    // Renders already under way at the pause arrive during this wait. Without it they could land
    // after the clear and pass for an answer to a seek.
    QTest::qWait(200);
    frames.renders.clear();

    auto* bar = w<ZuTrimSeekingBar>("trimSeekingBar");
    // A value the program sets is no seek.
    bar->setValue(1);
    QTest::qWait(300);
    QVERIFY(frames.renders.isEmpty());
    // The user's is: the paused preview shows the picture there.
    bar->setFocus();
    // The bar stands at 1 from the value set above, so one step to the right must ask for 2.
    QTest::keyClick(bar, Qt::Key_Right);
    QVERIFY(waitFor([&] { return !frames.renders.isEmpty(); }));
    QCOMPARE(frames.renders.firstKey(), 2.0);
    QVERIFY(waitFor([this] { return w<QLabel>("labelCurrentTime")->text() == QStringLiteral("00:00:02"); }));
}

void TestClipwrightPreview::soundSourceKeepsItsPictureAfterStop()
{
    const QModelIndex index = editorfixture::addRow(*m_model, path("tone.wav"), m_profile);
    QVERIFY(startPlaying(index));
    auto* source = w<ZuVideoOperationViewer>("wdgOrgVideo");
    // Sound has no frames to show, so the view holds a static picture. Unlike a video frame, it
    // must survive the stop.
    QVERIFY(source->isShowStaticPicture());
    QVERIFY(!w<QToolButton>("btnStepFrame")->isEnabled());
    w<QToolButton>("btnStop")->click();
    QVERIFY(waitFor([this] { return !m_editor->hasPreview(); }));
    QVERIFY(source->isShowStaticPicture());
    QVERIFY(w<ZuVideoOperationViewer>("wdgOutVideo")->isShowStaticPicture());
}

void TestClipwrightPreview::convertedFrameShowsWhatThePreviewShowed()
{
    const QModelIndex index = editorfixture::addRow(*m_model, path("clip.mp4"), m_sharpProfile);
    QVERIFY(m_editor->Init(index, 0));
    // The rendered view at the output's own size: the preview draws what the file will hold.
    w<ZuVideoOperationViewer>("wdgOutVideo")->setFixedSize(320, 240);
    QVERIFY(waitFor([this] { return w<ZuVideoOperationViewer>("wdgOutVideo")->size() == QSize(320, 240); }));

    w<QTimeEdit>("tmTrimStart")->setTime(QTime(0, 0, 1));
    // The form takes an end position; it comes back below as a length of 2.
    w<QTimeEdit>("tmTrimEnd")->setTime(QTime(0, 0, 3));
    w<QCheckBox>("chkKeepAspectRatio")->setChecked(false);
    // The crop is centred in the 640x480 source: (640 - 480) / 2 = 80 and (480 - 360) / 2 = 60. It
    // is 4:3 like the 320x240 output, so it scales by two thirds both ways.
    w<QSpinBox>("spinCropWidth")->setValue(480);
    w<QSpinBox>("spinCropHeight")->setValue(360);
    w<QSpinBox>("spinCropLeft")->setValue(80);
    w<QSpinBox>("spinCropTop")->setValue(60);
    w<QSpinBox>("spxBrightness")->setValue(30);
    w<QCheckBox>("chkWatermarkEnable")->setChecked(true);
    w<QSpinBox>("spinWatermarkLeft")->setValue(12);
    w<QSpinBox>("spinWatermarkTop")->setValue(16);
    // The mark has to be fully opaque, because meanUnderMark counts only pixels of alpha 255 and
    // the colour checks expect unmixed red.
    w<QSpinBox>("spinWatermarkTransparent")->setValue(0);
    // The colour dialog would wait for a user, so its answer must be in place before the button is
    // clicked.
    ZuTestSeam::setDialogResponder([](QDialog* frame, QWidget*) {
        if (auto* colours = qobject_cast<QColorDialog*>(frame)) {
            colours->setCurrentColor(QColor(255, 0, 0));
            colours->accept();
        }
        return int(QDialog::Rejected);
    });
    w<QToolButton>("btnWatermarkTextColor")->click();
    auto* text = w<QLineEdit>("edtWatermarkText");
    text->setFocus();
    // Real key presses send the text through the same path as a user's typing, which setText would
    // not do in full.
    QTest::keyClicks(text, QStringLiteral("HL"));
    const CIInput edited = m_editor->editedInput();
    QCOMPARE(QRect(edited.crop.left, edited.crop.top, edited.crop.width, edited.crop.height), QRect(80, 60, 480, 360));
    QCOMPARE(edited.trimStart, 1.0);
    QCOMPARE(edited.trimLength, 2.0);
    const QImage mark = edited.watermark.picture.convertToFormat(QImage::Format_ARGB32);
    QVERIFY(!mark.isNull());
    // The mark is placed at its own pixel size, so its pixels map one to one onto the output
    // frame, as meanUnderMark assumes.
    QCOMPARE(QSize(edited.watermark.width, edited.watermark.height), mark.size());
    QVERIFY(m_editor->isParamsChanged());

    // The preview's picture at 2.0 s of the source.
    w<QToolButton>("btnPlay")->click();
    QVERIFY(engine());
    QCOMPARE(m_editor->previewSetup(false).renderView, QSize(320, 240));
    RunFrames frames(engine());
    QSignalSpy started(engine(), &QFFPreviewWrapper::previewStarted);
    QVERIFY(started.wait(10000));
    w<QToolButton>("btnPause")->click();
    QVERIFY(waitFor([this] { return engine()->ffPreviewState() == QFFPreviewWrapper::Paused; }));
    auto* bar = w<ZuTrimSeekingBar>("trimSeekingBar");
    // Announces the next change as a user's slider move. As the seek bar test shows, a plain
    // setValue does not seek.
    m_editor->on_playPosPreChanged(QAbstractSlider::SliderMove);
    bar->setValue(2);
    QVERIFY(waitFor([&] { return frames.renders.contains(2.0); }));
    const QImage previewed = frames.renders.value(2.0).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(previewed.size(), QSize(320, 240));
    w<QToolButton>("btnStop")->click();
    QVERIFY(waitFor([this] { return !m_editor->hasPreview(); }));

    bool all = false;
    // The conversion works from the model's item, not from the editor, so the edits have to be
    // handed over first.
    QVERIFY(m_editor->GetEditParams(index, all));
    FfVideoModelItem* item = m_model->itemByModelIndex(index);
    QVERIFY(item->prepareConvert(m_dir.path(), nullptr));
    // The first six characters of the stored name are dropped; the rest serves as the file path
    // below.
    const QString target = QString::fromUtf8(item->output(0, true)->outputName).mid(6);
    FfVideoConverter converter;
    QVERIFY(converter.setCurrentItem(index, 0));
    // The spy is in place before the conversion starts, so even an immediate stop is recorded.
    QSignalSpy stopped(&converter, &FfVideoConverter::convertStopped);
    converter.onConvert();
    QVERIFY(stopped.wait(60000));
    QCOMPARE(stopped.first(), (QVariantList {false, false}));

    AVFileMediaInfo info;
    QVERIFY(QFFPreviewWrapper::GetFileInfo(target, &info));
    // Allows for container and frame rounding, by less than four frames at 25 fps.
    QVERIFY2(std::abs(info.duration - 2.0) < 0.15, qPrintable(QString::number(info.duration)));
    // 2.0 s of the source is 1.0 s into the trimmed file.
    const QImage converted = decodedFrameAt(target, 1.0);
    QCOMPARE(converted.size(), previewed.size());
    const double match = psnr(previewed, converted);
    // The frames a twenty-fifth of a second either side, to show the margin.
    const double early = psnr(decodedFrameAt(target, 0.96), previewed);
    const double late = psnr(decodedFrameAt(target, 1.04), previewed);
    qInfo("PSNR at 1.0 s: %.1f dB (a frame off: %.1f / %.1f dB)", match, early, late);
    // 32 dB is a mean square error of about 41, or roughly 6 levels per channel: room for encoding
    // loss but not for a different crop or brightness.
    QVERIFY2(match > 32.0, qPrintable(QString::number(match)));
    // A lead of 3 dB means that the neighbours' squared error is about twice as large. Without
    // this, a clip with little motion could pass while one frame off.
    QVERIFY(match > early + 3 && match > late + 3);

    // The watermark where it was placed, red on both.
    const QPoint at(edited.watermark.left, edited.watermark.top);
    int solid = 0;
    for (const QImage* frame : {&previewed, &converted}) {
        const QColor under = meanUnderMark(*frame, mark, at, &solid);
        // Demands enough solid pixels that a few stray ones cannot decide the mean.
        QVERIFY(solid > 100);
        QVERIFY2(under.red() > 200 && under.green() < 70 && under.blue() < 70, qPrintable(under.name()));
    }
    // Samples the same shape just below the mark. If that were red too, the checks above would
    // only have seen a red picture, not the watermark.
    const QColor beside = meanUnderMark(converted, mark, at + QPoint(0, mark.height() + 8), &solid);
    QVERIFY2(!(beside.red() > 200 && beside.green() < 70), qPrintable(beside.name()));
}

QTEST_MAIN(TestClipwrightPreview)
#include "test_clipwrightpreview.moc"
