#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QVector>

// A device folder just found, held back while it may still be being written:
// a folder can appear before its database is whole (a virtual device made in
// place, a copy still running). It may be opened once its files have kept
// still for a moment with a whole music database, or for a longer while
// without one (a device whose database is missing or damaged). A folder
// nobody has touched lately may be opened at once.
class SettlingFolder
{
public:
    // Milliseconds between looks at a folder that has not settled.
    static constexpr int lookInterval = 50;

    explicit SettlingFolder(const QString& root);

    QString root() const { return m_root; }
    // Looks at the folder again; true once it may be opened.
    bool settled();

private:
    struct Stamp
    {
        bool exists = false;
        qint64 size = 0;
        qint64 mtimeNsec = 0;  // since the epoch
        quint64 inode = 0;
        bool operator==(const Stamp& o) const;
    };
    QVector<Stamp> look() const;

    QString m_root;
    QElapsedTimer m_clock;
    QVector<Stamp> m_stamps;
    qint64 m_stillSince = 0;  // on m_clock, in milliseconds
};
