#pragma once

#include <QModelIndexList>
#include <QString>
#include <QStringList>

#include "core/services/installedservice.h"

class IIPod;
class QWidget;
struct contact_list_st;

// Runs the contact commands on a device (export, import, delete, restore)
// and asks for the contact export type. The views provide and install it, so
// the controller carries out a contact command without including a view or a
// dialog. This base does nothing; it is what instance() gives while none is
// installed.
class ContactTransferLauncher : public InstalledService<ContactTransferLauncher>
{
public:
    // What an export left behind.
    struct ExportResult
    {
        // The folder written into; empty when the export did not start.
        QString folder;
        // Contacts the device layer reports as written.
        int written = 0;
    };

    virtual ~ContactTransferLauncher() = default;

    // Each returns once its task has ended. Rows are source indexes of a
    // contact list; without a device the base name names the output.
    virtual ExportResult exportContacts(QWidget* parent, const QModelIndexList& rows, IIPod* device, int exportType,
                                        const QString& baseName, const QString& folder, const QString& backupFolder);
    // True when the device layer worked through the whole import.
    virtual bool importContacts(QWidget* parent, const QStringList& files, IIPod* device, bool csv);
    virtual void deleteContacts(QWidget* parent, const QModelIndexList& rows, IIPod* device);
    virtual void restoreContacts(QWidget* parent, contact_list_st* list, IIPod* device);
    // The export type (1 to 6) the user chose, 0 when cancelled; the folder
    // the user chose goes to toolbarOutputFolder.
    virtual int chooseContactExportType(QWidget* parent);
};
