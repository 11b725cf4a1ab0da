#pragma once

#include <QHash>
#include <QModelIndexList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

class IIPod;
class QWidget;
class TransferTask;
class ZuWaitingWidget;
struct callback_st;
struct contact_list_st;
struct contact_node_st;
struct csv_field_map_st;
struct tasklist_st;

// Carries out one contact command on a device through the device layer's task
// engine: export to vCard or CSV files, import files, delete, restore from a
// backup. Each command becomes one task list that runs while a modal waiting
// widget holds the user interface. One object serves one command.
class TransferContact : public QObject
{
    Q_OBJECT

public:
    // The contact task kinds, as the engine numbers them.
    enum ContactTaskKind {
        ImportFiles = 10,
        DeleteContacts = 11,
        ExportDeviceContacts = 12,
        RestoreBackup = 13,
        ExportBackupContacts = 15
    };

    explicit TransferContact(QWidget* parent);
    ~TransferContact() override;

    // The export-type code (1 to 6) of the next export.
    void setExportType(int code);

    // Rows are source-model indexes of the contact list. Without a device the
    // base name names the output; the backup folder is read when the rows
    // come from a contacts backup.
    void exportContacts(const QModelIndexList& rows, IIPod* device, const QString& baseName, const QString& destination,
                        const QString& backupFolder);
    // With csv set the files are CSV files; the first one's columns are
    // matched to contact fields by the user first.
    void importContacts(const QStringList& files, IIPod* device, bool csv);
    void deleteContacts(const QModelIndexList& rows, IIPod* device);
    void restoreContacts(contact_list_st* list, IIPod* device);

    // True once the engine reported that the whole list was worked on.
    bool succeeded() const;
    // Where the last export wrote; empty when none started.
    QString outputFolder() const;
    // Items of the last list the engine reports as done (files written, contacts changed).
    int succeededItems() const;

    // The steps of an export before the list runs: the output folder made,
    // the kind chosen by the list shown (a device's or a backup's) and the list
    // built. Null when there is nothing to export.
    tasklist_st* buildExportTaskList(const QModelIndexList& rows, IIPod* device, const QString& baseName,
                                     const QString& destination, const QString& backupFolder);
    // The new list (null when no node was made); free it with freeTaskList.
    tasklist_st* buildContactTaskList(const QModelIndexList& rows, IIPod* device, int kind, const QString& folder,
                                      const QStringList& files, contact_list_st* list);
    // The target file of one exported contact of the rows' kind.
    QString makeContactFilePath(const QString& folder, const QModelIndex& row);
    // Runs the list behind the waiting widget; returns when it has ended.
    void startTaskList(tasklist_st* list);

signals:
    void transferSucceed();
    // The list ended without being worked on whole: stopped or refused.
    void transferEnded();

public slots:
    void onBeginWait();
    void onEndWait();
    void onTransferSucceed();
    void onDeviceDeleted();
    void onDeviceDeleting(qulonglong id);

private:
    // Loads the file's columns and lets the user match them to contact fields;
    // false (the map freed) when the file cannot be read or the user cancels.
    bool matchCsvFields(const QString& file);
    // The record-form contact of a row, which is what the engine works on.
    contact_node_st* contactNodeOfRow(const QModelIndex& row);
    // Starts, waits and frees; nothing starts once the device has gone.
    void runTaskList(tasklist_st* list);
    static int contactTaskCallback(callback_st* record);

    QPointer<ZuWaitingWidget> m_waitingWidget;
    QPointer<QWidget> m_parentWidget;
    std::unique_ptr<TransferTask> m_task;
    QStringList m_usedNames;
    int m_vCard = 0;
    int m_csvFlavour = 0;
    int m_oneFile = 1;
    int m_taskKind = 0;
    QString m_outputFolder;
    QString m_singleFileName;
    QString m_backupFolder;
    csv_field_map_st* m_csvFieldMap = nullptr;
    bool m_stopped = false;
    bool m_succeeded = false;
    int m_succeededItems = 0;
    IIPod* m_device = nullptr;
    QHash<qint64, contact_node_st*> m_deviceNodes;
    bool m_deviceNodesRead = false;
};
