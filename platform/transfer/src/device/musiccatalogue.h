#pragma once

#include <QHash>
#include <QSet>
#include <QString>

// The files in a device's Music folders, walked once without following links,
// so that the tracks of a large database are matched against it without a
// file-system lookup per track.
class MusicCatalogue {
public:
    void scan(const QString& root, const QString& controlFolder);

    // The key of a database path (":iPod_Control:Music:F00:X.mp3"): its folder-relative path
    // in lower case; empty for a path with empty, "." or ".." parts.
    static QString keyOf(const QString& ipodPath);
    // A plain file the walk found under that key (not a link), as an absolute path.
    QString plainFile(const QString& key) const { return m_files.value(key); }
    // The key of an absolute path inside the device folder.
    QString keyOfAbsolute(const QString& canonicalPath) const;

    const QHash<QString, QString>& files() const { return m_files; }
    const QSet<QString>& links() const { return m_links; }

private:
    QString m_canonicalRoot;
    QHash<QString, QString> m_files;
    QSet<QString> m_links;
};
