/*
 * Keeps a list of UTF-8 lines in the device's control folder, one path relative to the root on
 * each. A line is appended before its copy starts; removeUnnamed later reads the lines back,
 * deletes what the database does not name, and drops the list. Without a control folder the
 * journal's path is empty and these calls do nothing.
 */
#include "importjournal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "devicepaths.h"

namespace {

const char* const journalName = "/harborline-imports";

// A copy still being written is a hidden file beside its target: "." + name + ".part-" + six characters.
bool isPartialOf(const QString& entry, const QString& targetName)
{
    // The name is cut to 200 bytes, not characters, which keeps the hidden name within the usual
    // limit of 255. For "ABCD.mp3" the prefix is ".ABCD.mp3.part-", and ".ABCD.mp3.part-x1Y2z3"
    // matches.
    const QString prefix =
        QLatin1Char('.') + QFile::decodeName(QFile::encodeName(targetName).left(200)) + QLatin1String(".part-");
    return entry.startsWith(prefix) && entry.size() == prefix.size() + 6;
}

}  // namespace

ImportJournal::ImportJournal(const QString& root)
    : m_root(root)
{
}

QString ImportJournal::path() const
{
    const QString control = DevicePaths::controlFolder(m_root);
    return control.isEmpty() ? QString() : QDir(m_root).filePath(control) + QLatin1String(journalName);
}

void ImportJournal::add(const QString& file)
{
    const QString journal = path();
    if (journal.isEmpty())
        return;
    // Appended without a sync: what it guards against is the program ending, not the machine.
    QFile out(journal);
    if (out.open(QIODevice::WriteOnly | QIODevice::Append))
        out.write(QDir(m_root).relativeFilePath(file).toUtf8() + '\n');
}

void ImportJournal::clear()
{
    const QString journal = path();
    if (!journal.isEmpty())
        QFile::remove(journal);
}

bool ImportJournal::exists() const
{
    const QString journal = path();
    return !journal.isEmpty() && QFileInfo::exists(journal);
}

QStringList ImportJournal::removeUnnamed(const QSet<QString>& named)
{
    QStringList removed;
    QFile in(path());
    if (!in.open(QIODevice::ReadOnly))
        return removed;
    // Compared in lower case like the keys in named, so "iPod_Control/Music/F00/ABCD.mp3" is
    // looked up as "ipod_control/music/f00/abcd.mp3".
    const QString music = DevicePaths::controlFolder(m_root).toLower() + QLatin1String("/music/");
    for (const QByteArray& line : in.readAll().split('\n')) {
        const QString relative = QString::fromUtf8(line);
        const QString key = relative.toLower();
        // The newline after the last entry leaves an empty piece at the end of the split.
        if (relative.isEmpty() || !key.startsWith(music) || named.contains(key))
            continue;
        const QString file = DevicePaths::resolveRelative(m_root, relative);
        if (!file.isEmpty() && QFile::remove(file))
            removed << relative;
        // Built by a plain join, because the target may not exist when the run ended during its
        // copy.
        const QFileInfo target(QDir(m_root).filePath(relative));
        const QDir folder = target.absoluteDir();
        // A path with ".." in it can pass the prefix test, so the folder itself is checked before
        // it is listed.
        if (!DevicePaths::isInside(m_root, folder.absolutePath()))
            continue;
        for (const QString& entry : folder.entryList(QDir::Files | QDir::Hidden)) {
            if (isPartialOf(entry, target.fileName()) && QFile::remove(folder.filePath(entry)))
                removed << QDir(m_root).relativeFilePath(folder.filePath(entry));
        }
    }
    in.close();
    clear();
    return removed;
}
