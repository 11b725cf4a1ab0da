#pragma once

#include <QString>
#include <QThread>

#include "restoreitem.h"

class IIPod;

// Runs the device scan for the scan page. The list it finds stays with the
// thread until the page takes it, after finished(); progress goes out as
// queued texts. stop() ends the scan between two files.
class DRScanFileThread : public QThread
{
    Q_OBJECT

public:
    DRScanFileThread(QObject* parent, IIPod* device);
    // Joins the scan and frees a list nobody took.
    ~DRScanFileThread() override;

    void stop();
    // Whether stop() was asked, from any thread.
    bool stopRequested() const;
    // Once the thread has finished: the found files, which the caller frees; null afterwards.
    RestoreItemList* takeList();
    void reportProgress(const restore_progress_st* progress);
    // The text of a progress code, empty for a code outside 0-8.
    static QString progressText(int code, const char* name);

signals:
    void postProgressMessage(const QString& text);

protected:
    void run() override;

private:
    IIPod* m_device;
    RestoreItemList* m_list = nullptr;
    int m_stop = 0;
};
