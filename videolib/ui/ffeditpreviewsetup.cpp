/*
 * Builds the complete set of values for one preview run from the edited record, the output
 * settings and the two viewers. The record is copied first, and range, volume and watermark are
 * then changed in that copy, so the caller's record stays as it was. View sizes come from the
 * viewers' hints, and the rendered view's size gives the scale for the watermark.
 */
#include "ffeditpreviewsetup.h"

#include <QRect>

#include "ffeditrules.h"
#include "ffpreviewgeometry.h"
#include "ffvideomodelitem.h"
#include "zuvideooperationviewer.h"

FfEditPreviewSetup FfEditPreviewSetup::of(const CIInput& edited, const COOutput& output, const QSize& area,
                                          const ZuVideoOperationViewer& sourceViewer,
                                          const ZuVideoOperationViewer& renderViewer, bool trimmedOnly, int volume)
{
    FfEditPreviewSetup setup;
    setup.input = edited;
    // Zero start and length stand for the whole source.
    if (!trimmedOnly) {
        setup.input.trimStart = 0;
        setup.input.trimLength = 0;
    }
    setup.input.volume = volume;
    const AVVideoInfo* video = FfVideoModelItem::getSelectedVideo(&edited);
    // Without a selected stream the sizes and scales keep their defaults and the watermark stays
    // unscaled, but range and volume are already set.
    if (!video) {
        setup.hasVideo = edited.mediaInfo.videoCount != 0;
        return setup;
    }
    const QSize size(video->width, video->height);
    setup.hasVideo = true;
    setup.sourceView = sourceViewer.calcVideoHintEx(size, video->aspectNum, video->aspectDen);
    setup.renderView = FfPreviewGeometry::outputSetsSize(output)
        ? renderViewer.calcVideoHintEx(QSize(output.width, output.height), output.aspectNumerator,
                                       output.aspectDenominator)
        : renderViewer.calcVideoHintEx(size, video->aspectNum, video->aspectDen);
    setup.frame = FfPreviewGeometry::sourceFrameSize(size);
    // A view 640 wide over an area 1280 wide gives 0.5, so a mark at left 100 moves to 50. An
    // empty area would divide by zero, so the scale then stays 1.
    if (area.width() > 0 && area.height() > 0) {
        setup.scaleX = double(setup.renderView.width()) / area.width();
        setup.scaleY = double(setup.renderView.height()) / area.height();
    }
    AVWaterMark& mark = setup.input.watermark;
    const QRect shown =
        FfEditRules::scaledRect(QRect(mark.left, mark.top, mark.width, mark.height), setup.scaleX, setup.scaleY);
    mark.left = shown.left();
    mark.top = shown.top();
    mark.width = shown.width();
    mark.height = shown.height();
    return setup;
}
