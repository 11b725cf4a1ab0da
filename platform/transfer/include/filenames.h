#pragma once

// Names of files and folders the program makes from outside data: tags,
// the phone's databases, contact names, device names. One set of rules for
// every such name, applied before any rule that tells taken names apart:
// control characters, line breaks and text-direction marks are removed,
// separators and what removable media cannot hold become "_", leading dots
// and blanks go (no hidden file, no step out of the folder), nothing left
// gives the fallback, and a name is cut to the file system's 255 bytes on a
// character boundary, a file keeping its extension.

#include <QString>

#include "transferexport.h"

namespace FileNames {

// The longest name a Linux file system takes, in bytes of UTF-8.
constexpr int kNameLimit = 255;

TRANSFER_EXPORT QString cleanFileName(const QString& name, const QString& fallback = QStringLiteral("Unknown"));
TRANSFER_EXPORT QString cleanFolderName(const QString& name, const QString& fallback = QStringLiteral("Unknown"));
// The longest start of text that fits the bytes in UTF-8, never splitting a character.
TRANSFER_EXPORT QString cutToBytes(const QString& text, int bytes);
// base shortened on a character boundary so that base followed by tail fits
// the limit: for the numbered names of the rules that tell names apart.
TRANSFER_EXPORT QString fitName(const QString& base, const QString& tail);

}  // namespace FileNames
