/*
 * Works out where the databases of a device folder or a backup folder are, and turns attachment
 * names stored in a database into real files. Both factories fill in paths without checking that
 * the databases exist. Each also sets attachmentFile, which maps a stored name to a path in its
 * own way and then passes it through confined(), where links are resolved. The naming helpers at
 * the end supply backup file names and make names from databases usable on disk.
 */
#include "phonedata/phonedatasources.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include "filenames.h"
#include "phonedata.h"

namespace {

// A path below root, or empty when the text would lead out of it.
QString insideFolder(const QString& root, QString relative)
{
    // Cleaning first folds inner steps, so "a/../../b" becomes "../b" and the test on the start of
    // the text catches it. This looks at text only; links are left to confined().
    relative = QDir::cleanPath(relative);
    if (relative.isEmpty() || relative.startsWith(QLatin1String("..")) || QDir::isAbsolutePath(relative))
        return {};
    return QDir(root).filePath(relative);
}

}  // namespace

PhoneDataSources PhoneDataSources::ofDevice(const QString& root)
{
    const QDir dir(root);
    PhoneDataSources sources;
    sources.sms = dir.filePath(QStringLiteral("Library/SMS/sms.db"));
    sources.addressBook = dir.filePath(QStringLiteral("Library/AddressBook/AddressBook.sqlitedb"));
    sources.addressImages = dir.filePath(QStringLiteral("Library/AddressBook/AddressBookImages.sqlitedb"));
    sources.callHistory = dir.filePath(QStringLiteral("Library/CallHistory/call_history.db"));
    // root is captured by value because the function is stored in the struct and is called after
    // ofDevice() has returned.
    sources.attachmentFile = [root](const QByteArray& stored) {
        QString name = QString::fromUtf8(stored);
        // The phone names its files from the mobile user's home.
        for (const QLatin1String prefix :
             {QLatin1String("~/"), QLatin1String("/var/mobile/"), QLatin1String("/private/var/mobile/")}) {
            // "/private/var/mobile/Library/SMS/a.jpg" becomes "Library/SMS/a.jpg", looked up below
            // root. At most one prefix is removed; a name that is still absolute is turned down by
            // insideFolder().
            if (name.startsWith(prefix)) {
                name = name.mid(prefix.size());
                break;
            }
        }
        return confined(root, insideFolder(root, name));
    };
    return sources;
}

PhoneDataSources PhoneDataSources::ofBackup(const QString& folder, int kind)
{
    PhoneDataSources sources;
    sources.backupFolder = true;
    const QString file = QDir(folder).filePath(PhoneDataNames::backupFileName(kind));
    switch (kind) {
    case PhoneDataSms:
        sources.sms = file;
        break;
    case PhoneDataContacts:
        sources.addressBook = file;
        break;
    default:
        // A call-list backup carries the names its calls were matched with.
        sources.callHistory = file;
        sources.addressBook = file;
        break;
    }
    // Only the last part of the stored name counts here: "~/Library/SMS/a.jpg" is looked up as
    // "a.jpg" directly in the folder.
    sources.attachmentFile = [folder](const QByteArray& stored) {
        return confined(folder, QDir(folder).filePath(PhoneDataNames::cleanFileName(QString::fromUtf8(stored))));
    };
    return sources;
}

QString PhoneDataSources::confined(const QString& root, const QString& path)
{
    if (root.isEmpty() || path.isEmpty())
        return {};
    const QString realRoot = QFileInfo(root).canonicalFilePath();
    const QString real = QFileInfo(path).canonicalFilePath();
    // canonicalFilePath() is empty for a path that does not exist, so a missing file ends here.
    if (realRoot.isEmpty() || real.isEmpty())
        return {};
    // The closing slash keeps siblings out: for root "/a/b", the file "/a/bc/x" would pass a bare
    // prefix test. A root of "/" already ends in one and must not get a second.
    const QString prefix = realRoot.endsWith(QLatin1Char('/')) ? realRoot : realRoot + QLatin1Char('/');
    if (!real.startsWith(prefix))
        return {};
    // A pipe or a device would block a reader or never end.
    struct stat status;
    if (::stat(QFile::encodeName(real).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return {};
    return real;
}

namespace PhoneDataNames {

// ofBackup() looks for exactly these names, so changing one hides backups that already exist.
QString backupFileName(int kind)
{
    switch (kind) {
    case PhoneDataSms:
        return QStringLiteral("sms.db");
    case PhoneDataContacts:
        return QStringLiteral("addressbook.db");
    default:
        return QStringLiteral("calllist.db");
    }
}

QString cleanFolderName(const QString& name)
{
    return FileNames::cleanFolderName(name, QString());
}

// Both kinds of slash separate, whichever comes last: "a\b/c.txt" gives "c.txt". Without any, both
// searches return -1 and the name is kept whole.
QString cleanFileName(const QString& name)
{
    QString last = name;
    const int slash = int(std::max(last.lastIndexOf(QLatin1Char('/')), last.lastIndexOf(QLatin1Char('\\'))));
    if (slash >= 0)
        last = last.mid(slash + 1);
    return FileNames::cleanFileName(last, QStringLiteral("attachment"));
}

// taken holds lower-case names, so "IMG.jpg" and "img.jpg" clash, as they would on a file system
// that ignores case. The result is added to it, so one set must serve all names of a folder.
QString uniqueName(const QString& name, QSet<QString>* taken)
{
    QString candidate = name;
    const QFileInfo info(name);
    const QString base = info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    // Each try starts again from the base: a taken "a.tar.gz" is tried with base "a.tar" and
    // ending " (2).gz", then " (3).gz", and the numbers do not pile up.
    for (int n = 2; taken->contains(candidate.toLower()); ++n)
        candidate = FileNames::fitName(base, QStringLiteral(" (%1)%2").arg(n).arg(suffix));
    taken->insert(candidate.toLower());
    return candidate;
}

}  // namespace PhoneDataNames
