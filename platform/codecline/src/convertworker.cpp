/*
 * Runs one ConvertJob on the worker's thread and turns its hooks into signals. The job calls
 * proceed() between packets, which is where a pause or a stop takes hold; the flags for both are
 * shared with the commanding thread under m_mutex. Frames on their way to the encoder are also
 * scaled down for the preview.
 */
#include "convertworker.h"

#include <cmath>

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include "ffmpeglogcapture.h"

namespace {

// The live picture is for the eye: a few a second are plenty and cost the encoder nothing.
constexpr int kPictureIntervalMs = 200;

}  // namespace

ConvertWorker::ConvertWorker(const ConvertTask& task, int threads, QSize previewSize, bool preview)
    : m_task(task)
    , m_threads(threads)
    , m_previewSize(previewSize)
    , m_preview(preview)
{
}

ConvertWorker::~ConvertWorker()
{
    sws_freeContext(m_scaler);
}

void ConvertWorker::setPaused(bool paused)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_paused = paused;
    m_wake.notify_all();
}

void ConvertWorker::stop()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stop = true;
    m_wake.notify_all();
}

void ConvertWorker::setPreview(bool on)
{
    // Atomic, so the switch needs no lock and counts from the next frame on.
    m_preview = on;
}

bool ConvertWorker::proceed()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_paused && !m_stop) {
        emit paused();
        // Waiting releases the mutex, which lets setPaused() and stop() in. A stop also ends the
        // pause, and then no resumed() is sent.
        m_wake.wait(lock, [this] { return !m_paused || m_stop; });
        if (!m_stop)
            emit resumed();
    }
    return !m_stop;
}

void ConvertWorker::takePicture(const AVFrame* frame)
{
    if (!m_preview || m_previewSize.isEmpty())
        return;
    // The timer is not valid before the first picture, so the first frame passes at once.
    if (m_sincePicture.isValid() && m_sincePicture.elapsed() < kPictureIntervalMs)
        return;
    m_sincePicture.start();
    // A 1920x1080 frame in a 320x240 preview becomes 320x180.
    const QSize size = QSize(frame->width, frame->height).scaled(m_previewSize, Qt::KeepAspectRatio);
    if (size.isEmpty())
        return;
    // The scaler is reused while sizes and format stay the same and replaced when a frame differs.
    m_scaler = sws_getCachedContext(m_scaler, frame->width, frame->height, AVPixelFormat(frame->format), size.width(),
                                    size.height(), AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!m_scaler)
        return;
    QImage image(size, QImage::Format_RGB32);
    uint8_t* planes[4] = {image.bits(), nullptr, nullptr, nullptr};
    const int strides[4] = {int(image.bytesPerLine()), 0, 0, 0};
    sws_scale(m_scaler, frame->data, frame->linesize, 0, frame->height, planes, strides);
    emit picture(image);
}

void ConvertWorker::run()
{
    emit started();
    ConvertHooks hooks;
    hooks.proceed = [this] { return proceed(); };
    hooks.progress = [this](double seconds) {
        // The small addition keeps rounding errors from losing a second: 2.9999999 counts as 3. A
        // position is sent only when it changes.
        const int position = int(std::floor(seconds + 1e-6));
        if (position != m_lastProgress) {
            m_lastProgress = position;
            emit progress(position);
        }
    };
    hooks.picture = [this](const AVFrame* frame) { takePicture(frame); };
    hooks.log = [this](const QString& line) { emit log(line); };
    QString error;
    bool ok = false;
    {
        // What FFmpeg says while it converts belongs to this job's log.
        const FfmpegLogCapture capture([this](const QString& line) { emit log(line); });
        ConvertJob job(m_task, m_threads, hooks);
        ok = job.run(&error);
    }
    bool canceled = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A job that was whole before the stop reached it counts as finished, not as canceled.
        canceled = m_stop && !ok;
    }
    if (!ok && !error.isEmpty())
        emit log(QStringLiteral("Conversion failed: %1").arg(error));
    emit finished(!ok && !canceled, canceled);
}
