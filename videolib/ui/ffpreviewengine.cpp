#include "ffpreviewengine.h"

void FfPreviewEngine::drop(QFFPreviewWrapper*& engine, QObject* receiver)
{
    if (!engine)
        return;
    QObject::disconnect(engine, nullptr, receiver, nullptr);
    // Stopped and joined here, so nothing runs once it is gone.
    engine->reset();
    delete engine;
    engine = nullptr;
}

void FfPreviewEngine::release(QFFPreviewWrapper*& engine, QObject* receiver)
{
    if (!engine)
        return;
    QObject::disconnect(engine, nullptr, receiver, nullptr);
    engine->deleteLater();
    engine = nullptr;
}
