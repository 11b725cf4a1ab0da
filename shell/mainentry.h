#pragma once

#if defined(HARBORLINE_BUILD)
#define HARBORLINE_ENTRY __attribute__((visibility("default")))
#else
#define HARBORLINE_ENTRY
#endif

extern "C" {
// The application's main: runs the event loop until the main window closes and
// returns the process exit code.
HARBORLINE_ENTRY int main_entry(int argc, char** argv);
}
