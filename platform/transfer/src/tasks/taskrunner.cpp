/*
 * Works through a linked list of items on a thread of its own and reports to a callback. start
 * launches run, and runItems hands items to contact or device work, commits both batches and sends
 * a closing event. pause, restart and stop are called from other threads; the run looks at their
 * flags between items and inside itemProgress. Failure reasons have their own mutex, so reason can
 * be asked during the run. Only the list's pointer is kept, so the list must outlive the thread.
 */
#include "taskrunner.h"

#include <QMutexLocker>

#include "contactbatch.h"
#include "contactitemwork.h"
#include "devicebatch.h"
#include "taskitemwork.h"

namespace {

// Progress calls between item events are spaced so the receiver is not flooded.
constexpr qint64 progressSpacingMs = 50;

// The range goes by number, so an enum value added between the two ends is accepted here too.
bool runsOnEngine(int type)
{
    return (type >= TaskTrackToPC && type <= TaskCacheToITunes) || ContactItemWork::handles(type);
}

}  // namespace

TaskRunner::TaskRunner(tasklist_st* list, Callback callback, void* user)
    : m_list(list)
    , m_callback(callback)
    , m_user(user)
{
}

TaskRunner::~TaskRunner()
{
    // The owner is going: the run still ends its item and writes its devices, but calls nobody.
    m_quiet = true;
    // Must come before the join: a paused run sleeps until woken, and the join would wait with it.
    stop();
    if (m_thread.joinable())
        m_thread.join();
}

void TaskRunner::start()
{
    // Set before the thread exists, so isRunning is already true when start returns.
    m_running = true;
    m_thread = std::thread([this] { run(); });
}

void TaskRunner::pause()
{
    QMutexLocker locker(&m_pauseMutex);
    m_paused = true;
}

void TaskRunner::restart()
{
    QMutexLocker locker(&m_pauseMutex);
    m_paused = false;
    m_resumed.wakeAll();
}

void TaskRunner::stop()
{
    // Held although m_stop is atomic: otherwise the wake could fall between the waiter's test and
    // its sleep and be lost.
    QMutexLocker locker(&m_pauseMutex);
    m_stop = true;
    m_resumed.wakeAll();
}

QString TaskRunner::reason(const taskitem_st* item) const
{
    QMutexLocker locker(&m_reasonMutex);
    return m_reasons.value(item);
}

void TaskRunner::waitWhilePaused()
{
    QMutexLocker locker(&m_pauseMutex);
    // A stop releases a paused task so that it can end the current item.
    while (m_paused && !m_stop)
        m_resumed.wait(&m_pauseMutex);
}

void TaskRunner::setFailed(taskitem_st* item, const QString& reason)
{
    {
        QMutexLocker locker(&m_reasonMutex);
        // The first reason is the one that counts; a later write-back failure of the same item adds nothing.
        if (!m_reasons.contains(item))
            m_reasons.insert(item, reason);
    }
    item->status = TaskItemFailed;
}

void TaskRunner::setUnknown(taskitem_st* item, const QString& reason)
{
    {
        QMutexLocker locker(&m_reasonMutex);
        // Replaces a reason already held, unlike setFailed.
        m_reasons.insert(item, reason);
    }
    item->status = TaskItemUnknown;
}

double TaskRunner::totalPercent() const
{
    if (m_count <= 0)
        return 100.0;
    // With 4 items, 1 done and the current one at 50, this gives (1 + 0.5) * 100 / 4 = 37.5.
    return (m_done + m_currentProgress / 100.0) * 100.0 / m_count;
}

void TaskRunner::report(int event, taskitem_st* item)
{
    if (!m_callback || m_quiet)
        return;
    // The record lives for this call only; a callback that needs it later must copy it.
    callback_st record {};
    record.event = event;
    record.item = item;
    record.list = m_list;
    record.total_percent = totalPercent();
    record.user = m_user;
    m_callback(&record);
    m_lastReport.restart();
}

void TaskRunner::itemProgress(taskitem_st* item, qint64 done, qint64 total)
{
    const double progress = total > 0 ? qMin(100.0, done * 100.0 / total) : 100.0;
    item->progress = progress;
    m_currentProgress = progress;
    if (!m_lastReport.isValid() || m_lastReport.elapsed() >= progressSpacingMs)
        report(TaskEventProgress, item);
    // Blocks inside the work's progress call, which lets a pause take hold in the middle of an
    // item.
    waitWhilePaused();
}

void TaskRunner::run()
{
    runItems();
    // Cleared after the closing event, so a callback that asks for a new task during that event
    // still finds this one running.
    m_running = false;
}

void TaskRunner::runItems()
{
    taskitem_st* first = nullptr;
    for (tasklist_st* node = m_list; node; node = node->next) {
        if (node->item) {
            ++m_count;
            if (!first)
                first = node->item;
        }
    }
    if (!first) {
        // Nothing to do still ends the task for whoever waits on it; the callback gets an empty item.
        report(TaskEventFinished, &m_noItem);
        return;
    }
    const int type = m_list->type;
    if (!runsOnEngine(type)) {
        for (tasklist_st* node = m_list; node; node = node->next) {
            if (node->item)
                setFailed(node->item, QStringLiteral("task type %1 is not run by the task engine").arg(type));
        }
        report(TaskEventFailed, first);
        return;
    }

    DeviceBatch batch;
    ContactBatch contacts;
    taskitem_st* last = first;
    for (tasklist_st* node = m_list; node && !m_stop; node = node->next) {
        taskitem_st* item = node->item;
        if (!item)
            continue;
        waitWhilePaused();
        if (m_stop)
            break;
        last = item;
        item->progress = 0;
        m_currentProgress = 0;
        item->status = TaskItemRunning;
        report(TaskEventItemStarted, item);
        bool done = false;
        QString reason;
        if (ContactItemWork::handles(node->type)) {
            ContactItemWork work(&contacts);
            done = work.run(node->type, item);
            reason = work.reason();
        } else {
            TaskItemWork work(&batch, [this, item](qint64 done, qint64 total) { itemProgress(item, done, total); });
            done = work.run(node->type, item);
            reason = work.reason();
        }
        if (done) {
            item->progress = 100;
            item->status = TaskItemSucceeded;
        } else {
            setFailed(item, reason);
        }
        ++m_done;
        // Cleared together with the step of m_done, or the item would count twice: the first of 4
        // would report 50 instead of 25.
        m_currentProgress = 0;
        report(TaskEventItemFinished, item);
    }
    // Read before the commits, so a stop that arrives while they write does not change the closing
    // event.
    const bool stopped = m_stop;
    // Runs after a stop too. It can still turn an item reported as succeeded into a failed or
    // unknown one, so item states are final only at the closing event.
    batch.commit({[this](taskitem_st* item, const QString& reason) { setFailed(item, reason); },
                  [this](taskitem_st* item, const QString& reason) { setUnknown(item, reason); }});
    contacts.commit([this](taskitem_st* item, const QString& reason) { setFailed(item, reason); });
    report(stopped ? TaskEventStopped : TaskEventFinished, last);
}
