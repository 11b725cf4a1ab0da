#include "shell/quitonsignal.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_signalFds[2] = {-1, -1};

extern "C" void writeSignalByte(int)
{
    const char byte = 1;
    if (g_signalFds[0] >= 0) [[maybe_unused]]
        ssize_t written = ::write(g_signalFds[0], &byte, 1);
}

void setHandler(int signalNumber, void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(signalNumber, &action, nullptr);
}

const int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

}  // namespace

QuitOnSignal::QuitOnSignal(QObject* parent)
    : QObject(parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalFds) != 0)
        return;
    m_notifier = new QSocketNotifier(g_signalFds[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &QuitOnSignal::onSignalByte);
    for (int signalNumber : kSignals)
        setHandler(signalNumber, writeSignalByte);
}

QuitOnSignal::~QuitOnSignal()
{
    if (!m_notifier)
        return;
    for (int signalNumber : kSignals)
        setHandler(signalNumber, SIG_DFL);
    ::close(g_signalFds[0]);
    ::close(g_signalFds[1]);
    g_signalFds[0] = g_signalFds[1] = -1;
}

void QuitOnSignal::onSignalByte()
{
    char byte = 0;
    [[maybe_unused]] ssize_t got = ::read(g_signalFds[1], &byte, 1);
    m_requested = true;
    // exit() rather than quit(): quit() first asks every window to close, and
    // a dialog that refuses (the repair wizard while it works) would keep the
    // program running for ever. exit() ends every loop of this thread.
    QCoreApplication::exit(0);
}
