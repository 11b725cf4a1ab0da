#pragma once

#include <QSet>
#include <QString>

// The files an import copies onto a device, listed in the device's control
// folder before each copy and dropped once the database names them. A run
// killed in between leaves the list behind; the next open removes the listed
// files that no database names. Files the list does not name (another
// program's) are never touched.
class ImportJournal
{
public:
    explicit ImportJournal(const QString& root);

    // Called before copying to `file` (an absolute path inside the device folder).
    void add(const QString& file);
    // Every listed copy is named by the database now, or gone.
    void clear();
    bool exists() const;
    // Removes the listed files of the Music folders whose keys (folder-relative
    // path in lower case) are not in `named`, and their partial copies; then
    // clears the list. Returns the removed files, relative to the device folder.
    QStringList removeUnnamed(const QSet<QString>& named);

private:
    QString path() const;

    QString m_root;
};
