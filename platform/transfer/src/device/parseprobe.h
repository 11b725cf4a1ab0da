#pragma once

#include <QByteArray>

#include <sys/types.h>

// libgpod can corrupt its heap on some damaged databases. A database is
// first parsed in a child process; only one the child read, freed and left
// without dying is parsed here. The child runs while the caller does other
// work; parsedSafely() collects its verdict.
class ParseProbe
{
public:
    // ITunesDB and PhotoDB parse the databases of a mount point as libgpod
    // opens them (the music with its artwork); ITunesDBFile one music
    // database file on its own.
    enum Which {
        ITunesDB,
        PhotoDB,
        ITunesDBFile
    };

    ParseProbe(const QByteArray& target, Which which);
    ~ParseProbe();
    ParseProbe(const ParseProbe&) = delete;
    ParseProbe& operator=(const ParseProbe&) = delete;

    // Waits at most timeoutMs; a child that fails, dies or overruns means damaged.
    // A child stuck on a lock it inherited is no verdict on the data: it is
    // replaced by a fresh one.
    bool parsedSafely(int timeoutMs = 30000);

    // Runs first in every child; tests stand in with it for what a child may meet.
    static void setChildStart(void (*start)());

private:
    void start();
    void reap(bool kill);
    bool waitsOnInheritedLock() const;

    QByteArray m_target;
    Which m_which;
    int m_restarts = 0;
    pid_t m_pid = -1;
    int m_pidFd = -1;
    bool m_done = false;
    bool m_safe = false;
};
