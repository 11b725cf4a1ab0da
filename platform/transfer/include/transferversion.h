#pragma once

#include "transferexport.h"

extern "C" {
// Version text of the device-access layer; the support service is asked with it.
TRANSFER_EXPORT const char* DLLVersion();
}
