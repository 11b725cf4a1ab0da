#pragma once

#include <QtGlobal>

// The library is built with hidden visibility; only classes marked with this
// macro are reachable from outside.
#if defined(PRESETRY_BUILD)
#define PRESETRY_EXPORT Q_DECL_EXPORT
#else
#define PRESETRY_EXPORT Q_DECL_IMPORT
#endif
