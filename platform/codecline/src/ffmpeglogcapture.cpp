#include "ffmpeglogcapture.h"

#include <QByteArray>
#include <QLoggingCategory>

#include <cstdarg>
#include <mutex>

extern "C" {
#include <libavutil/log.h>
}

namespace {

Q_LOGGING_CATEGORY(ffmpegLog, "codecline.ffmpeg", QtWarningMsg)

thread_local FfmpegLogCapture* t_capture = nullptr;
// FFmpeg writes a line in parts; each thread gathers its own.
thread_local QByteArray t_line;
thread_local int t_printPrefix = 1;

}  // namespace

FfmpegLogCapture::FfmpegLogCapture(std::function<void(const QString&)> sink)
    : m_sink(std::move(sink))
    , m_outer(t_capture)
{
    install();
    t_capture = this;
}

FfmpegLogCapture::~FfmpegLogCapture()
{
    t_capture = m_outer;
}

void FfmpegLogCapture::install()
{
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_callback(&FfmpegLogCapture::message); });
}

void FfmpegLogCapture::message(void* context, int level, const char* format, va_list arguments)
{
    if (level > av_log_get_level())
        return;
    char part[1024];
    av_log_format_line2(context, level, format, arguments, part, sizeof part, &t_printPrefix);
    t_line += part;
    if (!t_line.endsWith('\n'))
        return;
    const QString line = QString::fromUtf8(t_line).trimmed();
    t_line.clear();
    if (line.isEmpty())
        return;
    if (t_capture && t_capture->m_sink) {
        t_capture->m_sink(line);
        return;
    }
    // What failed is said by the engine itself; FFmpeg's words are for
    // whoever looks into it, but for those that end the process.
    if (level <= AV_LOG_FATAL)
        qCWarning(ffmpegLog).noquote() << line;
    else if (level <= AV_LOG_ERROR)
        qCInfo(ffmpegLog).noquote() << line;
    else
        qCDebug(ffmpegLog).noquote() << line;
}
