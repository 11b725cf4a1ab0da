#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>

#include <functional>

// Where the databases of one phone-data source are: a device folder (the
// phone's own paths), a backup made through the phone's backup service, or a
// backup of the program's own.
struct PhoneDataSources
{
    QString sms;
    QString addressBook;
    QString addressImages;  // empty: the images are in the address book itself
    QString callHistory;
    // The file of an attachment as the SMS database names it ("~/Library/SMS/Attachments/…"):
    // its real path, empty unless that is a regular file inside the source's folder.
    std::function<QString(const QByteArray& storedName)> attachmentFile;
    // Own backups keep their attachments under their bare names.
    bool backupFolder = false;

    // <root>/Library/SMS/sms.db (attachments under Library/SMS/Attachments),
    // Library/AddressBook/AddressBook.sqlitedb and AddressBookImages.sqlitedb,
    // Library/CallHistory/call_history.db.
    static PhoneDataSources ofDevice(const QString& root);
    // A backup folder of the kind: sms.db, addressbook.db or calllist.db.
    static PhoneDataSources ofBackup(const QString& folder, int kind);

    // The real path of a file a database names, when that is a regular file
    // inside the real path of root; empty otherwise. Links are followed to see
    // where they lead, so a link out of the folder names nothing.
    static QString confined(const QString& root, const QString& path);
};

namespace PhoneDataNames {

// The database file a backup of the kind holds.
QString backupFileName(int kind);
// The last path component of a name from a database, without what no file
// name may hold; never empty, never "." or "..".
QString cleanFileName(const QString& name);
// A file or folder name made of outside text (a device name).
QString cleanFolderName(const QString& name);
// The name, or "name (2).ext", "name (3).ext", … when a taken one matches.
QString uniqueName(const QString& name, QSet<QString>* taken);

}  // namespace PhoneDataNames
