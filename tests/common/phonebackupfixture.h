#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// A phone-data backup file as the program writes it, in its smallest form: the
// table that marks it as a backup of the kind ("sms", "contacts", "calls"),
// written by the sqlite3 program.
inline bool writePhoneBackupFile(const QString& path, const QString& kind)
{
    const QString sql = QStringLiteral("CREATE TABLE harborline_backup (kind TEXT NOT NULL, format INTEGER NOT NULL, "
                                       "created INTEGER NOT NULL); INSERT INTO harborline_backup VALUES ('%1', 1, 0);")
                            .arg(kind);
    return QProcess::execute(QStringLiteral("sqlite3"), {path, sql}) == 0;
}
