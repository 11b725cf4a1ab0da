#pragma once

#include <QString>

// Putting a finished file in its place so that a crash or a power cut leaves
// either the old file or the new one, never a piece of it.
namespace SafeFile {

// Flushes the file's bytes to the disk.
bool syncFile(const QString& path, QString* reason);
// Renames from over to (one step for the file system) and flushes the folder,
// so that the new name is on the disk too.
bool replace(const QString& from, const QString& to, QString* reason);

}  // namespace SafeFile
