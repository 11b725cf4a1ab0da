#pragma once

#include <QObject>

class QSocketNotifier;

// Ends the event loops on SIGTERM, SIGINT and SIGHUP so that a session logout,
// a kill or a Ctrl+C in the terminal still runs the orderly shutdown (window
// position saved, workers stopped and joined, a database write finished or
// rolled back, device databases closed). The signal handler only writes a
// byte to a socket pair; the quit happens on the GUI thread. Every modal loop
// open then ends too, as if its window was closed, and one opened during the
// shutdown returns at once: no dialog can hold the program.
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
