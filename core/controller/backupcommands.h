#pragma once

#include <QString>

class CurrentSelection;
class DeviceModel;

// The saved SMS, contact and call-list backups under the Backup device, as
// the controller's commands see them: deleting the current one after asking,
// and relisting them after a new one was saved.
class BackupCommands
{
public:
    BackupCommands(DeviceModel& model, CurrentSelection& selection);

    // The current backup item (any other current list without the question).
    void deleteCurrentBackup();
    // Relists the backups and selects the row of that folder once it is in the tree.
    void relistAndSelect(const QString& folder);

private:
    DeviceModel& m_model;
    CurrentSelection& m_selection;
};
