/*
 * Returns the version as a string literal, which callers must not free.
 */
#include "transferversion.h"

const char* DLLVersion()
{
    return "1.0.0";
}
