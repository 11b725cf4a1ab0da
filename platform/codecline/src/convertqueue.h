/*
 * Accepts jobs through the EngineConverter interface and reports on them to its Listener. The
 * worker's signals end in the private slots, which update the state and hand the news on.
 */
#pragma once

// The converter in the engine module: its queue of jobs, run one after
// another by a ConvertWorker on a thread of its own.

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QThread>

#include <deque>
#include <memory>

#include "engineconverter.h"

class ConvertWorker;
struct ConvertTask;

class ConvertQueue : public QObject, public EngineConverter
{
    Q_OBJECT
public:
    explicit ConvertQueue(EngineConverter::Listener* listener);
    ~ConvertQueue() override;

    bool init(const QString& presetDir, bool preview, QSize previewSize, int threads) override;
    bool addJob(const COOutput& output, int count, const CIInput* inputs) override;
    bool start() override;
    void pause() override;
    void resume() override;
    void stop() override;
    void togglePreview() override;

    int state() const override { return m_state; }
    QImage picture() const override { return m_picture; }
    QString lastError() const override { return m_error; }
    int threadCount() const override { return m_threads; }
    double queuedLength() const override;

private slots:
    void onPicture(const QImage& image);
    void onFinished(bool error, bool canceled);

private:
    void startNext();
    void join();
    void refuseStart(const QString& why);

    // Not owned; it has to outlive the queue.
    EngineConverter::Listener* const m_listener;
    std::deque<std::unique_ptr<ConvertTask>> m_queue;
    // Seconds of the job in m_worker; means nothing without one.
    double m_runningLength = 0;
    QThread m_thread;
    // Lives on m_thread while a job runs and is deleted by join() alone, after that thread has
    // ended.
    ConvertWorker* m_worker = nullptr;
    bool m_initialized = false;
    bool m_preview = true;
    QSize m_previewSize;
    int m_threads = 1;
    int m_state = 0;
    QImage m_picture;
    // Cleared by a successful init() and at the start of addJob(); start() reuses it to explain an
    // empty queue.
    QString m_error;
};
