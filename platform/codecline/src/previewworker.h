#pragma once

// The player's decode loop, run on the player's own thread. It owns every
// FFmpeg context it uses; the GUI thread talks to it only through the
// commands below, which are guarded by one mutex.

#include <QImage>
#include <QObject>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "previewsettings.h"

class PreviewWorker : public QObject
{
    Q_OBJECT
public:
    explicit PreviewWorker(const PreviewSettings& settings);

    void setPaused(bool paused);
    void seek(double fileSeconds);
    void step();
    void stop();
    void setPicture(const PreviewPicture& picture);
    void setVolume(int volume);
    // The GUI thread took a delivered frame; the loop keeps only a few in flight.
    void frameTaken();

public slots:
    void run();

signals:
    void originalFrame(const QImage& image, double seconds);
    void renderFrame(const QImage& image, double seconds);
    void progress(int seconds);
    void finished(bool error);

private:
    struct Commands
    {
        bool stop = false;
        bool paused = false;
        bool step = false;
        double seekTo = -1;
        bool pictureChanged = false;
        bool volumeChanged = false;
        PreviewPicture picture;
    };
    class Session;

    Commands takeCommands();
    bool interrupted();
    void wait(int ms);

    const PreviewSettings m_settings;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    Commands m_commands;
    std::atomic<int> m_inFlight {0};
};
