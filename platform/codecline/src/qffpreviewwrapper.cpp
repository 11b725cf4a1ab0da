#include "qffpreviewwrapper.h"

#include <QCoreApplication>
#include <QMediaDevices>

#include <algorithm>
#include <cstring>

#include "mediaprobe.h"
#include "mediasource.h"
#include "previewfilters.h"
#include "previewsettings.h"
#include "previewworker.h"
#include "sourcename.h"

namespace {

constexpr int kThumbnailWidth = 160;
constexpr int kThumbnailHeight = 120;

const AVVideoInfo* videoById(const AVFileMediaInfo& info, int id)
{
    for (int i = 0; i < std::min(info.videoCount, int(kCodeclineMaxStreams)); ++i)
        if (info.video[i].streamId == id || id < 0)
            return &info.video[i];
    return info.videoCount > 0 ? &info.video[0] : nullptr;
}

}  // namespace

QFFPreviewWrapper::QFFPreviewWrapper(QObject* parent)
    : QObject(parent)
{
}

QFFPreviewWrapper::~QFFPreviewWrapper()
{
    join();
}

bool QFFPreviewWrapper::GetFileInfo(const QString& source, AVFileMediaInfo* info)
{
    return GetFileInfoInternal(source, info);
}

bool QFFPreviewWrapper::GetFileInfoInternal(const QString& source, AVFileMediaInfo* info, QString* reason)
{
    if (!info)
        return false;
    *info = AVFileMediaInfo();
    MediaSource media;
    QString why;
    const bool ok = media.open(source, &why) && MediaProbe::fill(media, info);
    if (reason)
        *reason = ok ? QString() : why.isEmpty() ? QStringLiteral("no audio or video stream") : why;
    return ok;
}

bool QFFPreviewWrapper::GetFileInfoAndThumbnail(const QString& source, AVFileMediaInfo* info, QSize size,
                                                QImage& picture, bool& thumbnailValid, double seconds)
{
    thumbnailValid = false;
    picture = QImage();
    if (!info)
        return false;
    *info = AVFileMediaInfo();
    MediaSource media;
    QString why;
    if (!media.open(source, &why) || !MediaProbe::fill(media, info))
        return false;
    const QSize box = size.boundedTo(QSize(kThumbnailWidth, kThumbnailHeight));
    if (info->videoCount > 0) {
        picture = MediaProbe::thumbnail(media, box, seconds);
        thumbnailValid = !picture.isNull();
    }
    return true;
}

bool QFFPreviewWrapper::Init(bool hasVideo, QSize originalView, QSize renderView, QSize frame, bool unpaced,
                             const CIInput* input)
{
    // Whether there is video is the source's to say; the callers' flag is advisory.
    Q_UNUSED(hasVideo);
    reset();
    m_error.clear();
    QString name;
    if (!input || !SourceName::fromField(input->sourceName, sizeof input->sourceName, &name)) {
        m_error = QStringLiteral("the source name does not fit its field");
        return false;
    }
    AVFileMediaInfo info;
    if (!GetFileInfoInternal(name, &info, &m_error))
        return false;
    auto settings = std::make_unique<PreviewSettings>();
    settings->sourceName = name;
    settings->offset = input->trimTimeOffset;
    settings->start = input->trimTimeOffset + std::max(0.0, input->trimStart);
    settings->end = input->trimLength >= 0.5 ? settings->start + input->trimLength : 0;
    settings->videoId = info.videoCount > 0 ? input->selectedVideoId : -1;
    settings->audioId = info.audioCount > 0 ? input->selectedAudioId : -1;
    if (info.videoCount == 0 && settings->audioId < 0 && info.audioCount > 0)
        settings->audioId = info.audio[0].streamId;
    settings->originalView = originalView;
    const AVVideoInfo* video = videoById(info, settings->videoId);
    settings->renderView = !renderView.isEmpty() ? renderView
        : !frame.isEmpty()                       ? frame
        : video                                  ? QSize(video->width, video->height)
                                                 : QSize();
    settings->unpaced = unpaced;
    // Asked here, on the caller's thread: Qt Multimedia's device list lives there.
    if (!unpaced && settings->audioId >= 0)
        settings->audioDevice = QMediaDevices::defaultAudioOutput();
    settings->picture = previewfilters::pictureOf(*input);
    m_settings = std::move(settings);
    m_position = int(m_settings->start - m_settings->offset);
    m_initialized = true;
    return true;
}

void QFFPreviewWrapper::reset()
{
    join();
    m_initialized = false;
    m_settings.reset();
    m_original = m_render = m_picture = QImage();
    m_snapPending = false;
    m_position = 0;
    m_state = Stopped;
}

