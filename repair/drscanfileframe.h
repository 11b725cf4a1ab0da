#pragma once

#include <QString>

#include "repair/drprogressframe.h"
#include "restoreitem.h"

class DRScanFileThread;
class IIPod;
class QToolButton;

// The repair wizard's scan page: runs the device scan on its thread, shows
// two animations and the scan's progress, and holds the found-file list until
// the page flow takes it. Destroying the page stops a running scan between two
// files, waits for it and frees its list.
class DRScanFileFrame : public DRProgressFrame
{
    Q_OBJECT

public:
    explicit DRScanFileFrame(QWidget* parent = nullptr);
    ~DRScanFileFrame() override;

    void start(IIPod* device);
    RestoreItemList* takeList();
    // Stops a running scan and returns once it has ended; no scanFileFinished() follows.
    void stop() { endThread(); }

signals:
    void scanFileFinished();
    // A new scan thread is about to start; its signals can be joined here.
    void scanThreadStarting(DRScanFileThread* thread);
    // The user gave the scan up.
    void cancelScan();

protected:
    void changeEvent(QEvent* event) override;

private slots:
    void onGotScanProgressMessage(const QString& text);

private:
    void setupUi();
    void retranslateUi();
    void endThread();
    // Joins the scan thread and takes over what it found.
    void keepThreadList();
    // Takes the thread's list over, then says the scan finished.
    void onScanThreadFinished();

    DRScanFileThread* m_thread = nullptr;
    RestoreItemList* m_list = nullptr;
    QToolButton* m_toolButtonCancel = nullptr;
};
