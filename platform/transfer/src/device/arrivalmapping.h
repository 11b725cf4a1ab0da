#pragma once

#include <QString>
#include <QtGlobal>

class HeapPad;

// Holds back the mapping ahead of a heap readied for a device being opened
// until the open has ended: while it runs, with libgpod's copy of the file and
// the open's own heap, the process is at its largest, and pages mapped then
// would add to that peak.
class ArrivalMapping
{
public:
    // The open of the device at root begins; the end of an earlier one stands no more.
    static void openBegins(const QString& root);
    // The open has ended and given its scratch memory back: the pads waiting for it map their room now.
    static void openEnded(const QString& root);
    // The pad maps that many bytes once the open of root has ended, or at once if it has since it began.
    static void await(const QString& root, HeapPad* pad, qint64 bytes);
    // Before the pad goes: it is mapped no more.
    static void withdraw(HeapPad* pad);
};
