/*
 * Defines constructor and destructor where TrackPreviewReader is complete; the header only
 * declares it.
 */
#include "tracks/trackpreviewdatathread.h"

#include "tracks/trackpreviewreader.h"

TrackPreviewDataThread::TrackPreviewDataThread()
    : PreviewReaderThread(QStringLiteral("track-preview"))
{
}

TrackPreviewDataThread::~TrackPreviewDataThread() = default;
