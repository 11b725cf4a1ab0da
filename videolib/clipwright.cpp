#include "clipwright.h"

const char* clipwrightVersion()
{
    return "0.1.0";
}
