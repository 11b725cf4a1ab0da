#pragma once

#include <QHash>
#include <QString>

#include "phonedata/phonedatasources.h"

// The program's own phone-data backup: one SQLite file per kind in the phone's
// schema, marked with a table that says what it holds, so that a foreign or
// damaged file in a backup folder is told apart from a backup.
class PhoneBackupFile
{
public:
    // Writes the backup of the kind from the sources into the folder. SMS
    // attachments are renamed to the names the records give them (attachment
    // row -> file name); the files themselves are written by the caller.
    bool write(int kind, const PhoneDataSources& sources, const QString& folder,
               const QHash<qint64, QString>& attachmentNames);
    QString error() const { return m_error; }

    // Whether the folder holds a sound backup of the kind; the reason when not.
    static bool check(const QString& folder, int kind, QString* reason);

private:
    bool copyTables(class SqliteDatabase& db, const QString& from, const char* const* tables);

    QString m_error;
};
