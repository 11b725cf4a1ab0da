/*
 * Runs restoreDatebase on a worker thread and turns its progress callbacks into signals. The
 * device and list must be set before the thread starts, since run() reads them without a lock. The
 * outcome goes out through databaseStatus as the last step of run().
 */
#include "repair/drrepairdbthread.h"

#include <QCoreApplication>

namespace {

// The user pointer is the thread object that run() passed in, which leads the plain callback back
// to reportProgress.
void repairProgressCallback(restore_progress_st* progress, void* user)
{
    if (user && progress)
        static_cast<DRRepairDBThread*>(user)->reportProgress(progress);
}

}  // namespace

DRRepairDBThread::DRRepairDBThread(QObject* parent)
    : QThread(parent)
{
}

DRRepairDBThread::~DRRepairDBThread()
{
    // Whoever lets the thread go no longer wants the rebuild; one that saves already ends its write.
    stop();
    // A QThread must not be destroyed while it runs, so this blocks until run() has returned.
    wait();
}

void DRRepairDBThread::setDeviceAndList(IIPod* device, RestoreItemList* list)
{
    m_device = device;
    m_list = list;
}

void DRRepairDBThread::stop()
{
    // The rebuild holds this flag's address and may read it on another thread, hence the atomic
    // store.
    __atomic_store_n(&m_stop, 1, __ATOMIC_RELEASE);
}

void DRRepairDBThread::run()
{
    const bool ok = restoreDatebase(m_device, m_list, repairProgressCallback, this, &m_stop) == 1;
    if (ok)
        emit postProgressMessage(QCoreApplication::translate("DRRepairDBThread", "Start to reload the Database."));
    emit databaseStatus(ok);
}

QString DRRepairDBThread::progressText(int code, const char* name)
{
    static const char* const texts[] = {"Start to repair the Database.", "Repair for %1.",
                                        "Finish repairing the Database.", "Start to save the Database.",
                                        "Finish saving the Database."};
    if (code == RestoreNoSpaceForBackup)
        return QStringLiteral("Local disk do not enough free space for repair.");
    // The range check must come before the table is indexed: RestoreRebuildStart reads entry 0,
    // and RestoreSaveDone is the highest code let through.
    if (code < RestoreRebuildStart || code > RestoreSaveDone)
        return QString();
    const QString text = QCoreApplication::translate("DRRepairDBThread", texts[code - RestoreRebuildStart]);
    if (code == RestoreRebuildTrack)
        return text.arg(QString::fromUtf8(name ? name : ""));
    return text;
}

void DRRepairDBThread::reportProgress(const restore_progress_st* progress)
{
    if (progress->code == RestoreSaveStart) {
        m_saveStarted = true;
        emit savingStarted();
    }
    const QString text = progressText(progress->code, progress->name);
    if (!text.isEmpty())
        emit postProgressMessage(text);
}
