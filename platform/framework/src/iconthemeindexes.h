#pragma once

#include <QStringList>

#include <condition_variable>
#include <mutex>
#include <thread>

// Reads the index files of icon themes on a thread of the start-up and keeps
// them open until released. Qt's icon loader reads the index of a theme, and
// of each theme it inherits, at the first themed icon asked for, on the GUI
// thread; hicolor's lists some 650 folders and takes milliseconds to parse.
// QSettings shares one parsed copy of a file among all its objects open on
// that file, in any thread, and reads the file again only when its size or
// time stamp has changed: while these are held, the loader's own reader finds
// them parsed.
class IconThemeIndexes
{
public:
    // themes: the names to read, with the themes they inherit; folders: the
    // icon search paths, in the order the loader tries them.
    IconThemeIndexes(const QStringList& themes, const QStringList& folders);
    // Closes the files on the thread that opened them, and joins it.
    ~IconThemeIndexes();

    IconThemeIndexes(const IconThemeIndexes&) = delete;
    IconThemeIndexes& operator=(const IconThemeIndexes&) = delete;

    // The index files held, once they have been read.
    QStringList files();

private:
    void readAndHold(QStringList themes, const QStringList& folders);

    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_read = false;
    bool m_released = false;
    QStringList m_files;
    std::thread m_thread;
};
