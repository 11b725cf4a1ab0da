#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

// The files in a device's Music folders, walked once without following links,
// so that the tracks of a large database are matched against it without a
// file-system lookup per track.
class MusicCatalogue
{
public:
    void scan(const QString& root, const QString& controlFolder);

    // The key of a database path (":iPod_Control:Music:F00:X.mp3"): its folder-relative path
    // in lower case; empty for a path with empty, "." or ".." parts.
    static QString keyOf(const QString& ipodPath);
    // The plain files the walk found (not links), numbered from 0 in walk order.
    int fileCount() const { return m_fileKeys.size(); }
    // The number of the plain file under that key; -1 when there is none.
    int fileIndex(const QString& key) const { return m_fileIndex.value(key, -1); }
    QString fileKey(int index) const { return m_fileKeys.at(index); }
    // A plain file under that key, as an absolute path; empty when there is none.
    QString plainFile(const QString& key) const;
    // The key of an absolute path inside the device folder.
    QString keyOfAbsolute(const QString& canonicalPath) const;

    const QSet<QString>& links() const { return m_links; }

private:
    QString m_canonicalRoot;
    QHash<QString, int> m_fileIndex;
    QStringList m_fileKeys;
    QStringList m_filePaths;
    QSet<QString> m_links;
};
