/*
 * Turns an item's output settings into the fixed-size, zero-padded record that the device's
 * profile check reads.
 */
#include "tasks/model/scanprofilesource.h"

#include <QFileInfo>

#include <cstring>

#include "convertcheck.h"

namespace {

constexpr int kCodecNameLimit = 32;

// Cuts the text to the smallest of its own length, the limit and size - 1, so the target keeps a
// closing zero: 40 bytes with limit 32 going into a 33-byte field copy 32.
void copyText(char* target, size_t size, const QByteArray& text, int limit)
{
    std::memset(target, 0, size);
    const size_t length = std::min<size_t>({size_t(text.size()), size_t(limit), size - 1});
    std::memcpy(target, text.constData(), length);
}

}  // namespace

ScanProfileSource::~ScanProfileSource() = default;

void fillProfileCheckInfo(const ProfileOutputSettings& settings, ProfileCheckInfo* info)
{
    if (!info)
        return;
    std::memset(info, 0, sizeof *info);
    const QByteArray suffix = QFileInfo(settings.fileName).suffix().toUtf8();
    copyText(info->suffix, sizeof info->suffix, suffix, int(sizeof info->suffix) - 1);
    // A value other than 1 counts as not audio only.
    info->audioOnly = settings.audioOnly == 1 ? 1 : 0;
    copyText(info->videoCodec, sizeof info->videoCodec, settings.videoCodec, kCodecNameLimit);
    info->width = settings.width;
    info->height = settings.height;
    info->videoParam = settings.videoParam;
    copyText(info->audioCodec, sizeof info->audioCodec, settings.audioCodec, kCodecNameLimit);
    info->audioParam1 = settings.audioParam1;
    info->audioParam2 = settings.audioParam2;
    info->channels = settings.channels;
}
