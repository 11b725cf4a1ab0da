#pragma once

// The media engine's preview player and its static probes.
//
// The player decodes on a thread of its own and hands frames to the GUI thread
// as QImages (`retrieveOutput*` after the `gotOutput*` signals); the widget
// library paints them. Delete a player with deleteLater from a slot of its own
// signals; deleting one that still plays stops and joins its thread first.

#include "codeclineexport.h"

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QThread>

#include <memory>

#include "codeclinerecords.h"

class PreviewWorker;
struct PreviewSettings;

class CODECLINE_EXPORT QFFPreviewWrapper : public QObject
{
    Q_OBJECT
public:
    enum State {
        Stopped = 0,
        Paused = 1,
        Playing = 2
    };

    explicit QFFPreviewWrapper(QObject* parent = nullptr);
    ~QFFPreviewWrapper() override;

    // True when the record is filled. A source is a path or a "ufile:", "apple:"
    // or registered "mem:" name; disc names ("udvd:", "ubd:", "ubf:") are not
    // read by this build. Safe on any thread.
    static bool GetFileInfo(const QString& source, AVFileMediaInfo* info);
    static bool GetFileInfoInternal(const QString& source, AVFileMediaInfo* info, QString* reason = nullptr);
    // The thumbnail fits in `size` (at most 160 x 120) with the aspect kept;
    // it is the picture at `seconds` (the first one from then on), so that a
    // caller can pass over a black start.
    static bool GetFileInfoAndThumbnail(const QString& source, AVFileMediaInfo* info, QSize size, QImage& picture,
                                        bool& thumbnailValid, double seconds = 0);

    // Takes what it needs of `input` during the call. Original frames are made
    // at `originalView` (none when empty), rendered ones at `renderView`, or at
    // `frame` when that is empty. `unpaced` decodes as fast as it can, silent.
    bool Init(bool hasVideo, QSize originalView, QSize renderView, QSize frame, bool unpaced, const CIInput* input);
    // Stops, joins and forgets the source; Init may follow.
    void reset();
    QString lastError() const { return m_error; }

    bool Play();
    void Pause();
    void Stop();
    void SeekPos(int seconds);
    void SeekNext();
    void Snap();
    void SetEffect(const CIEffect* effect);
    void SetCropAndZoom(const CICrop* crop, int zoomMode);
    void SetWaterMark(const AVWaterMark* watermark);

    int GetProgress(int* position) const;
    int ffPreviewState() const { return m_state; }

    bool retrieveOutputOriginal(QImage& image) const;
    bool retrieveOutputRender(QImage& image) const;
    bool retrieveOutputPicture(QImage& image) const;

signals:
    void gotOutputOriginal(double seconds);
    void gotOutputRender(double seconds);
    void gotOutputPicture(double seconds);
    void previewStarted();
    void previewPaused();
    void previewStopped(bool error);
    void progressChanged(int seconds);

private slots:
    void onOriginalFrame(const QImage& image, double seconds);
    void onRenderFrame(const QImage& image, double seconds);
    void onProgress(int seconds);
    void onFinished(bool error);

private:
    void join();
    void pushPicture();

    std::unique_ptr<PreviewSettings> m_settings;
    QThread m_thread;
    PreviewWorker* m_worker = nullptr;
    bool m_initialized = false;
    int m_state = Stopped;
    int m_position = 0;
    QImage m_original;
    QImage m_render;
    QImage m_picture;
    double m_renderTime = 0;
    bool m_snapPending = false;
    QString m_error;
};
