/*
 * Holds at most one TaskRunner and passes the task controls on to it. A finished runner is kept
 * until the next StartTask, so its list and failure reasons can still be asked for; before the
 * first start the controls do nothing and the queries return empty values.
 */
#include "transfertask.h"

#include "taskrunner.h"

TransferTask::TransferTask() = default;

TransferTask::~TransferTask() = default;

int TransferTask::StartTask(tasklist_st* list, int (*callback)(callback_st*), void* user)
{
    // Refused while the old run is still working, so the reset below does not cut it short.
    if (m_runner && m_runner->isRunning())
        return -1;
    // The previous run has ended; its thread is joined here.
    m_runner.reset();
    m_runner = std::make_unique<TaskRunner>(list, callback, user);
    m_runner->start();
    return 0;
}

bool TransferTask::isRunning() const
{
    return m_runner && m_runner->isRunning();
}

void TransferTask::PauseTask()
{
    if (m_runner)
        m_runner->pause();
}

void TransferTask::RestartTask()
{
    if (m_runner)
        m_runner->restart();
}

void TransferTask::StopTask()
{
    if (m_runner)
        m_runner->stop();
}

tasklist_st* TransferTask::tasks() const
{
    return m_runner ? m_runner->list() : nullptr;
}

QString TransferTask::failureReason(const taskitem_st* item) const
{
    return m_runner ? m_runner->reason(item) : QString();
}
