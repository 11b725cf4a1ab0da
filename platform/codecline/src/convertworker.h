#pragma once

// The converter's jobs, run one at a time on the converter's thread. The GUI
// thread talks to it only through the commands below, guarded by one mutex;
// it reports by queued signals.

#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QSize>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "convertjob.h"

struct AVFrame;
struct SwsContext;

class ConvertWorker : public QObject
{
    Q_OBJECT
public:
    ConvertWorker(const ConvertTask& task, int threads, QSize previewSize, bool preview);
    ~ConvertWorker() override;

    void setPaused(bool paused);
    void stop();
    void setPreview(bool on);

public slots:
    void run();

signals:
    void started();
    void paused();
    void resumed();
    void progress(int seconds);
    void picture(const QImage& image);
    void log(const QString& line);
    void finished(bool error, bool canceled);

private:
    bool proceed();
    void takePicture(const AVFrame* frame);

    const ConvertTask m_task;
    const int m_threads;
    const QSize m_previewSize;
    std::atomic<bool> m_preview;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_paused = false;
    bool m_stop = false;
    int m_lastProgress = -1;
    QElapsedTimer m_sincePicture;
    SwsContext* m_scaler = nullptr;
};
