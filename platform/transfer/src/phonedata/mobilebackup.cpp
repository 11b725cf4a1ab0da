#include "phonedata/mobilebackup.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include "phonedata.h"
#include "phonedata/phonedataprovider.h"
#include "phonedata/phonemodule.h"
#include "phonedata/phoneops.h"
#include "phonedata/sqlitedatabase.h"

namespace {

// Manifest.plist says whether the backup is encrypted; its files are then unreadable.
bool isEncrypted(const QString& folder)
{
    QFile file(QDir(folder).filePath(QStringLiteral("Manifest.plist")));
    const TransferPhoneOps* ops = PhoneModule::ops();
    if (!ops || !file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    return ops->plistSaysEncrypted(bytes.constData(), uint32_t(bytes.size()));
}

// Where the backup keeps a file: <folder>/<first two of its id>/<id>.
QString storedFile(const QString& folder, const QByteArray& fileId)
{
    if (fileId.size() < 2)
        return {};
    for (const char c : fileId) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return {};
    }
    return QDir(folder).filePath(QString::fromLatin1(fileId.left(2) + '/' + fileId));
}

}  // namespace

bool MobileBackup::sourcesOf(const QString& folder, PhoneDataSources* sources, QString* message)
{
    if (isEncrypted(folder)) {
        *message = QStringLiteral("the phone's backup is encrypted; turn off \"Encrypt local backup\" for the phone "
                                  "to read its SMS, contacts and calls");
        return false;
    }
    SqliteDatabase manifest;
    if (!manifest.open(QDir(folder).filePath(QStringLiteral("Manifest.db")), SqliteDatabase::ReadOnly)) {
        *message = QStringLiteral("the phone's backup cannot be read: %1").arg(manifest.error());
        return false;
    }
    SqliteQuery files(manifest,
                      "SELECT fileID, domain, relativePath FROM Files WHERE flags = 1 AND ((domain = "
                      "'HomeDomain' AND relativePath IN ('Library/SMS/sms.db', "
                      "'Library/AddressBook/AddressBook.sqlitedb', "
                      "'Library/AddressBook/AddressBookImages.sqlitedb', "
                      "'Library/CallHistory/call_history.db')) OR (domain = 'MediaDomain' AND "
                      "relativePath LIKE 'Library/SMS/Attachments/%'))");
    auto attachments = std::make_shared<QHash<QString, QString>>();
    *sources = PhoneDataSources();
    while (files.next()) {
        // Every file the manifest names must be one of the backup's own.
        const QString path = PhoneDataSources::confined(folder, storedFile(folder, files.text(0)));
        const QString relative = QString::fromUtf8(files.text(2));
        if (path.isEmpty())
            continue;
        if (files.text(1) == "MediaDomain")
            attachments->insert(relative, path);
        else if (relative.endsWith(QLatin1String("sms.db")))
            sources->sms = path;
        else if (relative.endsWith(QLatin1String("AddressBook.sqlitedb")))
            sources->addressBook = path;
        else if (relative.endsWith(QLatin1String("AddressBookImages.sqlitedb")))
            sources->addressImages = path;
        else
            sources->callHistory = path;
    }
    if (files.failed()) {
        *message = QStringLiteral("the phone's backup cannot be read: %1").arg(manifest.error());
        return false;
    }
    sources->attachmentFile = [attachments](const QByteArray& stored) {
        QString name = QString::fromUtf8(stored);
        for (const QLatin1String prefix : {QLatin1String("~/"), QLatin1String("/var/mobile/")}) {
            if (name.startsWith(prefix))
                name = name.mid(prefix.size());
        }
        return attachments->value(QDir::cleanPath(name));
    };
    return true;
}

QString MobileBackup::backUp(const QString& udid, const QString& cacheRoot, const std::function<void(int)>& progress,
                             QString* message)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("idevicebackup2"));
    if (tool.isEmpty()) {
        *message = QStringLiteral("idevicebackup2 (libimobiledevice-utils) is not installed; the phone's SMS, "
                                  "contacts and calls cannot be read");
        return {};
    }
    if (udid.isEmpty()) {
        *message = QStringLiteral("no iPhone is connected");
        return {};
    }
    if (!QDir().mkpath(cacheRoot)) {
        *message = QStringLiteral("cannot create %1").arg(cacheRoot);
        return {};
    }
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(tool, {QStringLiteral("-u"), udid, QStringLiteral("backup"), cacheRoot});
    QByteArray output;
    static const QRegularExpression percent(QStringLiteral("(\\d{1,3})%"));
    while (process.state() != QProcess::NotRunning && process.waitForReadyRead(600000)) {
        const QByteArray chunk = process.readAll();
        output += chunk;
        QRegularExpressionMatchIterator it = percent.globalMatch(QString::fromUtf8(chunk));
        int last = -1;
        while (it.hasNext())
            last = it.next().captured(1).toInt();
        if (last >= 0 && progress)
            progress(std::min(last, 100));
    }
    process.waitForFinished(-1);
    output += process.readAll();
    const QString text = QString::fromUtf8(output);
    if (text.contains(QLatin1String("encrypt"), Qt::CaseInsensitive) && process.exitCode() != 0) {
        *message = QStringLiteral("the phone makes encrypted backups only; turn off \"Encrypt local backup\" to read "
                                  "its SMS, contacts and calls");
        return {};
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        if (text.contains(QLatin1String("pair"), Qt::CaseInsensitive)
            || text.contains(QLatin1String("lockdown"), Qt::CaseInsensitive))
            *message =
                QStringLiteral("the iPhone refused the connection: unlock it and answer \"Trust This Computer\"");
        else if (text.contains(QLatin1String("No device found"), Qt::CaseInsensitive))
            *message = QStringLiteral("no iPhone is connected");
        else
            *message = QStringLiteral("the phone's backup failed: %1").arg(text.trimmed().right(300));
        return {};
    }
    return QDir(cacheRoot).filePath(udid);
}

phone_data_provider* createPhoneBackupProvider(const char* folder, int kind)
{
    const QString path = QString::fromUtf8(folder ? folder : "");
    return new PhoneDataProvider(kind, [path](PhoneDataSources* sources, QString* message) {
        return MobileBackup::sourcesOf(path, sources, message);
    });
}

phone_data_provider* createConnectedPhoneProvider(const char* udid, int kind, void (*progress)(int, void*), void* user)
{
    const QString id = QString::fromUtf8(udid ? udid : "");
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
        + QStringLiteral("/Harborline/phone-backups");
    return new PhoneDataProvider(
        kind,
        [id, cache, progress, user](PhoneDataSources* sources, QString* message) {
            const QString folder = MobileBackup::backUp(
                id, cache, [progress, user](int percent) { progress ? progress(percent, user) : void(); }, message);
            return !folder.isEmpty() && MobileBackup::sourcesOf(folder, sources, message);
        },
        false);
}