void QFFPreviewWrapper::join()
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

bool QFFPreviewWrapper::Play()
{
    if (!m_initialized)
        return false;
    if (m_state == Playing)
        return true;
    if (m_state == Paused && m_worker) {
        m_worker->setPaused(false);
    } else {
        join();
        m_worker = new PreviewWorker(*m_settings);
        m_worker->moveToThread(&m_thread);
        connect(&m_thread, &QThread::started, m_worker, &PreviewWorker::run);
        connect(m_worker, &PreviewWorker::originalFrame, this, &QFFPreviewWrapper::onOriginalFrame);
        connect(m_worker, &PreviewWorker::renderFrame, this, &QFFPreviewWrapper::onRenderFrame);
        connect(m_worker, &PreviewWorker::progress, this, &QFFPreviewWrapper::onProgress);
        connect(m_worker, &PreviewWorker::finished, this, &QFFPreviewWrapper::onFinished);
        m_thread.start();
    }
    m_state = Playing;
    QMetaObject::invokeMethod(this, &QFFPreviewWrapper::previewStarted, Qt::QueuedConnection);
    return true;
}

void QFFPreviewWrapper::Pause()
{
    if (m_state != Playing || !m_worker)
        return;
    m_worker->setPaused(true);
    m_state = Paused;
    QMetaObject::invokeMethod(this, &QFFPreviewWrapper::previewPaused, Qt::QueuedConnection);
}

void QFFPreviewWrapper::Stop()
{
    if (m_worker)
        m_worker->stop();
}

void QFFPreviewWrapper::SeekPos(int seconds)
{
    if (!m_worker || !m_settings)
        return;
    m_position = seconds;
    m_worker->seek(m_settings->offset + seconds);
}

void QFFPreviewWrapper::SeekNext()
{
    if (!m_worker)
        return;
    Pause();
    m_worker->step();
}

void QFFPreviewWrapper::Snap()
{
    if (m_render.isNull()) {
        m_snapPending = true;
        return;
    }
    m_picture = m_render.copy();
    emit gotOutputPicture(m_renderTime);
}

void QFFPreviewWrapper::SetEffect(const CIEffect* effect)
{
    if (!effect || !m_settings)
        return;
    m_settings->picture.effect = *effect;
    pushPicture();
}

void QFFPreviewWrapper::SetCropAndZoom(const CICrop* crop, int zoomMode)
{
    if (!crop || !m_settings)
        return;
    m_settings->picture.crop = *crop;
    m_settings->picture.zoomMode = zoomMode;
    pushPicture();
}

void QFFPreviewWrapper::SetWaterMark(const AVWaterMark* watermark)
{
    if (!watermark || !m_settings)
        return;
    m_settings->picture.watermark = *watermark;
    pushPicture();
}

void QFFPreviewWrapper::pushPicture()
{
    if (m_worker)
        m_worker->setPicture(m_settings->picture);
}

int QFFPreviewWrapper::GetProgress(int* position) const
{
    if (position)
        *position = m_position;
    return m_state;
}

bool QFFPreviewWrapper::retrieveOutputOriginal(QImage& image) const
{
    image = m_original;
    return !image.isNull();
}

bool QFFPreviewWrapper::retrieveOutputRender(QImage& image) const
{
    image = m_render;
    return !image.isNull();
}

bool QFFPreviewWrapper::retrieveOutputPicture(QImage& image) const
{
    image = m_picture;
    return !image.isNull();
}

void QFFPreviewWrapper::onOriginalFrame(const QImage& image, double seconds)
{
    if (sender() != m_worker)
        return;
    m_worker->frameTaken();
    m_original = image;
    emit gotOutputOriginal(seconds);
}

void QFFPreviewWrapper::onRenderFrame(const QImage& image, double seconds)
{
    if (sender() != m_worker)
        return;
    m_worker->frameTaken();
    m_render = image;
    m_renderTime = seconds;
    if (m_snapPending) {
        m_snapPending = false;
        m_picture = image.copy();
        emit gotOutputPicture(seconds);
    }
    emit gotOutputRender(seconds);
}

void QFFPreviewWrapper::onProgress(int seconds)
{
    if (sender() != m_worker)
        return;
    m_position = seconds;
    emit progressChanged(seconds);
}

void QFFPreviewWrapper::onFinished(bool error)
{
    if (sender() != m_worker)
        return;
    join();
    m_state = Stopped;
    m_position = m_settings ? int(m_settings->start - m_settings->offset) : 0;
    // Last: a receiver may schedule this player's deletion.
    emit previewStopped(error);
}
