#pragma once

#include "clipwrightexport.h"
#include "qffpreviewwrapper.h"

// How a page holds its preview engine: one engine at a time, made for a play
// and gone on a stop, an error or another row. The page's slots are connected
// when it is made and cut before it goes, so no report of a dying engine
// reaches the page.
class CLIPWRIGHT_EXPORT FfPreviewEngine
{
public:
    // A new engine owned by the receiver, its playback reports connected to
    // the receiver's slots of the same names.
    template <class Receiver> static QFFPreviewWrapper* create(Receiver* receiver)
    {
        auto* engine = new QFFPreviewWrapper(receiver);
        QObject::connect(engine, &QFFPreviewWrapper::previewStarted, receiver, &Receiver::onPreviewStarted);
        QObject::connect(engine, &QFFPreviewWrapper::previewPaused, receiver, &Receiver::onPreviewPaused);
        QObject::connect(engine, &QFFPreviewWrapper::previewStopped, receiver, &Receiver::onPreviewStopped);
        QObject::connect(engine, &QFFPreviewWrapper::progressChanged, receiver, &Receiver::onProgressChanged);
        return engine;
    }
    // Stopped, joined and deleted now; `engine` is left empty.
    static void drop(QFFPreviewWrapper*& engine, QObject* receiver);
    // For a call from the engine's own signal: it goes once that has
    // returned; `engine` is left empty at once.
    static void release(QFFPreviewWrapper*& engine, QObject* receiver);
};
