#include "parseprobe.h"

#include "librarymessages.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <gpod/itdb.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Forks that may meet a lock held at the moment of the fork, before the probe gives up on a verdict.
constexpr int maxRestarts = 8;

void (*childStart)() = nullptr;

[[noreturn]] void runChild(const QByteArray& target, ParseProbe::Which which)
{
    // The parent's log and its lock are not this process's to use.
    LibraryMessages::stopRouting();
    // Crash handlers the host installed (a test runner's, a crash reporter's) must not run here:
    // a fault has to end the child at once, so the parent sees the signal.
    for (int sig : {SIGSEGV, SIGABRT, SIGBUS, SIGILL, SIGFPE, SIGTRAP, SIGALRM, SIGPIPE})
        signal(sig, SIG_DFL);
    sigset_t all;
    sigemptyset(&all);
    sigprocmask(SIG_SETMASK, &all, nullptr);
    if (childStart)
        childStart();
    // Locks other threads held at fork time are never released here; the alarm ends a child stuck on one.
    alarm(30);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
    }
    // libgpod signals its own misuse of GLib (an error set over another, a failed assertion) only by a
    // warning; on such data its error paths free pointers it never set. Here that counts as damage.
    g_log_set_always_fatal(GLogLevelFlags(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_ERROR));
    g_log_set_fatal_mask("GLib", GLogLevelFlags(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_ERROR));
    GError* error = nullptr;
    bool ok = false;
    if (which == ParseProbe::ITunesDB || which == ParseProbe::ITunesDBFile) {
        Itdb_iTunesDB* db = which == ParseProbe::ITunesDB ? itdb_parse(target.constData(), &error)
                                                          : itdb_parse_file(target.constData(), &error);
        if (db) {
            // Freeing walks every block libgpod made; glibc aborts on the damage it finds.
            itdb_free(db);
            ok = true;
        }
    } else if (Itdb_PhotoDB* db = itdb_photodb_parse(target.constData(), &error)) {
        itdb_photodb_free(db);
        ok = true;
    }
    _exit(ok ? 0 : 1);
}

int openPidFd(pid_t pid)
{
#ifdef SYS_pidfd_open
    return int(syscall(SYS_pidfd_open, pid, 0));
#else
    Q_UNUSED(pid);
    return -1;
#endif
}

}  // namespace

ParseProbe::ParseProbe(const QByteArray& target, Which which)
    : m_target(target)
    , m_which(which)
{
    start();
}

void ParseProbe::setChildStart(void (*start)())
{
    childStart = start;
}

void ParseProbe::start()
{
    const pid_t pid = fork();
    if (pid == 0)
        runChild(m_target, m_which);
    if (pid < 0) {
        m_done = true;
        return;
    }
    m_pid = pid;
    m_pidFd = openPidFd(pid);
}

ParseProbe::~ParseProbe()
{
    if (!m_done)
        reap(true);
}

void ParseProbe::reap(bool kill)
{
    int status = 0;
    if (kill)
        ::kill(m_pid, SIGKILL);
    while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) { }
    if (m_pidFd >= 0)
        ::close(m_pidFd);
    m_pidFd = -1;
    m_done = true;
    m_safe = !kill && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool ParseProbe::waitsOnInheritedLock() const
{
    // The child has a single thread: a lock it sleeps on was taken by another thread of this process
    // before the fork (the sanitizers' allocator, GLib's message lock) and nobody is left to release it.
    QFile wchan(QStringLiteral("/proc/%1/wchan").arg(m_pid));
    return wchan.open(QIODevice::ReadOnly) && wchan.readAll().contains("futex");
}

bool ParseProbe::parsedSafely(int timeoutMs)
{
    if (m_done)
        return m_safe;
    QElapsedTimer timer;
    timer.start();
    while (true) {
        int status = 0;
        const pid_t r = waitpid(m_pid, &status, WNOHANG);
        if (r == m_pid) {
            if (m_pidFd >= 0)
                ::close(m_pidFd);
            m_pidFd = -1;
            m_done = true;
            m_safe = WIFEXITED(status) && WEXITSTATUS(status) == 0;
            return m_safe;
        }
        if (r < 0 && errno != EINTR) {
            m_done = true;
            return false;
        }
        const qint64 left = timeoutMs - timer.elapsed();
        if (left <= 0) {
            // An overrunning child is stuck or looping on the data: damaged either way.
            reap(true);
            return false;
        }
        if (m_restarts < maxRestarts && waitsOnInheritedLock()) {
            reap(true);
            ++m_restarts;
            m_done = false;
            start();
            if (m_done)
                return false;
            continue;
        }
        if (m_pidFd >= 0) {
            // The descriptor becomes readable when the child ends: no polling loop.
            pollfd fd {m_pidFd, POLLIN, 0};
            poll(&fd, 1, int(qMin<qint64>(left, 250)));
        } else {
            QThread::msleep(1);
        }
    }
}
