#pragma once

#include <QtGlobal>

// The process's resident set size in bytes (0 when /proc cannot be read).
qint64 residentBytes();
