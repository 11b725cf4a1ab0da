#pragma once

// The support list read with libplist, in the device module; evaluateSupportList
// (supportlist.h) is reached through the module's table.
class SupportListReader
{
public:
    // What evaluateSupportList says of the list, for the generation and OS version.
    static bool evaluate(const char* data, int length, const char* generation, const char* osVersion,
                         int permissions[2]);
};
