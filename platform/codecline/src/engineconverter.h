#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include "codeclinerecords.h"

// The converter's side in the engine module, behind QFFConverterWrapper. It
// lives on the GUI thread and tells its listener what the converter's signals
// say; a listener may delete the converter's owner while it is told that a
// job stopped.
class EngineConverter
{
public:
    class Listener
    {
    public:
        virtual void started() = 0;
        virtual void paused() = 0;
        virtual void stopped(bool error, bool canceled) = 0;
        virtual void progress(int seconds) = 0;
        virtual void pictureReady() = 0;
        virtual void log(const QString& text) = 0;

    protected:
        ~Listener() = default;
    };

    virtual ~EngineConverter() = default;

    virtual bool init(const QString& presetDir, bool preview, QSize previewSize, int threads) = 0;
    virtual bool addJob(const COOutput& output, int count, const CIInput* inputs) = 0;
    virtual bool start() = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    virtual void stop() = 0;
    virtual void togglePreview() = 0;

    virtual int state() const = 0;
    virtual QImage picture() const = 0;
    virtual QString lastError() const = 0;
    virtual int threadCount() const = 0;
    virtual double queuedLength() const = 0;
};
