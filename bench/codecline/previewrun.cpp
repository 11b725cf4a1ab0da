/*
 * Connects to previewStopped before calling Play(), then runs a local event loop until that
 * signal, so the caller's own connections are served while the clock runs.
 */
#include "previewrun.h"

#include <QElapsedTimer>
#include <QEventLoop>

#include "qffpreviewwrapper.h"

double timePlayToEnd(QFFPreviewWrapper& player)
{
    bool error = false;
    QEventLoop loop;
    QObject::connect(&player, &QFFPreviewWrapper::previewStopped, &loop, [&](bool failed) {
        error = failed;
        loop.quit();
    });
    QElapsedTimer timer;
    timer.start();
    if (!player.Play())
        return -1;
    loop.exec();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    return error ? -1 : ms;
}
