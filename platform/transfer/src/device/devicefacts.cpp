/*
 * Gathers a device folder's identity from SysInfo and SysInfoExtended, then adds the file system
 * type from the mount table. SysInfo is read first and SysInfoExtended fills only fields still
 * empty, so the order of the two blocks decides which source wins. The helpers return an empty
 * string for a missing or unusable value, and that filling relies on it.
 */
#include "devicefacts.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include <plist/plist.h>

#include <cstdlib>

#include "devicepaths.h"

namespace {

// The first line with the key wins; lines with no colon, or with nothing before it, are skipped.
// Only the first colon splits, so later ones stay in the value.
QString sysInfoValue(const QString& text, const QString& key)
{
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const int colon = line.indexOf(QLatin1Char(':'));
        if (colon > 0 && line.left(colon).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed();
    }
    return QString();
}

QString plistString(plist_t dict, const char* key)
{
    plist_t node = plist_dict_get_item(dict, key);
    if (!node || plist_get_node_type(node) != PLIST_STRING)
        return QString();
    char* value = nullptr;
    // libplist hands over its own copy of the text, so it is freed below once converted.
    plist_get_string_val(node, &value);
    const QString result = QString::fromUtf8(value ? value : "");
    free(value);
    return result;
}

// "0x01418000 (1.4.1)" or "0x01418000" -> "1.4.1".
QString buildIdVersion(const QString& text)
{
    const QRegularExpressionMatch inParens = QRegularExpression(QStringLiteral("\\(([0-9.]+)\\)")).match(text);
    if (inParens.hasMatch())
        return inParens.captured(1);
    bool ok = false;
    const quint32 v = text.section(QLatin1Char(' '), 0, 0).toUInt(&ok, 16);
    if (!ok || v == 0)
        return QString();
    // Each hex digit counts as one decimal digit: 0x01418000 gives 0 * 10 + 1 = 1, then 4 and 1.
    const int major = int(((v >> 28) & 0xf) * 10 + ((v >> 24) & 0xf));
    return QStringLiteral("%1.%2.%3").arg(major).arg((v >> 20) & 0xf).arg((v >> 16) & 0xf);
}

QString mountFsType(const QString& root)
{
    QFile mounts(QStringLiteral("/proc/self/mounts"));
    if (!mounts.open(QIODevice::ReadOnly))
        return QString();
    const QString canonical = QFileInfo(root).canonicalFilePath();
    QString best, type;
    for (const QByteArray& line : mounts.readAll().split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        if (f.size() < 3)
            continue;
        QString point = QString::fromUtf8(f[1]);
        point.replace(QStringLiteral("\\040"), QStringLiteral(" "));
        // Several mount points can contain the folder: the longest wins, and on equal length the
        // later line, as a later mount covers an earlier one. The added slash keeps /media/ipod
        // from matching /media/ipod2.
        if ((canonical == point
             || canonical.startsWith(point.endsWith(QLatin1Char('/')) ? point : point + QLatin1Char('/')))
            && point.size() >= best.size()) {
            best = point;
            type = QString::fromUtf8(f[2]);
        }
    }
    return type;
}

}  // namespace

DeviceFolderFacts DeviceFolderFacts::read(const QString& root)
{
    DeviceFolderFacts facts;
    const QString control = DevicePaths::controlFolder(root);
    const QString sysInfoPath = DevicePaths::resolveRelative(root, control + QStringLiteral("/Device/SysInfo"));
    QString sysInfo;
    if (!sysInfoPath.isEmpty()) {
        QFile file(sysInfoPath);
        if (file.open(QIODevice::ReadOnly))
            sysInfo = QString::fromUtf8(file.read(1 << 20));
    }
    facts.firewireGuid = sysInfoValue(sysInfo, QStringLiteral("FirewireGuid"));
    facts.serialNumber = sysInfoValue(sysInfo, QStringLiteral("pszSerialNumber"));
    facts.productType = sysInfoValue(sysInfo, QStringLiteral("ProductType"));
    facts.osVersion = sysInfoValue(sysInfo, QStringLiteral("ProductVersion"));
    // This runs before SysInfoExtended is read, so a version derived from the build ID here takes
    // precedence over that file's ProductVersion.
    if (facts.osVersion.isEmpty())
        facts.osVersion = buildIdVersion(sysInfoValue(sysInfo, QStringLiteral("visibleBuildID")));

    const QString extendedPath =
        DevicePaths::resolveRelative(root, control + QStringLiteral("/Device/SysInfoExtended"));
    if (!extendedPath.isEmpty()) {
        QFile file(extendedPath);
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = file.read(4 << 20);
            plist_t dict = nullptr;
            plist_from_memory(bytes.constData(), uint32_t(bytes.size()), &dict);
            // dict stays null when parsing fails; a root of another type is skipped but still
            // freed below.
            if (dict && plist_get_node_type(dict) == PLIST_DICT) {
                auto take = [&](QString& field, const char* key) {
                    if (field.isEmpty())
                        field = plistString(dict, key);
                };
                take(facts.firewireGuid, "FireWireGUID");
                take(facts.serialNumber, "SerialNumber");
                take(facts.productType, "ProductType");
                take(facts.osVersion, "ProductVersion");
                if (facts.osVersion.isEmpty())
                    facts.osVersion = buildIdVersion(plistString(dict, "VisibleBuildID"));
            }
            if (dict)
                plist_free(dict);
        }
    }
    facts.diskFormat = mountFsType(root);
    return facts;
}
