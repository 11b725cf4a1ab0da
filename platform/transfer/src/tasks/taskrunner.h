#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QMutex>
#include <QString>
#include <QWaitCondition>

#include <atomic>
#include <thread>

#include "tasklist.h"

// One run of a task list on a thread of its own: the items in list order,
// progress through the callback, pause and stop between blocks and items,
// the device batch written at the end.
class TaskRunner
{
public:
    using Callback = int (*)(callback_st*);

    TaskRunner(tasklist_st* list, Callback callback, void* user);
    // Stops the run and waits for its thread.
    ~TaskRunner();

    void start();
    bool isRunning() const { return m_running.load(); }
    void pause();
    void restart();
    void stop();
    tasklist_st* list() const { return m_list; }
    QString reason(const taskitem_st* item) const;

private:
    void run();
    void runItems();
    void report(int event, taskitem_st* item);
    void itemProgress(taskitem_st* item, qint64 done, qint64 total);
    void waitWhilePaused();
    void setFailed(taskitem_st* item, const QString& reason);
    void setUnknown(taskitem_st* item, const QString& reason);
    double totalPercent() const;

    tasklist_st* m_list;
    Callback m_callback;
    void* m_user;
    std::thread m_thread;
    std::atomic<bool> m_running {false};
    std::atomic<bool> m_stop {false};
    std::atomic<bool> m_quiet {false};

    QMutex m_pauseMutex;
    QWaitCondition m_resumed;
    bool m_paused = false;

    mutable QMutex m_reasonMutex;
    QHash<const taskitem_st*, QString> m_reasons;

    // Read and written on the run's thread only.
    taskitem_st m_noItem {};
    int m_count = 0;
    int m_done = 0;
    double m_currentProgress = 0;
    QElapsedTimer m_lastReport;
};
