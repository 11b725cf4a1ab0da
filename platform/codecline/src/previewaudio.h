#pragma once

// Sound of the player through Qt Multimedia, pushed from the decode thread.
// Where the machine has no output device the player plays without sound.

#include <QByteArray>

#include <memory>

class QAudioDevice;
class QAudioSink;
class QIODevice;

class PreviewAudio
{
public:
    PreviewAudio();
    ~PreviewAudio();

    // False when there is no device to play on; the player then stays quiet.
    bool start(const QAudioDevice& device, int sampleRate, int channels);
    bool isActive() const { return m_sink != nullptr; }
    int sampleRate() const { return m_sampleRate; }
    int channels() const { return m_channels; }

    // Writes what the device takes now and keeps the rest; true when all is written.
    bool write(const QByteArray& pcm);
    qsizetype pendingBytes() const { return m_pending.size(); }
    void clear();
    void stop();
    void pause();
    void resume();
    qint64 playedUs() const;

private:
    std::unique_ptr<QAudioSink> m_sink;
    QIODevice* m_device = nullptr;
    QByteArray m_pending;
    int m_sampleRate = 0;
    int m_channels = 0;
};
