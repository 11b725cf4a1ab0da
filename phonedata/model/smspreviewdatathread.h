#pragma once

#include "core/services/previewreaderthread.h"

class SmsPreviewReader;

// The thread of the chat's preview reads.
class SmsPreviewDataThread : public PreviewReaderThread<SmsPreviewReader>
{
public:
    SmsPreviewDataThread();
    ~SmsPreviewDataThread() override;
};
