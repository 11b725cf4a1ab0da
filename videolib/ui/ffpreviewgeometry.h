#pragma once

#include <QRect>
#include <QSize>

#include "clipwright.h"

class ZuVideoViewer;
struct COOutput;
struct CIInput;

// The sizes a preview asks of the engine for one source and its output: the
// two viewers' sizes, the source frame (width a multiple of 4, height of 2)
// and the watermark moved from output pixels into the rendered view's.
struct CLIPWRIGHT_EXPORT FfPreviewGeometry
{
    QSize sourceView = QSize(100, 100);
    QSize renderView = QSize(100, 100);
    QSize frame = QSize(100, 100);
    QRect watermark;

    // An output that is not audio-only and names both sides decides the
    // rendered picture's size; otherwise the source does.
    static bool outputSetsSize(const COOutput& output);
    static QSize sourceFrameSize(const QSize& video);
    static FfPreviewGeometry of(const CIInput& input, const COOutput& output, const ZuVideoViewer& sourceViewer,
                                const ZuVideoViewer& renderViewer);
};
