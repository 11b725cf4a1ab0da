#pragma once

#include <QString>

#include "tasklist.h"

class ContactBatch;
struct PhoneDataSources;

// Does one item of a contact task: a contact of a device or of a backup
// into a vCard or CSV file, a vCard or CSV file read for a device, a contact
// to delete, or a backup's contacts to put in place of a device's. Files and
// address books are only noted in the batch; the caller writes them.
class ContactItemWork
{
public:
    explicit ContactItemWork(ContactBatch* batch);

    static bool handles(int type);
    // True when the item succeeded; otherwise reason() says why.
    bool run(int type, taskitem_st* item);
    const QString& reason() const { return m_reason; }

private:
    bool exportContact(taskitem_st* item, bool fromBackup);
    bool importFile(taskitem_st* item);
    bool deleteContact(taskitem_st* item);
    bool restore(taskitem_st* item);
    bool deviceSources(IIPod* device, PhoneDataSources* sources);
    bool fail(const QString& reason);

    ContactBatch* m_batch;
    QString m_reason;
};
