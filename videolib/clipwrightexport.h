#pragma once

// Marks what the Clipwright library exports.
#if defined(CLIPWRIGHT_BUILD)
#define CLIPWRIGHT_EXPORT __attribute__((visibility("default")))
#else
#define CLIPWRIGHT_EXPORT
#endif
