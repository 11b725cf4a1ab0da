#pragma once

#include <QString>
#include <QThread>

#include "restoreitem.h"

class IIPod;

// Runs the rebuild of a device's music database from the found-file list.
// It borrows the device and the list; the page that starts it waits for it
// before either goes. A stop is heard until the save starts.
class DRRepairDBThread : public QThread
{
    Q_OBJECT

public:
    explicit DRRepairDBThread(QObject* parent = nullptr);
    ~DRRepairDBThread() override;

    void setDeviceAndList(IIPod* device, RestoreItemList* list);
    void reportProgress(const restore_progress_st* progress);
    // Asks the rebuild to end at its next file; from any thread.
    void stop();
    // Once the thread has ended: whether the rebuild had begun to save (a stop came too late then).
    bool saveStarted() const { return m_saveStarted; }
    // The text of a rebuild progress code, empty for a code outside 9-14.
    static QString progressText(int code, const char* name);

signals:
    void postProgressMessage(const QString& text);
    void databaseStatus(bool ok);
    // The rebuild writes the device from now on and can no longer be stopped.
    void savingStarted();

protected:
    void run() override;

private:
    IIPod* m_device = nullptr;
    RestoreItemList* m_list = nullptr;
    int m_stop = 0;
    bool m_saveStarted = false;
};
