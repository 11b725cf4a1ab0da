#pragma once

#include <QFrame>
#include <QString>

#include "records.h"
#include "repair/model/repaircase.h"

class QLabel;
class QToolButton;

// The repair wizard's first page: which of the device's catalogues are
// damaged and what the repair will do, with "Start Repair Device" and "Cancel".
class DRCheckResultFrame : public QFrame
{
    Q_OBJECT

public:
    explicit DRCheckResultFrame(QWidget* parent = nullptr);
    ~DRCheckResultFrame() override;

    void setStatus(const DeviceDBStatus_st* status);
    void computeRepairCase(const DeviceDBStatus_st* status);
    bool isRepairable() const { return RepairCaseRules::isRepairable(m_repairCase); }
    RepairCase repairCase() const { return m_repairCase; }
    // True when the iTunes field is not 1; then the case's warning (if any) goes into *text.
    bool cancelWarning(const DeviceDBStatus_st* status, QString* text);
    static bool iTunesDatabaseDamaged(const DeviceDBStatus_st* status) { return status->iTunesDB != 1; }
    static void initStatus(DeviceDBStatus_st* status) { *status = DeviceDBStatus_st {1, 1, 1}; }

signals:
    void cancelFromCheckResult();
    void continueFromCheckResult();

protected:
    void changeEvent(QEvent* event) override;

private:
    void setupUi();
    void retranslateUi();

    RepairCase m_repairCase = 2;
    QLabel* m_labelDoctor = nullptr;
    QLabel* m_labelDBStatus = nullptr;
    QLabel* m_labelNote = nullptr;
    QLabel* m_label = nullptr;
    QLabel* m_labelCheckResult = nullptr;
    QToolButton* m_toolButtonCancel = nullptr;
    QToolButton* m_toolButtonContinue = nullptr;
};
