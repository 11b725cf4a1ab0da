#pragma once

#include <QString>

// libgpod writes its diagnostics to the terminal: with printf, puts and
// fprintf on the standard streams, beside its GLib messages (every database
// write of an iPhone that is not plugged in prints "[run_post_process_commands]
// ERROR: Could not find device with uuid ..., is it plugged in?"). Once the
// device module is in use they go to the device layer's log instead, with the
// GLib messages of the libraries the module uses; fatal ones still end the
// process, as GLib has them do. Without a log folder they stay on the terminal.
class LibraryMessages
{
public:
    // Once per process, before libgpod is first called.
    static void route();
    // In a child forked to probe a database: messages go where the child's
    // standard streams go, and nothing of the parent (the log, its lock) is touched.
    static void stopRouting();

    // Writes the text to the log line by line, as said by source ("libgpod", a GLib domain).
    static void deliver(const char* source, const QString& text);
};
