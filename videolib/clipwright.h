#pragma once

#if defined(CLIPWRIGHT_BUILD)
#define CLIPWRIGHT_EXPORT __attribute__((visibility("default")))
#else
#define CLIPWRIGHT_EXPORT
#endif

// Version text of the video library, shown beside the application's own.
CLIPWRIGHT_EXPORT const char* clipwrightVersion();
