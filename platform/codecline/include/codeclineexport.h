#pragma once

#include <QtGlobal>

// The library is built with hidden visibility; only what is marked with this
// macro is reachable from outside.
#if defined(CODECLINE_BUILD)
#define CODECLINE_EXPORT Q_DECL_EXPORT
#else
#define CODECLINE_EXPORT Q_DECL_IMPORT
#endif
