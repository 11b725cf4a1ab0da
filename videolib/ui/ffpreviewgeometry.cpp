/*
 * Works out the sizes for a preview from the selected video stream, the output settings and the
 * hints of the two viewers. The source view follows the source, while the rendered view follows
 * the output if that sets a size. The two small rules for output size and frame size are separate
 * functions, because the editor's preview setup uses them too.
 */
#include "ffpreviewgeometry.h"

#include "codeclinerecords.h"

#include "ffvideomodelitem.h"
#include "zuvideoviewer.h"

bool FfPreviewGeometry::outputSetsSize(const COOutput& output)
{
    return output.audioOnly == 0 && output.width > 0 && output.height > 0;
}

// Integer division rounds down, so 853x481 becomes 852x480 and a size that already fits is
// unchanged.
QSize FfPreviewGeometry::sourceFrameSize(const QSize& video)
{
    return QSize(video.width() / 4 * 4, video.height() / 2 * 2);
}

FfPreviewGeometry FfPreviewGeometry::of(const CIInput& input, const COOutput& output, const ZuVideoViewer& sourceViewer,
                                        const ZuVideoViewer& renderViewer)
{
    FfPreviewGeometry geometry;
    // This unscaled rectangle is what the caller gets when no video is selected or the picture has
    // an empty side.
    geometry.watermark =
        QRect(input.watermark.left, input.watermark.top, input.watermark.width, input.watermark.height);
    const AVVideoInfo* video = FfVideoModelItem::getSelectedVideo(&input);
    if (!video)
        return geometry;
    const QSize size(video->width, video->height);
    geometry.sourceView = sourceViewer.calcVideoHint(size, video->aspectNum, video->aspectDen);
    const bool sized = outputSetsSize(output);
    geometry.renderView = sized ? renderViewer.calcVideoHint(QSize(output.width, output.height), output.aspectNumerator,
                                                             output.aspectDenominator)
                                : renderViewer.calcVideoHint(size, video->aspectNum, video->aspectDen);
    geometry.frame = sourceFrameSize(size);
    // The watermark is placed in the pixels of the picture it is laid on.
    const QSize logical = sized ? QSize(output.width, output.height) : size;
    if (logical.width() > 0 && logical.height() > 0) {
        // For an output 1920 wide shown 480 wide the factor is 0.25, so a left of 101 gives 25.25
        // and is cut to 25. The two axes are scaled separately, because the view can have another
        // shape than the stored pixels.
        const double sx = double(geometry.renderView.width()) / logical.width();
        const double sy = double(geometry.renderView.height()) / logical.height();
        geometry.watermark = QRect(int(input.watermark.left * sx), int(input.watermark.top * sy),
                                   int(input.watermark.width * sx), int(input.watermark.height * sy));
    }
    return geometry;
}
