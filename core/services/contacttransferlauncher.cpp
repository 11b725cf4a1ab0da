/*
 * Gives each contact command a reply that does nothing, so a caller can use instance() without
 * testing whether a real launcher is installed.
 */
#include "core/services/contacttransferlauncher.h"

ContactTransferLauncher::ExportResult ContactTransferLauncher::exportContacts(QWidget*, const QModelIndexList&, IIPod*,
                                                                              int, const QString&, const QString&,
                                                                              const QString&)
{
    // A default result has an empty folder and 0 written, which reads as an export that did not
    // start.
    return {};
}

bool ContactTransferLauncher::importContacts(QWidget*, const QStringList&, IIPod*, bool)
{
    return false;
}

void ContactTransferLauncher::deleteContacts(QWidget*, const QModelIndexList&, IIPod*)
{
}

void ContactTransferLauncher::restoreContacts(QWidget*, contact_list_st*, IIPod*)
{
}

int ContactTransferLauncher::chooseContactExportType(QWidget*)
{
    // 0 is the cancelled answer, so the caller sees no export type chosen.
    return 0;
}
