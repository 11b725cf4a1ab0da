#pragma once

#include <QObject>
#include <QString>

class QAction;
class QWidget;
class TrackView;

// The main window's phone-data commands: the SMS, contacts and call list of
// the current device to a PC folder or into a dated backup, from the Action
// menu and from the phone-data tool bars. It asks for the export type or the
// folder; the content view writes and reports.
class PhoneDataCommands : public QObject
{
    Q_OBJECT

public:
    explicit PhoneDataCommands(QWidget* window, TrackView* view = nullptr);

    // The view the transfers and backups run through; none before it exists.
    void setView(TrackView* view);

    void exportPhoneDataToPC(bool sms, bool contacts, bool callList);
    void backupPhoneData(bool sms, bool contacts, bool callList);

public slots:
    // Entries of "Export to PC" and "Backup IPHONES"; other entries are ignored.
    void ExportIPHONES2PC(QAction* action);
    void BackupIPHONES(QAction* action);
    // The phone-data tool bars' transfer and backup buttons.
    void onPrepareIPhoneTransferStart(QString folder);
    void onPrepareBackupStart(QString folder);

private:
    // The export-type dialog; 0 when cancelled, the folder it showed then in toolbarOutputFolder.
    int chooseExportType(bool contactsPage);
    // The folder picker where the product asks for one; empty when cancelled.
    QString chooseFolder(const QString& start);

    QWidget* m_window;
    TrackView* m_view;
};
