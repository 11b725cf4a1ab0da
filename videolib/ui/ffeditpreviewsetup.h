#pragma once

#include <QSize>

#include "codeclinerecords.h"

#include "clipwrightexport.h"

class ZuVideoOperationViewer;

// What the editor hands the engine's player for one preview run: the sizes
// of the two views and of the source frame, the watermark moved from output
// pixels into the rendered view's, and the record with the range and volume
// the run plays.
struct CLIPWRIGHT_EXPORT FfEditPreviewSetup
{
    bool hasVideo = false;
    QSize sourceView = QSize(100, 100);
    QSize renderView = QSize(100, 100);
    QSize frame = QSize(100, 100);
    // Rendered-view pixels per pixel of the watermark area.
    double scaleX = 1.0;
    double scaleY = 1.0;
    CIInput input;

    // `area` is the picture the watermark is placed on, in output pixels;
    // `trimmedOnly` plays the kept section instead of the whole source;
    // `volume` is what the run plays at (256 = 100 %).
    static FfEditPreviewSetup of(const CIInput& edited, const COOutput& output, const QSize& area,
                                 const ZuVideoOperationViewer& sourceViewer, const ZuVideoOperationViewer& renderViewer,
                                 bool trimmedOnly, int volume);
};
