#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include "codeclinerecords.h"

// The preview player's side in the engine module, behind QFFPreviewWrapper.
// It lives on the GUI thread and tells its listener what the player's signals
// say, in the order they are emitted; a listener may delete the player only
// through deleteLater of its owner.
class EnginePlayer
{
public:
    class Listener
    {
    public:
        virtual void originalFrame(double seconds) = 0;
        virtual void renderFrame(double seconds) = 0;
        virtual void pictureTaken(double seconds) = 0;
        virtual void started() = 0;
        virtual void paused() = 0;
        virtual void stopped(bool error) = 0;
        virtual void progress(int seconds) = 0;

    protected:
        ~Listener() = default;
    };

    virtual ~EnginePlayer() = default;

    virtual bool init(QSize originalView, QSize renderView, QSize frame, bool unpaced, const CIInput& input) = 0;
    virtual void reset() = 0;
    virtual QString lastError() const = 0;

    virtual bool play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual void seekPos(int seconds) = 0;
    virtual void seekNext() = 0;
    virtual void snap() = 0;
    virtual void setEffect(const CIEffect& effect) = 0;
    virtual void setCropAndZoom(const CICrop& crop, int zoomMode) = 0;
    virtual void setWaterMark(const AVWaterMark& watermark) = 0;

    virtual int position() const = 0;
    virtual int state() const = 0;
    virtual QImage original() const = 0;
    virtual QImage render() const = 0;
    virtual QImage picture() const = 0;
};
