#pragma once

#include <QSemaphore>

#include <atomic>
#include <functional>
#include <memory>

#include "tasklist.h"
#include "tasks/transferprogressform.h"

// Holds the engine's thread inside the first report of a task dialog that
// `when` picks, for as long as a test needs: a direct connection to the
// dialog's progress signal runs on that thread. So a test can act while the
// engine is known to be in the middle of its list, however loaded the
// machine is. The record is the dialog's and only read here. The engine may
// report after the hold has gone: what its thread reads is shared with it.
class EngineHold
{
public:
    using Moment = std::function<bool(const percent_st*)>;

    EngineHold(TransferProgressForm* form, Moment when)
        : m_state(std::make_shared<State>())
    {
        m_state->when = std::move(when);
        m_connection = QObject::connect(
            form, &TransferProgressForm::receiveProgress, form,
            [state = m_state](percent_st* progress) {
                if (state->used || !state->when(progress) || state->used.exchange(true))
                    return;
                state->held.release();
                state->gate.acquire();
            },
            Qt::DirectConnection);
    }
    // The report of the item once it runs.
    EngineHold(TransferProgressForm* form, taskitem_st* item)
        : EngineHold(form, [item](const percent_st*) { return item->status == TaskItemRunning; })
    {
    }
    ~EngineHold()
    {
        QObject::disconnect(m_connection);
        release();
    }

    bool waitUntilHeld() { return m_state->held.tryAcquire(1, 10000); }
    void release()
    {
        if (!m_state->released.exchange(true))
            m_state->gate.release();
    }

private:
    struct State
    {
        Moment when;
        std::atomic<bool> used {false};
        std::atomic<bool> released {false};
        QSemaphore held;
        QSemaphore gate;
    };
    std::shared_ptr<State> m_state;
    QMetaObject::Connection m_connection;
};
