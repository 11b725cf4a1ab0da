#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVector>

#include "filestamp.h"

// A digest of every file one libgpod parse reads, over their bytes. Files
// are named by their role on the device ("iTunes/iTunesDB"), not by their
// path, so the same databases give the same digest on any mount point.
class DatabaseDigest
{
public:
    struct Input
    {
        QString role;
        QString path;  // a missing file is part of the digest too
    };

    static DatabaseDigest compute(const QList<Input>& inputs);

    // False when a file could not be read or changed while it was read.
    bool isValid() const { return !m_value.isEmpty(); }
    // Lower-case hex.
    QByteArray value() const { return m_value; }
    // True when every file still has the size, modification time and inode it had when read.
    bool filesUnchanged() const;

private:
    QList<Input> m_inputs;
    QVector<FileStamp> m_stamps;
    QByteArray m_value;
};
