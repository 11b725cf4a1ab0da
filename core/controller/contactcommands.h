#pragma once

#include <QModelIndexList>
#include <QString>
#include <QStringList>

class DeviceModel;
class IIPod;

// The controller's commands on the contacts of a device or of a contacts
// backup: delete, export, import and restore. The questions and results go
// through the prompter, the work through the installed contact launcher.
class ContactCommands
{
public:
    explicit ContactCommands(DeviceModel& model);

    // After the user's yes; rows are source indexes of the contact list,
    // the selected ones or else the checked ones.
    void deleteContacts(const QModelIndexList& rows, bool selected);
    // True when contacts were written.
    bool exportContacts(const QModelIndexList& rows, const QString& folder, int type, bool showResult);
    void exportSelected();
    bool exportAll(const QString& folder, int type);
    // csv 1 also picks a single file.
    void importContactsWithFilter(const QString& filter, int csv);
    void importFolder();
    void importContactFiles(const QStringList& files, int csv);
    void restore();

private:
    // Whether the command may go on, and the device's library object (null
    // for a current node that is no device).
    bool currentDeviceObject(IIPod** device) const;

    DeviceModel& m_model;
};
