#pragma once

#include <QString>
#include <QThread>

#include "restoreitem.h"

class DRScanFileFrame;
class IIPod;

// Runs the device scan for the scan page. The page gets the list before the
// thread ends; progress goes out as queued texts. stop() ends the scan between
// two files.
class DRScanFileThread : public QThread
{
    Q_OBJECT

public:
    DRScanFileThread(DRScanFileFrame* page, IIPod* device);
    ~DRScanFileThread() override;

    void stop();
    void reportProgress(const restore_progress_st* progress);
    // The text of a progress code, empty for a code outside 0-8.
    static QString progressText(int code, const char* name);

signals:
    void postProgressMessage(const QString& text);

protected:
    void run() override;

private:
    DRScanFileFrame* m_page;
    IIPod* m_device;
    int m_stop = 0;
};
