/*
 * Waits in 20 ms steps and delivers only queued calls between them.
 */
#include "core/services/threadwait.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

void waitServingCalls(QThread* thread, QObject* served)
{
    while (!thread->wait(20))
        QCoreApplication::sendPostedEvents(served, QEvent::MetaCall);
}
