#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

// Files the device layer wrote onto a device, and folders it removed files
// from, whose data or names may not be on the device's disk yet. Writeback of
// a file starts as soon as it is noted; flush() waits for all of it. Only
// these files and folders are flushed, never the whole machine's data.
class UnflushedFiles
{
public:
    // A whole file was written (its name is in place).
    void written(const QString& file);
    // A file was removed or renamed away: its folder changed.
    void changedFolderOf(const QString& file);
    // Flushes each noted file and folder and forgets them. False when one could
    // not be flushed; *failed then names it.
    bool flush(QString* failed = nullptr);
    bool isEmpty() const { return m_files.isEmpty() && m_folders.isEmpty(); }

private:
    QStringList m_files;
    QSet<QString> m_folders;
};
