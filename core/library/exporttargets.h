#pragma once

#include <QString>

struct tasklist_st;

// Target names of an export being built: a name already given to an earlier
// file of the same export counts as taken, so two tracks with one export name
// never write over each other.

// The PC target of an export node (TaskTrackToPC to TaskCameraRollToPC); empty for other nodes.
QString exportNodeTargetPath(tasklist_st* node);
// True when a node from `list` on already targets `path` (letter case ignored).
bool taskListHasTarget(const QString& path, tasklist_st* list);
// `path` with the names the export makes safe to create: every name from the
// first folder that does not exist yet, and the file name, loses control and
// text-direction characters and leading dots, falls back to "Unknown" when
// nothing is left, and is cut to the file system's 255 bytes on a character
// boundary (a file keeps its extension). Existing folders stay as they are,
// except a name of dots only, which would step out of the export's folder.
QString cleanExportTargetPath(const QString& path);
// The cleaned `path`, or its base name followed by "_0", "_1", … until it is
// free in the list and, unless `ignoreDisk`, on the disk.
QString uniqueExportTargetPath(const QString& path, tasklist_st* list, bool ignoreDisk);
