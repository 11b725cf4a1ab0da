#pragma once

#include <QString>

#include "repair/drprogressframe.h"
#include "restoreitem.h"

class DRRepairDBThread;
class IIPod;
class QLabel;

// The repair wizard's rebuild page: runs the rebuild on its thread and shows
// its progress. The page owns the list from start() on and frees it once,
// after the thread has ended; destroying the page waits for a running rebuild.
class DRRepairFrame : public DRProgressFrame
{
    Q_OBJECT

public:
    explicit DRRepairFrame(QWidget* parent = nullptr);
    ~DRRepairFrame() override;

    void start(IIPod* device, RestoreItemList* list);
    bool repairSucceeded() const { return m_succeeded; }
    // Returns once no rebuild runs on the device (any device for null).
    void waitForRebuild(IIPod* device);

signals:
    void repairFinished();
    // The rebuild's worker, made and not yet started; a direct connection follows it on its own thread.
    void rebuildThreadStarting(DRRepairDBThread* thread);

public slots:
    void onRepairFinished();
    void onReloadDatabase(bool ok);

protected:
    void changeEvent(QEvent* event) override;

private slots:
    void onGotScanProgressMessage(const QString& text);

private:
    void setupUi();
    void retranslateUi();

    IIPod* m_device = nullptr;
    RestoreItemList* m_list = nullptr;
    bool m_succeeded = false;
    DRRepairDBThread* m_thread = nullptr;
    QLabel* m_labelTip = nullptr;
};
