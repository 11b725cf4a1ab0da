/*
 * Answers whether CUDA or an AMD card can be used by opening the device through FFmpeg instead of
 * looking for drivers. Each answer is worked out on the first call and kept for the life of the
 * process, so a device that appears later goes unnoticed.
 */
#include "codecline.h"

#include <QDir>
#include <QFile>

extern "C" {
#include <libavutil/buffer.h>
#include <libavutil/hwcontext.h>
}

#include "ffmpeglogcapture.h"

namespace {

bool opens(AVHWDeviceType type, const char* device)
{
    FfmpegLogCapture::install();
    AVBufferRef* context = nullptr;
    // Creating the context is the whole test; it is released at once.
    if (av_hwdevice_ctx_create(&context, type, device, nullptr, 0) < 0)
        return false;
    av_buffer_unref(&context);
    return true;
}

// VA-API opens on any vendor's card; only AMD's render nodes count.
bool amdRenderNodeOpens()
{
    const QDir nodes(QStringLiteral("/sys/class/drm"));
    for (const QString& node : nodes.entryList({QStringLiteral("renderD*")}, QDir::Dirs | QDir::System)) {
        QFile vendor(nodes.filePath(node + QStringLiteral("/device/vendor")));
        // The sysfs file ends with a newline, which would defeat the comparison without trimmed.
        if (!vendor.open(QIODevice::ReadOnly) || vendor.readAll().trimmed() != "0x1002")
            continue;
        if (opens(AV_HWDEVICE_TYPE_VAAPI, QFile::encodeName(QStringLiteral("/dev/dri/") + node).constData()))
            return true;
    }
    return false;
}

}  // namespace

bool Codecline::isCUDASystemSupported()
{
    static const bool supported = opens(AV_HWDEVICE_TYPE_CUDA, nullptr);
    return supported;
}

bool Codecline::isATISystemSupported()
{
    static const bool supported = amdRenderNodeOpens();
    return supported;
}
