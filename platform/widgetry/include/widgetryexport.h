#pragma once

#include <QtGlobal>

// The library is built with hidden visibility; only classes marked with this
// macro are reachable from outside.
#if defined(WIDGETRY_BUILD)
#define WIDGETRY_EXPORT Q_DECL_EXPORT
#else
#define WIDGETRY_EXPORT Q_DECL_IMPORT
#endif
