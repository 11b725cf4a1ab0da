#pragma once

#include <QStringList>

// The database files this process wrote itself, with their size and
// modification time right after the write. A database still exactly as we
// left it needs no damage probe before it is parsed again.
class WrittenDatabases {
public:
    // Records the current state of every file (also absent ones) after our own write.
    static void remember(const QStringList& paths);
    // True when every file was recorded by remember() and none has changed since.
    static bool unchanged(const QStringList& paths);
    static void forget(const QStringList& paths);
};
