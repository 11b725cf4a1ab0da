/*
 * Lets tests answer message boxes and dialogs through installed responder functions. Requests are
 * logged and responders kept in one mutex-guarded state; each call copies its responder under the
 * lock and runs it after releasing it.
 */
#include "zutestseam.h"

#include <QDialog>
#include <QMutex>
#include <QPointer>

namespace {

// Every access to the other members is made with the mutex held.
struct SeamState
{
    QMutex mutex;
    ZuTestSeam::MessageResponder messageResponder;
    ZuTestSeam::DialogResponder dialogResponder;
    QList<ZuMessageRequest> log;
};

SeamState& state()
{
    static SeamState s;
    return s;
}

}  // namespace

void ZuTestSeam::setMessageResponder(MessageResponder responder)
{
    QMutexLocker lock(&state().mutex);
    state().messageResponder = std::move(responder);
}

bool ZuTestSeam::hasMessageResponder()
{
    QMutexLocker lock(&state().mutex);
    return bool(state().messageResponder);
}

QList<ZuMessageRequest> ZuTestSeam::messages()
{
    QMutexLocker lock(&state().mutex);
    return state().log;
}

void ZuTestSeam::clearMessages()
{
    QMutexLocker lock(&state().mutex);
    state().log.clear();
}

void ZuTestSeam::setDialogResponder(DialogResponder responder)
{
    QMutexLocker lock(&state().mutex);
    state().dialogResponder = std::move(responder);
}

bool ZuTestSeam::hasDialogResponder()
{
    QMutexLocker lock(&state().mutex);
    return bool(state().dialogResponder);
}

void ZuTestSeam::reset()
{
    QMutexLocker lock(&state().mutex);
    state().messageResponder = nullptr;
    state().dialogResponder = nullptr;
    state().log.clear();
}

// Logs the request even when no responder is installed; NoButton then tells the caller that nobody
// answered.
QDialogButtonBox::StandardButton ZuTestSeam::answerMessage(const ZuMessageRequest& request)
{
    MessageResponder responder;
    {
        QMutexLocker lock(&state().mutex);
        state().log.append(request);
        responder = state().messageResponder;
    }
    // Called without the lock: the responder may query the log.
    return responder ? responder(request) : QDialogButtonBox::NoButton;
}

// Shows the frame without a modal loop and lets the responder act on it. Without a responder or
// frame the result is Rejected.
int ZuTestSeam::runDialog(QDialog* frame, QWidget* content)
{
    DialogResponder responder;
    {
        QMutexLocker lock(&state().mutex);
        responder = state().dialogResponder;
    }
    if (!responder || !frame)
        return QDialog::Rejected;

    // The responder may delete the frame; the guard then turns null and the frame is not touched
    // again.
    QPointer<QDialog> guard(frame);
    bool ended = false;
    int endResult = QDialog::Rejected;
    const QMetaObject::Connection connection =
        QObject::connect(frame, &QDialog::finished, frame, [&ended, &endResult](int result) {
            ended = true;
            endResult = result;
        });
    frame->setResult(0);
    // Shown so that the content's own visibility-dependent handling (such as
    // QDialog's close handling) behaves as on screen.
    frame->show();
    const int answer = responder(frame, content);
    if (!guard)
        return ended ? endResult : answer;
    // The handler refers to local variables, so it must be gone before this function returns.
    QObject::disconnect(connection);
    if (frame->isVisible())
        frame->hide();
    // A result given through the dialog itself wins: if the responder calls accept() but returns
    // Rejected, the result is Accepted.
    if (ended)
        return endResult;
    frame->setResult(answer);
    return answer;
}
