/*
 * Carries out contact export, import, deletion and restore by handing each command to a
 * TransferContact that lives only as long as the call. Results are therefore copied out before the
 * function returns, and no state passes from one command to the next. The export type is asked for
 * separately, in a modal dialog, and the caller passes the chosen code on to the export.
 */
#include "phonedata/dialogcontacttransferlauncher.h"

#include "zucontainers.h"

#include "phonedata/smssavemegtypedialog.h"
#include "phonedata/transfercontact.h"

ContactTransferLauncher::ExportResult
DialogContactTransferLauncher::exportContacts(QWidget* parent, const QModelIndexList& rows, IIPod* device,
                                              int exportType, const QString& baseName, const QString& folder,
                                              const QString& backupFolder)
{
    TransferContact transfer(parent);
    transfer.setExportType(exportType);
    transfer.exportContacts(rows, device, baseName, folder, backupFolder);
    // Folder and count are read after the export has run and while the transfer object still
    // exists.
    ExportResult result;
    result.folder = transfer.outputFolder();
    result.written = transfer.succeededItems();
    return result;
}

bool DialogContactTransferLauncher::importContacts(QWidget* parent, const QStringList& files, IIPod* device, bool csv)
{
    TransferContact transfer(parent);
    transfer.importContacts(files, device, csv);
    return transfer.succeeded();
}

void DialogContactTransferLauncher::deleteContacts(QWidget* parent, const QModelIndexList& rows, IIPod* device)
{
    TransferContact transfer(parent);
    transfer.deleteContacts(rows, device);
}

void DialogContactTransferLauncher::restoreContacts(QWidget* parent, contact_list_st* list, IIPod* device)
{
    TransferContact transfer(parent);
    transfer.restoreContacts(list, device);
}

int DialogContactTransferLauncher::chooseContactExportType(QWidget* parent)
{
    return runExportTypeDialog(parent, smsSaveMegTypeDialog::ContactPage);
}

int DialogContactTransferLauncher::runExportTypeDialog(QWidget* parent, int page)
{
    ZuDialogContainer<smsSaveMegTypeDialog> frame(parent, true);
    // The page is chosen before the frame is shown, so the dialog opens on the right one.
    frame.contentWidget()->showPage(page);
    frame.setModal(true);
    frame.show();
    return frame.exec();
}
