#pragma once

#include "core/services/previewreaderthread.h"

class TrackPreviewReader;

// The thread of one track table's preview reads.
class TrackPreviewDataThread : public PreviewReaderThread<TrackPreviewReader>
{
public:
    TrackPreviewDataThread();
    ~TrackPreviewDataThread() override;
};
