/*
 * Runs the device scan on a worker thread and turns its progress codes into translated texts.
 * run() passes this object as the callback's user pointer, so progress comes back through
 * reportProgress(), and it passes the address of m_stop, which stop() sets from another thread.
 * The scan writes m_list while it runs, so takeList() has to wait for the join.
 */
#include "repair/drscanfilethread.h"

#include <QCoreApplication>

namespace {

void scanProgressCallback(restore_progress_st* progress, void* user)
{
    if (user && progress)
        static_cast<DRScanFileThread*>(user)->reportProgress(progress);
}

}  // namespace

DRScanFileThread::DRScanFileThread(QObject* parent, IIPod* device)
    : QThread(parent)
    , m_device(device)
{
}

DRScanFileThread::~DRScanFileThread()
{
    // The flag goes up before the wait; otherwise the destructor would sit through the whole
    // remaining scan.
    stop();
    wait();
    if (m_list)
        freeRestoreItemList(m_list);
}

RestoreItemList* DRScanFileThread::takeList()
{
    RestoreItemList* list = m_list;
    m_list = nullptr;
    return list;
}

void DRScanFileThread::stop()
{
    __atomic_store_n(&m_stop, 1, __ATOMIC_RELEASE);
}

bool DRScanFileThread::stopRequested() const
{
    return __atomic_load_n(&m_stop, __ATOMIC_ACQUIRE) != 0;
}

void DRScanFileThread::run()
{
    getMediaFromDeviceUntil(m_device, &m_list, scanProgressCallback, this, &m_stop);
}

QString DRScanFileThread::progressText(int code, const char* name)
{
    static const char* const texts[] = {"Start to scan the Device Database.",
                                        "Find %1 in Device Database.",
                                        "Finish scanning the Device Database.",
                                        "Start to scan the iTunes Database.",
                                        "Find %1 in iTunes Database.",
                                        "Finish scanning the iTunes Database.",
                                        "Start to scan the Multimedia folders.",
                                        "Find %1 in Multimedia folders.",
                                        "Finish scanning the Multimedia folders."};
    // The bounds match the nine texts above, so the code can index the array directly.
    if (code < 0 || code > 8)
        return QString();
    const QString text = QCoreApplication::translate("DRScanFileThread", texts[code]);
    // Only these texts contain %1: code 4 with the name "Song" gives "Find Song in iTunes
    // Database.", and a null name leaves the place empty.
    if (code == 1 || code == 4 || code == 7)
        return text.arg(QString::fromUtf8(name ? name : ""));
    return text;
}

void DRScanFileThread::reportProgress(const restore_progress_st* progress)
{
    const QString text = progressText(progress->code, progress->name);
    if (!text.isEmpty())
        emit postProgressMessage(text);
}
