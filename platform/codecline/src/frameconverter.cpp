#include "frameconverter.h"

#include <QtConcurrent/QtConcurrentRun>

extern "C" {
#include <libavutil/buffer.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

FrameConverter::FrameConverter(int depth)
    : m_depth(std::max(1, depth))
    , m_scalers(size_t(m_depth), nullptr)
{
    m_threads.setMaxThreadCount(m_depth);
}

FrameConverter::~FrameConverter()
{
    clear();
    for (SwsContext* scaler : m_scalers)
        sws_freeContext(scaler);
    // Buffers still held by pictures free themselves when those go.
    av_buffer_pool_uninit(&m_pool);
}

void FrameConverter::submit(const AVFrame* frame, double seconds)
{
    AVFrame* copy = av_frame_clone(frame);
    if (!copy)
        return;
    // The scaler's vector code may write past the last pixel of a picture
    // whose width is no multiple of its vector size: a spare line and 64
    // bytes keep those writes inside the buffer.
    const int bytes = frame->width * (frame->height + 1) * 4 + 64;
    if (bytes != m_poolBytes) {
        clear();
        av_buffer_pool_uninit(&m_pool);
        m_pool = av_buffer_pool_init(size_t(bytes), nullptr);
        m_poolBytes = bytes;
    }
    const int slot = m_nextSlot;
    m_nextSlot = (m_nextSlot + 1) % m_depth;
    Pending pending;
    pending.seconds = seconds;
    pending.picture = QtConcurrent::run(&m_threads, [this, copy, slot] { return convert(copy, slot); });
    m_pending.push_back(pending);
}

QImage FrameConverter::takeOldest(double* seconds)
{
    Pending oldest = m_pending.front();
    m_pending.pop_front();
    *seconds = oldest.seconds;
    return oldest.picture.result();
}

void FrameConverter::clear()
{
    for (Pending& p : m_pending)
        p.picture.waitForFinished();
    m_pending.clear();
}

// Runs on a pool thread; each slot has its own scaler, and a slot is not
// given out again before its last picture was taken.
QImage FrameConverter::convert(AVFrame* frame, int slot)
{
    const int width = frame->width;
    const int height = frame->height;
    m_scalers[size_t(slot)] =
        sws_getCachedContext(m_scalers[size_t(slot)], width, height, AVPixelFormat(frame->format), width, height,
                             AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    AVBufferRef* buffer = m_scalers[size_t(slot)] ? av_buffer_pool_get(m_pool) : nullptr;
    QImage image;
    if (buffer) {
        uint8_t* target[4] = {buffer->data, nullptr, nullptr, nullptr};
        const int stride[4] = {width * 4, 0, 0, 0};
        sws_scale(m_scalers[size_t(slot)], frame->data, frame->linesize, 0, height, target, stride);
        image = QImage(
            buffer->data, width, height, width * 4, QImage::Format_RGB32,
            [](void* b) {
                auto* owned = static_cast<AVBufferRef*>(b);
                av_buffer_unref(&owned);
            },
            buffer);
    }
    av_frame_free(&frame);
    return image;
}
