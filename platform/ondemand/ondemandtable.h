#ifndef ONDEMANDTABLE_H
#define ONDEMANDTABLE_H

// What one on-demand target knows of its libraries: the name and owning
// library of every stubbed function, each library's file, and the handles and
// addresses found so far (null until the first call needs them).
struct harborline_ondemand_table
{
    const char* const* names;
    const unsigned char* owners;
    const char* const* libraries;
    void** handles;
    void** slots;
};

#endif
