/*
 * Getters return stored members, so a caller gets the last image, position, state or error kept
 * here without asking the worker. The four private slots have the same parameters as the worker's
 * signals for the two kinds of frame, progress and the end of a run. QImage is implicitly shared,
 * so returning one by value copies no pixels.
 */
#pragma once

// The player in the engine module: it runs a PreviewWorker on a thread of its
// own and keeps the frames the worker delivers for QFFPreviewWrapper.

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QThread>

#include <memory>

#include "engineplayer.h"

class PreviewWorker;
struct PreviewSettings;

class PreviewControl : public QObject, public EnginePlayer
{
    Q_OBJECT
public:
    explicit PreviewControl(EnginePlayer::Listener* listener);
    ~PreviewControl() override;

    bool init(QSize originalView, QSize renderView, QSize frame, bool unpaced, const CIInput& input) override;
    void reset() override;
    QString lastError() const override { return m_error; }

    bool play() override;
    void pause() override;
    void stop() override;
    void seekPos(int seconds) override;
    void seekNext() override;
    void snap() override;
    void setEffect(const CIEffect& effect) override;
    void setCropAndZoom(const CICrop& crop, int zoomMode) override;
    void setWaterMark(const AVWaterMark& watermark) override;

    int position() const override { return m_position; }
    int state() const override { return m_state; }
    QImage original() const override { return m_original; }
    QImage render() const override { return m_render; }
    QImage picture() const override { return m_picture; }

private slots:
    void onOriginalFrame(const QImage& image, double seconds);
    void onRenderFrame(const QImage& image, double seconds);
    void onProgress(int seconds);
    void onFinished(bool error);

private:
    void join();
    void pushPicture();

    EnginePlayer::Listener* const m_listener;
    // PreviewSettings is only declared here, so the destructor has to be defined where the full
    // type is known.
    std::unique_ptr<PreviewSettings> m_settings;
    // A QThread must have finished before it is destroyed, so the run has to end before this
    // object's members go.
    QThread m_thread;
    PreviewWorker* m_worker = nullptr;
    bool m_initialized = false;
    int m_state = 0;
    int m_position = 0;
    QImage m_original;
    QImage m_render;
    QImage m_picture;
    double m_renderTime = 0;
    bool m_snapPending = false;
    QString m_error;
};
