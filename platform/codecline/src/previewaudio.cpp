/*
 * Pushes 16-bit sound to an output device without waiting for it. write() passes on what the sink
 * has room for and holds the rest in m_pending, so a caller repeats it, with empty data if need
 * be, until it returns true.
 */
#include "previewaudio.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>

PreviewAudio::PreviewAudio() = default;

PreviewAudio::~PreviewAudio()
{
    stop();
}

bool PreviewAudio::start(const QAudioDevice& device, int sampleRate, int channels)
{
    if (device.isNull())
        return false;
    QAudioFormat format;
    format.setSampleRate(sampleRate);
    format.setChannelCount(channels);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format)) {
        // The preferred format may differ in rate and channels, so the caller must convert to
        // sampleRate() and channels() as they stand after start().
        format = device.preferredFormat();
        format.setSampleFormat(QAudioFormat::Int16);
        if (!device.isFormatSupported(format))
            return false;
    }
    m_sink = std::make_unique<QAudioSink>(device, format);
    m_device = m_sink->start();
    if (!m_device) {
        m_sink.reset();
        return false;
    }
    m_sampleRate = format.sampleRate();
    m_channels = format.channelCount();
    return true;
}

bool PreviewAudio::write(const QByteArray& pcm)
{
    // Without a device the data is dropped and reported as written, so the caller never waits for
    // it.
    if (!m_device)
        return true;
    m_pending += pcm;
    const qint64 free = m_sink->bytesFree();
    if (free > 0) {
        const qint64 written = m_device->write(m_pending.constData(), qMin<qint64>(free, m_pending.size()));
        if (written > 0)
            m_pending.remove(0, written);
    }
    return m_pending.isEmpty();
}

void PreviewAudio::clear()
{
    m_pending.clear();
    if (m_sink) {
        m_sink->reset();
        // The sink is started again after the reset, and the device it returns replaces the old
        // pointer.
        m_device = m_sink->start();
    }
}

void PreviewAudio::stop()
{
    if (m_sink)
        m_sink->stop();
    m_sink.reset();
    m_device = nullptr;
    m_pending.clear();
}

void PreviewAudio::pause()
{
    if (m_sink)
        m_sink->suspend();
}

void PreviewAudio::resume()
{
    if (m_sink)
        m_sink->resume();
}

qint64 PreviewAudio::playedUs() const
{
    return m_sink ? m_sink->processedUSecs() : 0;
}
