#pragma once

// The engine's records as the video list fills them, for the engine's tests.

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cstring>

#include "codeclinerecords.h"
#include "qffpreviewwrapper.h"

// A text field of a record: cut to fit, always terminated.
template <size_t N> void setText(char (&field)[N], const QByteArray& text)
{
    std::memset(field, 0, N);
    std::memcpy(field, text.constData(), std::min<size_t>(size_t(text.size()), N - 1));
}

// An input record as the video list fills it for a file: probed, untrimmed,
// cropped to its whole picture, with its first video stream and, when asked,
// its first sound stream.
inline CIInput inputFor(const QString& path, int zoomMode = ZoomLetterbox, bool withSound = true)
{
    CIInput input;
    setText(input.sourceName, "ufile:" + path.toUtf8());
    input.inputOptions = kCodeclineInputOptions;
    input.volume = 256;
    input.zoomMode = zoomMode;
    QFFPreviewWrapper::GetFileInfo(path, &input.mediaInfo);
    input.trimLength = input.mediaInfo.duration;
    input.selectedVideoId = input.mediaInfo.videoCount ? input.mediaInfo.video[0].streamId : -1;
    input.selectedAudioId = withSound && input.mediaInfo.audioCount ? input.mediaInfo.audio[0].streamId : -1;
    if (input.mediaInfo.videoCount)
        input.crop = {0, 0, input.mediaInfo.video[0].width, input.mediaInfo.video[0].height};
    return input;
}
