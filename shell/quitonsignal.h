#pragma once

#include <QObject>

class QSocketNotifier;

// Ends the event loop on SIGTERM, SIGINT and SIGHUP so that a session logout or
// a Ctrl+C in the terminal still runs the orderly shutdown (window position
// saved, device databases closed). The signal handler only writes a byte to a
// socket pair; the quit happens on the GUI thread.
class QuitOnSignal : public QObject
{
    Q_OBJECT

public:
    explicit QuitOnSignal(QObject* parent = nullptr);
    ~QuitOnSignal() override;

    // A signal arrived; true also when it came before the event loop ran.
    bool requested() const { return m_requested; }

private:
    void onSignalByte();

    QSocketNotifier* m_notifier = nullptr;
    bool m_requested = false;
};
