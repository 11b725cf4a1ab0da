#pragma once

class QObject;
class QThread;

// Waits until the thread has ended while serving the queued calls posted to
// `served`, an object of the calling thread. A worker that waits for such a
// call (a blocking hand-over) gets its answer, so neither thread waits for
// the other forever.
void waitServingCalls(QThread* thread, QObject* served);
