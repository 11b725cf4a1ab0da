#pragma once

// The media engine's preview player and its static probes.
//
// The player decodes on a thread of its own and hands frames to the GUI thread
// as QImages (`retrieveOutput*` after the `gotOutput*` signals); the widget
// library paints them. Delete a player with deleteLater from a slot of its own
// signals; deleting one that still plays stops and joins its thread first.
// Making a player loads nothing; its first Init, like the first probe, loads
// the engine, and without the engine both fail with a reason.

#include "codeclineexport.h"

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

#include <memory>

#include "codeclinerecords.h"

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
    QString lastError() const;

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
    int ffPreviewState() const;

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

private:
    class Relay;

    // The engine's player, made with the first Init; null before and without the engine.
    std::unique_ptr<Relay> m_relay;
    QString m_error;
};
