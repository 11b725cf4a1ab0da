/*
 * Runs one preview at a time on a worker thread and reports its frames and state to a listener.
 * init() probes the source and fills the settings, play() starts a worker from them, and the
 * worker's signals come back to the on... slots on this object's thread. join() is the one place
 * where a worker ends, and it is used before a new run, on reset and after a finished one. Picture
 * changes are kept in the settings and also passed to a running worker.
 */
#include "previewcontrol.h"

#include <QCoreApplication>
#include <QMediaDevices>

#include <algorithm>

#include "enginefacts.h"
#include "previewfilters.h"
#include "previewsettings.h"
#include "previewworker.h"
#include "qffpreviewwrapper.h"
#include "sourcename.h"

namespace {

// A negative id takes the first stream, and so does an id that matches none. The result is null
// only when there is no video.
const AVVideoInfo* videoById(const AVFileMediaInfo& info, int id)
{
    for (int i = 0; i < std::min(info.videoCount, int(kCodeclineMaxStreams)); ++i)
        if (info.video[i].streamId == id || id < 0)
            return &info.video[i];
    return info.videoCount > 0 ? &info.video[0] : nullptr;
}

}  // namespace

PreviewControl::PreviewControl(EnginePlayer::Listener* listener)
    : m_listener(listener)
    , m_state(QFFPreviewWrapper::Stopped)
{
}

PreviewControl::~PreviewControl()
{
    join();
}

bool PreviewControl::init(QSize originalView, QSize renderView, QSize frame, bool unpaced, const CIInput& input)
{
    // The old run ends and its state is cleared before anything can fail, so after a failed init()
    // play() refuses to start.
    reset();
    m_error.clear();
    QString name;
    if (!SourceName::fromField(input.sourceName, sizeof input.sourceName, &name)) {
        m_error = QStringLiteral("the source name does not fit its field");
        return false;
    }
    auto info = std::make_unique<AVFileMediaInfo>();
    if (!enginefacts::probe(name, info.get(), &m_error))
        return false;
    auto settings = std::make_unique<PreviewSettings>();
    settings->sourceName = name;
    settings->offset = input.trimTimeOffset;
    // Settings hold source times, while m_position counts from the offset. Offset 5, trim start 10
    // and length 20 give start 15, end 35 and position 10. A negative trim start counts as 0, and
    // a length under 0.5 leaves the end at 0.
    settings->start = input.trimTimeOffset + std::max(0.0, input.trimStart);
    settings->end = input.trimLength >= 0.5 ? settings->start + input.trimLength : 0;
    settings->videoId = info->videoCount > 0 ? input.selectedVideoId : -1;
    settings->audioId = info->audioCount > 0 ? input.selectedAudioId : -1;
    // A source with sound only plays its first audio stream even if none was selected.
    if (info->videoCount == 0 && settings->audioId < 0 && info->audioCount > 0)
        settings->audioId = info->audio[0].streamId;
    settings->originalView = originalView;
    const AVVideoInfo* video = videoById(*info, settings->videoId);
    // The first size that is known wins: the render view, then the frame, then the video's own
    // size.
    settings->renderView = !renderView.isEmpty() ? renderView
        : !frame.isEmpty()                       ? frame
        : video                                  ? QSize(video->width, video->height)
                                                 : QSize();
    settings->unpaced = unpaced;
    // Asked here, on the caller's thread: Qt Multimedia's device list lives there.
    if (!unpaced && settings->audioId >= 0)
        settings->audioDevice = QMediaDevices::defaultAudioOutput();
    settings->picture = previewfilters::pictureOf(input);
    m_settings = std::move(settings);
    m_position = int(m_settings->start - m_settings->offset);
    m_initialized = true;
    return true;
}

void PreviewControl::reset()
{
    join();
    m_initialized = false;
    m_settings.reset();
    m_original = m_render = m_picture = QImage();
    m_snapPending = false;
    m_position = 0;
    m_state = QFFPreviewWrapper::Stopped;
}

// The worker is told to stop, then the thread's event loop is ended and waited for. Only then may
// the worker be deleted, because until that point its code may still be running on the thread.
void PreviewControl::join()
{
    if (!m_worker)
        return;
    m_worker->stop();
    m_thread.quit();
    m_thread.wait();
    delete m_worker;
    m_worker = nullptr;
    // Frames and reports the finished run had queued must not reach a later one.
    QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
}

