/*
 * Exports marked symbols while TRANSFER_BUILD is defined; elsewhere the macro is empty.
 */
#pragma once

#if defined(TRANSFER_BUILD)
#define TRANSFER_EXPORT __attribute__((visibility("default")))
#else
#define TRANSFER_EXPORT
#endif
