#pragma once

#include "pcfiles/tagvalues.h"

#include <string>

// Writes tag changes without putting the file at risk: the changes go into a
// copy beside the file, the copy is read back, and only then does it replace
// the file (rename), so a failed or interrupted write leaves the file as it was.
class SafeTagSave
{
public:
    // False when the file is gone, read-only, in a folder that takes no new
    // file, or when TagLib could not write or the result does not read back.
    static bool save(const std::string& path, const TagValues& values, const TagChanges& changes);
};
