#pragma once

#include <QString>

#include "repair/drprogressframe.h"
#include "restoreitem.h"

class DRRepairDBThread;
class IIPod;
class QLabel;
class QToolButton;

// The repair wizard's rebuild page: runs the rebuild on its thread and shows
// its progress. The page owns the list from start() on and frees it once,
// after the thread has ended; destroying the page waits for a running rebuild.
// Cancel is offered until the rebuild begins to save.
class DRRepairFrame : public DRProgressFrame
{
    Q_OBJECT

public:
    explicit DRRepairFrame(QWidget* parent = nullptr);
    ~DRRepairFrame() override;

    void start(IIPod* device, RestoreItemList* list);
    bool repairSucceeded() const { return m_succeeded; }
    // The user's stop: the rebuild ends at its next file unless it saves already.
    void stop();
    // Once repairFinished() came: the user's stop ended the rebuild before it changed the device.
    bool repairCancelled() const { return m_cancelled; }
    // Stops the rebuild on the device (any device for null) and returns once it has ended.
    void waitForRebuild(IIPod* device);

signals:
    void repairFinished();
    // The user pressed Cancel.
    void cancelRepair();
    // The rebuild's worker, made and not yet started; a direct connection follows it on its own thread.
    void rebuildThreadStarting(DRRepairDBThread* thread);

public slots:
    void onRepairFinished();
    void onReloadDatabase(bool ok);

protected:
    void changeEvent(QEvent* event) override;

private slots:
    void onGotScanProgressMessage(const QString& text);
    void onSavingStarted();

private:
    void setupUi();
    void retranslateUi();

    IIPod* m_device = nullptr;
    RestoreItemList* m_list = nullptr;
    bool m_succeeded = false;
    bool m_stopAsked = false;
    bool m_cancelled = false;
    DRRepairDBThread* m_thread = nullptr;
    QLabel* m_labelTip = nullptr;
    QToolButton* m_toolButtonCancel = nullptr;
};
