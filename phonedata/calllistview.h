#pragma once

#include <QFrame>
#include <QString>

class IIPod;
class QTableWidget;
class QToolButton;
class backup_reader;
class phone_data_provider;
class phone_data_store;
struct call_list_st;
struct call_record_st;

// The call list of a device or of a call-list backup: one row per call with
// the other party, the time and the duration, an icon for outgoing, missed
// and incoming calls, and the All / Missed pair of toggles.
class CalllistView : public QFrame
{
    Q_OBJECT

public:
    enum CallKind {
        Unclassified,
        Outgoing,
        Missed,
        Incoming
    };

    explicit CalllistView(QWidget* parent = nullptr);
    ~CalllistView() override;

    bool loadDeviceCalls(IIPod* device, phone_data_provider* provider);
    bool loadBackupCalls(backup_reader* reader, const QString& backupPath);
    void clearCalls();
    call_list_st* currentCallList() const;
    phone_data_store* deviceStore() const;
    bool exportCurrentCalls(const QString& path, bool firstOnly);
    void setShowAllCalls(bool all);

    // Outgoing when bits 0 and 2 are set (whatever the duration), missed when it lasted
    // nothing, incoming when bit 2 is set.
    static CallKind callKind(int flags, int duration);
    // 0:07, 12:34, 1:00:00.
    static QString durationText(int seconds);

public slots:
    void onBtnShowAllCheckStateChanged(bool checked);
    void onBtnShowMissedCheckStateChanged(bool checked);

protected:
    void changeEvent(QEvent* event) override;

private:
    void setupUi();
    void retranslateUi();
    bool fillCallRows(call_list_st* list);
    void updateFilterButtons();

    QToolButton* m_btnShowAll = nullptr;
    QToolButton* m_btnShowIgnore = nullptr;
    QTableWidget* m_table = nullptr;
    phone_data_store* m_deviceStore = nullptr;
    backup_reader* m_reader = nullptr;
    call_list_st* m_list = nullptr;
    bool m_backupSource = false;
    bool m_showAll = true;
};

// Writes the call list as UTF-8 text, one call a line: contact, time, duration, kind.
bool exportCallList(call_list_st* list, const QString& path, bool firstOnly);
