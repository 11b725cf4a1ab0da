/*
 * Declares a frame that keeps one pointer per wizard page beside the stacked widget and hands them
 * out through plain getters. There are two ways in: showCheckResult() takes a device with its
 * database status, startScanDirectly() only a device. The public slots are the handlers for
 * cancelling, continuing or finishing on a page, and the outcome leaves through the two signals.
 */
#pragma once

#include <QFrame>

#include "records.h"

class DRCheckResultFrame;
class DREditFileFrame;
class DRRepairFrame;
class DRRepairResultFrame;
class DRScanFileFrame;
class DRStatusFrame;
class IIPod;
class QStackedWidget;

// The pages of the repair wizard and the way through them: check result,
// scan, found files, rebuild, result. Ends with accepted() only after a
// successful rebuild, with rejected() in every other way.
class DeviceRepairFrame : public QFrame
{
    Q_OBJECT

public:
    explicit DeviceRepairFrame(QWidget* parent = nullptr);
    ~DeviceRepairFrame() override;

    void showCheckResult(IIPod* device, const DeviceDBStatus_st* status);
    void startScanDirectly(IIPod* device);

    // The getters return the member pointers as they are, so they give null until the members are
    // set.
    QStackedWidget* stackedWidget() const { return m_stack; }
    DRCheckResultFrame* checkPage() const { return m_check; }
    DRScanFileFrame* scanPage() const { return m_scan; }
    DREditFileFrame* editPage() const { return m_edit; }
    DRRepairFrame* repairPage() const { return m_repair; }
    DRRepairResultFrame* resultPage() const { return m_result; }

signals:
    void rejected();
    void accepted();

public slots:
    void onCancelFromCheckResult();
    void onContinueFromCheckResult();
    void onScanFileFinished();
    void onCancelScan();
    void onCancelFromEditResult();
    void onContinueFromEditResult();
    void onRepairFinished();
    void onCancelRepair();
    void onCloseFromRepairResult(bool repaired);

private slots:
    void showRepairResult();

private:
    template <class Page> Page* addPage(const char* page, const char* layout, const char* frame);
    void show(QWidget* page);
    void onDeviceLeaving(IIPod* iPod);
    bool askToLeave(const QString& text);
    void endWithMessage(const QString& text);

    // Starts with 1 in all three fields, the value DRCheckResultFrame::initStatus() also sets;
    // startScanDirectly() is given no status to put in its place.
    DeviceDBStatus_st m_status {1, 1, 1};
    IIPod* m_device = nullptr;
    QStackedWidget* m_stack = nullptr;
    DRStatusFrame* m_statusPage = nullptr;
    DRCheckResultFrame* m_check = nullptr;
    DRScanFileFrame* m_scan = nullptr;
    DREditFileFrame* m_edit = nullptr;
    DRRepairFrame* m_repair = nullptr;
    DRRepairResultFrame* m_result = nullptr;
};