bool PreviewControl::play()
{
    if (!m_initialized)
        return false;
    if (m_state == QFFPreviewWrapper::Playing)
        return true;
    // A paused worker just goes on. In any other state a finished or leftover run is cleared away
    // first and a new worker is made.
    if (m_state == QFFPreviewWrapper::Paused && m_worker) {
        m_worker->setPaused(false);
    } else {
        join();
        m_worker = new PreviewWorker(*m_settings);
        m_worker->moveToThread(&m_thread);
        connect(&m_thread, &QThread::started, m_worker, &PreviewWorker::run);
        connect(m_worker, &PreviewWorker::originalFrame, this, &PreviewControl::onOriginalFrame);
        connect(m_worker, &PreviewWorker::renderFrame, this, &PreviewControl::onRenderFrame);
        connect(m_worker, &PreviewWorker::progress, this, &PreviewControl::onProgress);
        connect(m_worker, &PreviewWorker::finished, this, &PreviewControl::onFinished);
        m_thread.start();
    }
    m_state = QFFPreviewWrapper::Playing;
    // The call is queued so that the listener hears of the start only after play() has returned.
    // It must come after join(), which removes queued calls to this object.
    QMetaObject::invokeMethod(
        this, [this] { m_listener->started(); }, Qt::QueuedConnection);
    return true;
}

void PreviewControl::pause()
{
    if (m_state != QFFPreviewWrapper::Playing || !m_worker)
        return;
    m_worker->setPaused(true);
    m_state = QFFPreviewWrapper::Paused;
    QMetaObject::invokeMethod(
        this, [this] { m_listener->paused(); }, Qt::QueuedConnection);
}

// Only asks the worker to stop. The state and the worker stay as they are until onFinished() or a
// join() clears them up.
void PreviewControl::stop()
{
    if (m_worker)
        m_worker->stop();
}

void PreviewControl::seekPos(int seconds)
{
    if (!m_worker || !m_settings)
        return;
    // `seconds` counts from the trim offset and the worker expects source time: with an offset of
    // 5, position 12 becomes 17. The position is updated at once, without waiting for a progress
    // report.
    m_position = seconds;
    m_worker->seek(m_settings->offset + seconds);
}

void PreviewControl::seekNext()
{
    if (!m_worker)
        return;
    // Stepping works from a paused state; pause() does nothing if the player is not playing.
    pause();
    m_worker->step();
}

void PreviewControl::snap()
{
    // Before the first rendered frame there is nothing to copy, so the request is remembered and
    // onRenderFrame() fulfils it.
    if (m_render.isNull()) {
        m_snapPending = true;
        return;
    }
    m_picture = m_render.copy();
    m_listener->pictureTaken(m_renderTime);
}

void PreviewControl::setEffect(const CIEffect& effect)
{
    if (!m_settings)
        return;
    // Stored even when no worker runs, so the next play() starts with it. The crop and watermark
    // setters work the same way.
    m_settings->picture.effect = effect;
    pushPicture();
}

void PreviewControl::setCropAndZoom(const CICrop& crop, int zoomMode)
{
    if (!m_settings)
        return;
    m_settings->picture.crop = crop;
    m_settings->picture.zoomMode = zoomMode;
    pushPicture();
}

void PreviewControl::setWaterMark(const AVWaterMark& watermark)
{
    if (!m_settings)
        return;
    m_settings->picture.watermark = watermark;
    pushPicture();
}

void PreviewControl::pushPicture()
{
    if (m_worker)
        m_worker->setPicture(m_settings->picture);
}

void PreviewControl::onOriginalFrame(const QImage& image, double seconds)
{
    // Reports from any worker but the current one are ignored, as in the other slots.
    if (sender() != m_worker)
        return;
    m_worker->frameTaken();
    m_original = image;
    m_listener->originalFrame(seconds);
}

void PreviewControl::onRenderFrame(const QImage& image, double seconds)
{
    if (sender() != m_worker)
        return;
    m_worker->frameTaken();
    m_render = image;
    m_renderTime = seconds;
    if (m_snapPending) {
        // The flag is cleared before the listener is called, so a snap() made from within that
        // call is not lost.
        m_snapPending = false;
        m_picture = image.copy();
        m_listener->pictureTaken(seconds);
    }
    m_listener->renderFrame(seconds);
}

void PreviewControl::onProgress(int seconds)
{
    if (sender() != m_worker)
        return;
    m_position = seconds;
    m_listener->progress(seconds);
}

void PreviewControl::onFinished(bool error)
{
    if (sender() != m_worker)
        return;
    // The worker is deleted here, so it must not be used below. The settings stay, so play() can
    // start again from the trim start.
    join();
    m_state = QFFPreviewWrapper::Stopped;
    m_position = m_settings ? int(m_settings->start - m_settings->offset) : 0;
    // Last: the listener may schedule this player's deletion.
    m_listener->stopped(error);
}
