#pragma once

#include "core/services/contacttransferlauncher.h"

// Runs each contact command through a TransferContact made for it, behind
// its waiting widget, and asks for the export type in the export-type dialog.
class DialogContactTransferLauncher : public ContactTransferLauncher
{
public:
    ExportResult exportContacts(QWidget* parent, const QModelIndexList& rows, IIPod* device, int exportType,
                                const QString& baseName, const QString& folder, const QString& backupFolder) override;
    bool importContacts(QWidget* parent, const QStringList& files, IIPod* device, bool csv) override;
    void deleteContacts(QWidget* parent, const QModelIndexList& rows, IIPod* device) override;
    void restoreContacts(QWidget* parent, contact_list_st* list, IIPod* device) override;
    int chooseContactExportType(QWidget* parent) override;

    // The export-type dialog on the page (SMS or contacts): the chosen code,
    // 0 when cancelled; the folder it showed is left in toolbarOutputFolder.
    static int runExportTypeDialog(QWidget* parent, int page);
};
