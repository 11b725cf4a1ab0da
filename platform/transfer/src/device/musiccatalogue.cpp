/*
 * Walks the Music folder once and indexes its plain files by lower-cased path relative to the
 * device folder. The index gives a number, which is the position in both the key list and the path
 * list, so the two must grow together. keyOf() and keyOfAbsolute() bring database paths and
 * absolute paths into the same key form for lookup. Until scan() has succeeded, lookups find
 * nothing.
 */
#include "musiccatalogue.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include "devicepaths.h"

void MusicCatalogue::scan(const QString& root, const QString& controlFolder)
{
    // Emptied before the early returns, so that a scan that stops there leaves no files of an
    // earlier one.
    m_fileIndex.clear();
    m_fileKeys.clear();
    m_filePaths.clear();
    m_links.clear();
    m_canonicalRoot = QFileInfo(root).canonicalFilePath();
    if (controlFolder.isEmpty() || m_canonicalRoot.isEmpty())
        return;
    QString music;
    for (const QString& entry : QDir(QDir(root).filePath(controlFolder)).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (entry.compare(QLatin1String("Music"), Qt::CaseInsensitive) == 0)
            music = controlFolder + QLatin1Char('/') + entry;
    }
    const QString start = QDir(root).filePath(music);
    // A Music folder that is itself a link out of the device is not walked: its files are outside.
    if (music.isEmpty() || !DevicePaths::isInside(root, start) || QFileInfo(start).isSymLink())
        return;
    // Counts on a root without a trailing slash: for "/mnt/ipod" the prefix is 10, and
    // "/mnt/ipod/iPod_Control/Music/F00/X.mp3" gives "ipod_control/music/f00/x.mp3".
    const int prefix = root.size() + 1;
    // No FollowSymlinks: linked folders are not entered; linked files are kept apart.
    QDirIterator it(start, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        const QString key = path.mid(prefix).toLower();
        // Links are tested first because isFile() follows them. Of files whose paths differ only
        // in case, the first one walked is kept.
        if (info.isSymLink())
            m_links.insert(key);
        else if (info.isFile() && !m_fileIndex.contains(key)) {
            // The size before the append is the new file's number.
            m_fileIndex.insert(key, m_fileKeys.size());
            m_fileKeys.append(key);
            m_filePaths.append(path);
        }
    }
}

QString MusicCatalogue::keyOf(const QString& ipodPath)
{
    // Called once per track of a large database: parts are checked in place, lower-cased once.
    QString key;
    key.reserve(ipodPath.size());
    int start = 0;
    const int n = ipodPath.size();
    while (start <= n) {
        int end = ipodPath.indexOf(QLatin1Char(':'), start);
        if (end < 0)
            end = n;
        const QStringView part = QStringView(ipodPath).mid(start, end - start);
        // An empty part is skipped at either end and refused in between: ":a:b" gives "a/b", while
        // ":a::b" gives an empty key.
        if (!part.isEmpty() || (start > 0 && end < n)) {
            if (part.isEmpty() || part == u"." || part == u".." || part.contains(u'/') || part.contains(u'\\'))
                return QString();
            if (!key.isEmpty())
                key += QLatin1Char('/');
            key += part;
        }
        start = end + 1;
    }
    return std::move(key).toLower();
}

QString MusicCatalogue::plainFile(const QString& key) const
{
    const int index = fileIndex(key);
    return index < 0 ? QString() : m_filePaths.at(index);
}

QString MusicCatalogue::keyOfAbsolute(const QString& canonicalPath) const
{
    // The slash belongs to the comparison, or "/mnt/ipod2/x" would pass as inside "/mnt/ipod".
    if (m_canonicalRoot.isEmpty() || !canonicalPath.startsWith(m_canonicalRoot + QLatin1Char('/')))
        return QString();
    return canonicalPath.mid(m_canonicalRoot.size() + 1).toLower();
}
