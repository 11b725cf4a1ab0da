#pragma once

// The field map of a CSV contact file: which device contact field each column
// of the file fills. The layer proposes it from the file's header row, the
// field-matching dialog edits it in place, and the contact import reads it.

#include "transferexport.h"

extern "C" {

// One column of the CSV file. `csv_name` is malloc'ed by the layer. `device_name`
// is null or empty for a column that is not imported; it is either a malloc'ed
// text of the layer or one of the constant names of `contactCsvDeviceFields`.
struct csv_field_map_st
{
    char* csv_name;
    char* device_name;
    csv_field_map_st* next;
};

typedef csv_field_map_st csvItem_deviceItem_map;

// The device contact fields a CSV column can be matched to, in the order the
// user sees them, ended by a null. These exact names travel in the map.
TRANSFER_EXPORT extern const char* const contactCsvDeviceFields[];

// True when `name` is one of the constant names above (the pointer, not the text).
TRANSFER_EXPORT bool isContactCsvDeviceField(const char* name);

// Reads the header row of a CSV contact file (UTF-8 path) and proposes a
// device field for each column; null when the file cannot be read.
TRANSFER_EXPORT csvItem_deviceItem_map* loadcontactcsvfileinfo(const char* path);

// Frees the whole map: every node and its texts, except device names that are
// constants of `contactCsvDeviceFields`.
TRANSFER_EXPORT void freecsvItem_deviceItem_map(csvItem_deviceItem_map* map);
}
