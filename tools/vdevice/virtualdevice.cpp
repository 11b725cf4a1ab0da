#include "virtualdevice.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <iterator>

#include <gpod/itdb.h>

namespace vdevice {
namespace {

struct ModelFacts
{
    Model model;
    const char* name;         // as the tool takes it
    const char* modelNumber;  // SysInfo ModelNumStr, a number of libgpod's model table
    Itdb_IpodGeneration generation;
    const char* firmware;  // visibleBuildID as the device reports it
    bool checksum;         // databases must be signed, which needs the FirewireGuid
};

// Video: 80 GB black 5.5th generation; nano: 4 GB silver 2nd generation;
// classic: 80 GB silver 1st; touch: 8 GB 2nd generation (hash72, as iPhones); iphone: 8 GB 3G;
// shuffles: 512 MB 1st and 1 GB silver 2nd generation.
const ModelFacts kModels[] = {
    {Model::IPodVideo, "video", "xA450", ITDB_IPOD_GENERATION_VIDEO_2, "0x01308000 (1.3)", false},
    {Model::IPodNano2G, "nano2g", "xA426", ITDB_IPOD_GENERATION_NANO_2, "0x01138000 (1.1.3)", false},
    {Model::IPodClassic, "classic", "xB029", ITDB_IPOD_GENERATION_CLASSIC_1, "0x01128000 (1.1.2)", true},
    {Model::IPodTouch, "touch", "xB528", ITDB_IPOD_GENERATION_TOUCH_2, "0x03138000 (3.1.3)", true},
    {Model::IPhone, "iphone", "xB046", ITDB_IPOD_GENERATION_IPHONE_2, "0x03138000 (3.1.3)", true},
    {Model::IPodShuffle1G, "shuffle1g", "M9724", ITDB_IPOD_GENERATION_SHUFFLE_1, "0x01318000 (1.1.5)", false},
    {Model::IPodShuffle2G, "shuffle2g", "xA546", ITDB_IPOD_GENERATION_SHUFFLE_2, "0x01408000 (1.0.4)", false},
    {Model::IPodUnknown, "unknown", "", ITDB_IPOD_GENERATION_UNKNOWN, "", false},
};

// The iOS devices: databases signed through HashInfo, a camera roll and recordings.
bool isIos(Model model)
{
    return model == Model::IPodTouch || model == Model::IPhone;
}

const ModelFacts& factsOf(Model model)
{
    for (const ModelFacts& facts : kModels)
        if (facts.model == model)
            return facts;
    return kModels[std::size(kModels) - 1];
}

bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

QByteArray folderDigest(const QString& folder, const QString& name)
{
    return QCryptographicHash::hash((QDir(folder).absolutePath() + QLatin1Char('\n') + name).toUtf8(),
                                    QCryptographicHash::Sha1);
}

// A FireWire GUID in Apple's range for the click-wheel iPods; the touch uses its
// 40-digit device id in that field, which is also what its HashInfo is bound to.
QByteArray guidFor(Model model, const QByteArray& digest)
{
    if (isIos(model))
        return "0x" + digest.toHex().toUpper();
    return "0x000A2700" + digest.left(4).toHex().toUpper();
}

QString serialFor(const QByteArray& digest)
{
    static const char alphabet[] = "0123456789ABCDEFGHJKLMNPQRSTUVWXYZ";
    QString serial = QStringLiteral("HL");
    for (int i = 0; i < 9; ++i)
        serial += QLatin1Char(alphabet[quint8(digest.at(4 + i)) % (sizeof alphabet - 1)]);
    return serial;
}

bool writeFile(const QString& path, const QByteArray& bytes, QString* error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return fail(error, QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    return true;
}

QByteArray sysInfoText(const ModelFacts& facts, const QByteArray& guid, const QString& serial)
{
    QByteArray text;
    if (*facts.modelNumber)
        text += QByteArray("ModelNumStr: ") + facts.modelNumber + '\n';
    if (!guid.isEmpty())
        text += "FirewireGuid: " + guid + '\n';
    text += "pszSerialNumber: " + serial.toUtf8() + '\n';
    if (*facts.firmware)
        text += QByteArray("visibleBuildID: ") + facts.firmware + '\n';
    return text;
}

// libgpod signs a touch's database with the (IV, random part) pair it keeps in
// Device/HashInfo, bound to the device id; a virtual device gets its own pair.
QByteArray hashInfoFor(const QByteArray& guid, const QByteArray& digest)
{
    QByteArray info("HASHv0");
    info += QByteArray::fromHex(guid.mid(2));
    const QByteArray more = QCryptographicHash::hash(digest + "hashinfo", QCryptographicHash::Sha256);
    info += more.left(12);     // random part
    info += more.mid(12, 16);  // IV
    return info;
}

// Reads the new device back as libgpod will and checks it identifies the model.
bool verify(const QString& folder, const ModelFacts& facts, QString* error)
{
    GError* gerror = nullptr;
    const QByteArray mountpoint = QFile::encodeName(folder);
    Itdb_iTunesDB* db = itdb_parse(mountpoint.constData(), &gerror);
    if (!db) {
        const QString text = gerror ? QString::fromUtf8(gerror->message) : QStringLiteral("unknown error");
        g_clear_error(&gerror);
        return fail(error, QStringLiteral("the new database does not parse: %1").arg(text));
    }
    const Itdb_IpodInfo* info = itdb_device_get_ipod_info(db->device);
    const Itdb_IpodGeneration generation = info ? info->ipod_generation : ITDB_IPOD_GENERATION_UNKNOWN;
    itdb_free(db);
    if (generation != facts.generation)
        return fail(error,
                    QStringLiteral("libgpod identifies the new device as \"%1\", not \"%2\"")
                        .arg(QString::fromUtf8(itdb_info_get_ipod_generation_string(generation)),
                             QString::fromUtf8(itdb_info_get_ipod_generation_string(facts.generation))));
    return true;
}

bool build(const QString& folder, const Options& options, QString* error)
{
    const ModelFacts& facts = factsOf(options.model);
    const QByteArray digest = folderDigest(folder, options.name);
    const QString serial = options.serial.isEmpty() ? serialFor(digest) : options.serial;
    // A checksum model always gets its GUID while its first database is signed;
    // without options.firewireGuid it is taken away again below.
    const bool wantsGuid = options.model != Model::IPodUnknown && (options.firewireGuid || facts.checksum);
    const QByteArray guid = wantsGuid ? guidFor(options.model, digest) : QByteArray();

    const QDir root(folder);
    const QString deviceDir = root.filePath(QStringLiteral("iPod_Control/Device"));
    if (!QDir().mkpath(deviceDir))
        return fail(error, QStringLiteral("cannot create %1").arg(deviceDir));
    const QString sysInfo = deviceDir + QStringLiteral("/SysInfo");
    const QString hashInfo = deviceDir + QStringLiteral("/HashInfo");
    if (!writeFile(sysInfo, sysInfoText(facts, guid, serial), error))
        return false;
    if (isIos(options.model) && !writeFile(hashInfo, hashInfoFor(guid, digest), error))
        return false;

    GError* gerror = nullptr;
    const QByteArray mountpoint = QFile::encodeName(folder);
    const QByteArray number(facts.modelNumber);
    const QByteArray name = options.name.toUtf8();
    if (!itdb_init_ipod(mountpoint.constData(), number.isEmpty() ? nullptr : number.constData(), name.constData(),
                        &gerror)) {
        const QString text = gerror ? QString::fromUtf8(gerror->message) : QStringLiteral("unknown error");
        g_clear_error(&gerror);
        return fail(error, QStringLiteral("libgpod cannot make the device: %1").arg(text));
    }

    if (facts.checksum && !options.firewireGuid) {
        if (!writeFile(sysInfo, sysInfoText(facts, QByteArray(), serial), error))
            return false;
        QFile::remove(hashInfo);
    }

    if (options.capacityBytes > 0
        && !writeFile(deviceDir + QStringLiteral("/harborline-capacity"),
                      QByteArray::number(options.capacityBytes) + '\n', error))
        return false;

    QStringList folders = {QStringLiteral("iPod_Control/Artwork"), QStringLiteral("Photos/Thumbs")};
    if (isIos(options.model))
        folders << QStringLiteral("DCIM/100APPLE") << QStringLiteral("Recordings");
    for (const QString& sub : folders) {
        if (!root.mkpath(sub))
            return fail(error, QStringLiteral("cannot create %1").arg(root.filePath(sub)));
    }
    return verify(folder, facts, error);
}

}  // namespace

QString modelNumber(Model model)
{
    return QString::fromLatin1(factsOf(model).modelNumber);
}

qint64 parseCapacity(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^\\s*([0-9]+(?:\\.[0-9]+)?)\\s*([KMGT]?)(?:i?B)?\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return 0;
    const QString unit = match.captured(2).toUpper();
    const int shift = unit.isEmpty() ? 0 : 10 * (1 + int(QStringLiteral("KMGT").indexOf(unit)));
    const double bytes = match.captured(1).toDouble() * double(qint64(1) << shift);
    // Below a megabyte not even the empty database fits; above an exabyte the figure is a typing error.
    if (bytes < double(1 << 20) || bytes > 1e18)
        return 0;
    return qint64(bytes);
}

bool modelFromName(const QString& name, Model* model)
{
    for (const ModelFacts& facts : kModels) {
        if (name.compare(QLatin1String(facts.name), Qt::CaseInsensitive) == 0) {
            *model = facts.model;
            return true;
        }
    }
    return false;
}

bool createSkeleton(const QString& folder, const Options& options, QString* error)
{
    if (folder.isEmpty())
        return fail(error, QStringLiteral("no folder given"));
    if (options.name.trimmed().isEmpty())
        return fail(error, QStringLiteral("the device needs a name"));
    // The serial goes into SysInfo's "key: value" lines as it stands.
    static const QRegularExpression serialPattern(QStringLiteral("^[A-Za-z0-9]{1,32}$"));
    if (!options.serial.isEmpty() && !serialPattern.match(options.serial).hasMatch())
        return fail(error, QStringLiteral("a serial number is 1 to 32 letters and digits"));
    QDir dir(folder);
    const bool existed = dir.exists();
    if (existed && !dir.isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        return fail(error,
                    QStringLiteral("%1 is not empty; a device is made only in a new or empty folder").arg(folder));
    if (!existed && !QDir().mkpath(folder))
        return fail(error, QStringLiteral("cannot create %1").arg(folder));
    if (build(folder, options, error))
        return true;
    // Everything in the folder is ours: it was empty or new.
    if (existed) {
        for (const QFileInfo& entry :
             dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            if (entry.isDir() && !entry.isSymLink())
                QDir(entry.absoluteFilePath()).removeRecursively();
            else
                QFile::remove(entry.absoluteFilePath());
        }
    } else {
        dir.removeRecursively();
    }
    return false;
}

}  // namespace vdevice
