#pragma once

#include <QtGlobal>

// The library is built with hidden visibility; only classes marked with this
// macro (and the header-only container templates) are reachable from outside.
#if defined(FRAMEWORK_BUILD)
#define FRAMEWORK_EXPORT Q_DECL_EXPORT
#else
#define FRAMEWORK_EXPORT Q_DECL_IMPORT
#endif
