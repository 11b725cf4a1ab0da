#pragma once

// FFmpeg's own messages, which it would otherwise write to the terminal
// unfiltered. A message goes to the capture of the thread that caused it
// (a conversion's log); without one it goes to the "codecline.ffmpeg"
// logging category, quiet unless asked for
// (QT_LOGGING_RULES="codecline.ffmpeg*=true").

#include <QString>

#include <cstdarg>
#include <functional>

class FfmpegLogCapture
{
public:
    // While it lives, FFmpeg's messages on this thread go to `sink`, a line
    // at a time; captures on one thread nest.
    explicit FfmpegLogCapture(std::function<void(const QString&)> sink);
    ~FfmpegLogCapture();
    FfmpegLogCapture(const FfmpegLogCapture&) = delete;
    FfmpegLogCapture& operator=(const FfmpegLogCapture&) = delete;

    // Takes FFmpeg's messages from now on; once per process, on any thread.
    static void install();

private:
    static void message(void* context, int level, const char* format, va_list arguments);

    std::function<void(const QString&)> m_sink;
    FfmpegLogCapture* m_outer = nullptr;
};
