#pragma once

#include <QSemaphore>

#include <atomic>
#include <functional>

#include "tasklist.h"
#include "tasks/transferprogressform.h"

// Holds the engine's thread inside the first report of a task dialog that
// `when` picks, for as long as a test needs: a direct connection to the
// dialog's progress signal runs on that thread. So a test can act while the
// engine is known to be in the middle of its list, however loaded the
// machine is. The record is the dialog's and only read here.
class EngineHold
{
public:
    using Moment = std::function<bool(const percent_st*)>;

    EngineHold(TransferProgressForm* form, Moment when)
        : m_when(std::move(when))
    {
        QObject::connect(
            form, &TransferProgressForm::receiveProgress, form,
            [this](percent_st* progress) {
                if (m_used || !m_when(progress) || m_used.exchange(true))
                    return;
                m_held.release();
                m_gate.acquire();
            },
            Qt::DirectConnection);
    }
    // The report of the item once it runs.
    EngineHold(TransferProgressForm* form, taskitem_st* item)
        : EngineHold(form, [item](const percent_st*) { return item->status == TaskItemRunning; })
    {
    }
    ~EngineHold() { release(); }

    bool waitUntilHeld() { return m_held.tryAcquire(1, 10000); }
    void release()
    {
        if (!m_released.exchange(true))
            m_gate.release();
    }

private:
    Moment m_when;
    std::atomic<bool> m_used {false};
    std::atomic<bool> m_released {false};
    QSemaphore m_held;
    QSemaphore m_gate;
};
