/*
 * Hands out a video's cover in one of two forms: the bytes of its attached picture, or raw RGB
 * pixels of a frame requested at 320 x 240. Both getters return 1 with a malloc'ed buffer the
 * caller owns and gives back through freeVideoArtwork, or 0 with the outputs cleared.
 */
#include "id3info.h"

#include <QImage>

#include <cstdlib>
#include <cstring>

#include "codecline.h"

namespace {

constexpr int kMaxWidth = 320;
constexpr int kMaxHeight = 240;

void clearOutputs(unsigned char** data, int* size, int* width, int* height)
{
    if (data)
        *data = nullptr;
    if (size)
        *size = 0;
    if (width)
        *width = 0;
    if (height)
        *height = 0;
}

}  // namespace

int getArtworkForVideo(const char* utf8Path, unsigned char** data, int* size, int* width, int* height)
{
    // Cleared before the arguments are checked, so every early return leaves null and zeros
    // behind. Width and height may be null; data and size may not.
    clearOutputs(data, size, width, height);
    if (!data || !size || !utf8Path || !*utf8Path)
        return 0;
    QByteArray picture;
    QSize pictureSize;
    if (!Codecline::attachedPicture(QByteArray(utf8Path), &picture, &pictureSize) || picture.isEmpty())
        return 0;
    auto* copy = static_cast<unsigned char*>(std::malloc(size_t(picture.size())));
    if (!copy)
        return 0;
    std::memcpy(copy, picture.constData(), size_t(picture.size()));
    *data = copy;
    *size = int(picture.size());
    if (width)
        *width = pictureSize.width();
    if (height)
        *height = pictureSize.height();
    return 1;
}

int getartworkForVideoMeta(const char* utf8Path, unsigned char** data, int* size, int* width, int* height)
{
    clearOutputs(data, size, width, height);
    if (!data || !size || !utf8Path || !*utf8Path)
        return 0;
    const QImage frame = Codecline::videoFrame(QByteArray(utf8Path), QSize(kMaxWidth, kMaxHeight));
    if (frame.isNull() || frame.format() != QImage::Format_RGB888)
        return 0;
    // Packed rows of RGB, as the device's artwork writer takes them.
    const size_t rowBytes = size_t(frame.width()) * 3;
    const size_t bytes = rowBytes * size_t(frame.height());
    auto* pixels = static_cast<unsigned char*>(std::malloc(bytes));
    if (!pixels)
        return 0;
    // Copied row by row because QImage pads scan lines to four bytes: a frame 318 wide has 954
    // bytes of pixels in a 956-byte line.
    for (int y = 0; y < frame.height(); ++y)
        std::memcpy(pixels + size_t(y) * rowBytes, frame.constScanLine(y), rowBytes);
    *data = pixels;
    *size = int(bytes);
    if (width)
        *width = frame.width();
    if (height)
        *height = frame.height();
    return 1;
}

void freeVideoArtwork(unsigned char* data)
{
    // Pairs with the malloc in both getters; null is accepted.
    std::free(data);
}
