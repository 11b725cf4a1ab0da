#pragma once

// The task engine: runs one task list on a thread of its own and reports
// through the callback (TaskEvent codes in tasklist.h). While it runs it
// writes only `progress` (0..100, by bytes where there are bytes to count)
// and `status` of the items.
//
// A batch that changes a device writes that device's database once, when the
// list has ended or was stopped, never per item. A copy to the PC goes to a
// temporary name in the target folder and is renamed when it is whole; a
// failed copy leaves nothing behind. An item whose device has left fails.

#include <QString>

#include <memory>

#include "tasklist.h"
#include "transferexport.h"

class TaskRunner;

class TRANSFER_EXPORT TransferTask
{
public:
    TransferTask();
    // Stops a running task and waits for it to end (the current item is
    // finished and the devices written); the callback is not called again.
    ~TransferTask();

    TransferTask(const TransferTask&) = delete;
    TransferTask& operator=(const TransferTask&) = delete;

    // Starts the list and returns at once: 0 started, -1 when a task still
    // runs. The callback is called on the engine's thread until the task has
    // ended (the last call carries TaskEventFinished, TaskEventStopped or
    // TaskEventFailed); the caller keeps the list valid and unchanged until
    // isRunning() is false. A null or empty list ends at once with
    // TaskEventFinished and an empty item of the engine's.
    int StartTask(tasklist_st* list, int (*callback)(callback_st*), void* user);
    // True from StartTask until the last callback has returned.
    bool isRunning() const;
    // Holds the task at the next block of bytes or the next item.
    void PauseTask();
    void RestartTask();
    // Returns at once; the task ends after the current item (a paused task
    // goes on to finish that item) and writes back what it changed.
    void StopTask();
    // The head given to StartTask (null before the first).
    tasklist_st* tasks() const;
    // Why an item of the last list failed, or why its outcome is unknown
    // (empty when it succeeded); readable while the task runs and until the
    // next StartTask.
    QString failureReason(const taskitem_st* item) const;

private:
    std::unique_ptr<TaskRunner> m_runner;
};
