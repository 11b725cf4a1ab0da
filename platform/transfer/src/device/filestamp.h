#pragma once

#include <QString>
#include <QtGlobal>

// What tells one version of a file from another without reading it: its
// size, modification time and inode, or that it is not there.
struct FileStamp
{
    bool exists = false;
    qint64 size = 0;
    qint64 mtimeSec = 0;
    qint64 mtimeNsec = 0;
    quint64 inode = 0;

    bool operator==(const FileStamp& o) const;
    bool operator!=(const FileStamp& o) const { return !(*this == o); }

    static FileStamp of(int fd);
    // A missing or unreadable file gives the stamp of no file.
    static FileStamp of(const QString& path);
};
