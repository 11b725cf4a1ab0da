/*
 * Answers which optical drives exist, where their discs are mounted, and what label and kind of
 * disc they hold. Drive queries first ask fakeDrives(): when a fake list is set, it replaces what
 * /dev, the mount table and the drive would say. Callers may pass a device node or a path on a
 * disc; driveOfPath() turns either into a node, which the other lookups compare by its canonical
 * name. The mount table parser also serves ZuDiscWatcher, which setFakeDrives() tells to look
 * again.
 */
#include "zufileutils.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <fcntl.h>
#include <linux/cdrom.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "zudiscwatcher.h"

namespace {

// Major number of SCSI CD-ROM block devices (sr).
constexpr unsigned kScsiCdromMajor = 11;

// Guarded by mutex. set is true only while drives is not empty, so an empty list means the
// machine's own drives.
struct FakeDrives
{
    QMutex mutex;
    bool set = false;
    bool environmentRead = false;
    QList<ZuFakeDrive> drives;
};

FakeDrives& fakes()
{
    static FakeDrives state;
    return state;
}

// The fake drives, read from the environment on the first call; false when
// the machine's own are in use.
bool fakeDrives(QList<ZuFakeDrive>* drives)
{
    FakeDrives& state = fakes();
    QMutexLocker lock(&state.mutex);
    if (!state.environmentRead) {
        state.environmentRead = true;
        const QString text = qEnvironmentVariable("HARBORLINE_FAKE_DRIVES");
        if (!text.isEmpty()) {
            // Runs with the mutex held, and the mutex is not recursive: parseFakeDrives() must not
            // call anything that asks for the fake drives.
            state.drives = ZuFileUtils::parseFakeDrives(text);
            state.set = !state.drives.isEmpty();
        }
    }
    if (state.set && drives)
        *drives = state.drives;
    return state.set;
}

// The result points into the given list, so it is valid only while that list lives unchanged; null
// when no node matches exactly.
const ZuFakeDrive* fakeDrive(const QList<ZuFakeDrive>& drives, const QString& node)
{
    for (const ZuFakeDrive& drive : drives)
        if (drive.node == node)
            return &drive;
    return nullptr;
}

const QRegularExpression& driveNodePattern()
{
    static const QRegularExpression pattern(QStringLiteral("^/dev/sr([0-9]+)$"));
    return pattern;
}

// The mount table writes blanks, tabs, newlines and backslashes as octal.
QString unescapeMountField(const QString& field)
{
    QString out;
    out.reserve(field.size());
    for (int i = 0; i < field.size(); ++i) {
        // An escape is a backslash and three octal digits: \040 is 4 * 8 = 32, a blank. The length
        // test makes sure all three are there; anything else is copied as it stands.
        if (field.at(i) == QLatin1Char('\\') && i + 3 < field.size()) {
            bool ok = false;
            const int code = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                out.append(QChar(code));
                i += 3;
                continue;
            }
        }
        out.append(field.at(i));
    }
    return out;
}

// /dev/disk/by-label names escape unsafe bytes as \xNN.
QString unescapeLabel(const QString& name)
{
    // Bytes are collected first and decoded as UTF-8 at the end, because one character can span
    // several escapes: \xc3\xa9 is a single é.
    QByteArray bytes;
    const QByteArray raw = QFile::encodeName(name);
    for (int i = 0; i < raw.size(); ++i) {
        if (raw.at(i) == '\\' && i + 3 < raw.size() && raw.at(i + 1) == 'x') {
            bool ok = false;
            const int code = raw.mid(i + 2, 2).toInt(&ok, 16);
            if (ok) {
                bytes.append(char(code));
                i += 3;
                continue;
            }
        }
        bytes.append(raw.at(i));
    }
    return QString::fromUtf8(bytes);
}

QString canonicalNode(const QString& path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    // The canonical path is empty for a file that does not exist, as a fake node may not; the
    // cleaned path then stands in for it.
    return canonical.isEmpty() ? QDir::cleanPath(path) : canonical;
}

QString mountPointOf(const QString& drive)
{
    const QString node = canonicalNode(drive);
    const auto mounts = ZuFileUtils::opticalMounts();
    for (const auto& mount : mounts) {
        if (mount.first == node)
            return mount.second;
    }
    return QString();
}

// The drive reports a readable disc in its tray.
bool discReady(const QString& node)
{
    QList<ZuFakeDrive> drives;
    if (fakeDrives(&drives)) {
        const ZuFakeDrive* drive = fakeDrive(drives, node);
        // A fake drive counts as loaded only while its mount point is an existing folder.
        return drive && !drive->mountPoint.isEmpty() && QFileInfo(drive->mountPoint).isDir();
    }
    // O_NONBLOCK lets the open succeed with no disc in the drive, so that the status can be asked
    // at all.
    const int fd = ::open(QFile::encodeName(node).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    const int status = ::ioctl(fd, CDROM_DRIVE_STATUS, CDSL_CURRENT);
    ::close(fd);
    return status == CDS_DISC_OK;
}

bool hasFolder(const QString& root, const QString& name)
{
    const QDir dir(root);
    const QStringList entries = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        // Case is ignored, so a disc whose folder shows up as video_ts is recognised too.
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool discHasFolder(const QString& drive, const QString& folder)
{
    const QString node = ZuFileUtils::driveOfPath(drive);
    if (node.isEmpty() || !discReady(node))
        return false;
    // The disc kind is told by its file system: the drive's own status only
    // says data or audio. A disc that is not mounted has nothing to read yet.
    const QString mountPoint = mountPointOf(node);
    return !mountPoint.isEmpty() && hasFolder(mountPoint, folder);
}

}  // namespace

QString ZuFileUtils::makeOSLikePath(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

bool ZuFileUtils::isFolderPathWritable(const QString& folder)
{
    if (folder.isEmpty())
        return false;
    const QFileInfo info(folder);
    if (!info.exists() || !info.isDir())
        return false;
    // Really creating a file also catches a read-only mount, which permission bits would not show.
    // QTemporaryFile fills in a unique name and removes the file when it goes out of scope.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".harborline-write-XXXXXX")));
    if (!probe.open())
        return false;
    // The flush pushes the byte out of Qt's buffer, so that a failing write shows here.
    const bool written = probe.write("x", 1) == 1 && probe.flush();
    probe.close();
    return written;
}

bool ZuFileUtils::isOpticalDriveNode(const QString& node)
{
    if (node.isEmpty())
        return false;
    QList<ZuFakeDrive> drives;
    if (fakeDrives(&drives))
        return fakeDrive(drives, node) != nullptr;
    const QString canonical = canonicalNode(node);
    // The name alone is enough here, whether or not the device exists; other names have to prove
    // themselves by their device number.
    if (driveNodePattern().match(canonical).hasMatch())
        return true;
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(canonical).constData(), &st) != 0)
        return false;
    return S_ISBLK(st.st_mode) && major(st.st_rdev) == kScsiCdromMajor;
}

QStringList ZuFileUtils::getCDDrivers()
{
    QList<ZuFakeDrive> fake;
    if (fakeDrives(&fake)) {
        QStringList nodes;
        for (const ZuFakeDrive& drive : std::as_const(fake))
            nodes.append(drive.node);
        return nodes;
    }
    QList<QPair<int, QString>> drives;
    // Device nodes are listed only with QDir::System.
    const QStringList entries = QDir(QStringLiteral("/dev")).entryList({QStringLiteral("sr*")}, QDir::System);
    for (const QString& entry : entries) {
        const QString node = QStringLiteral("/dev/") + entry;
        const auto match = driveNodePattern().match(node);
        if (match.hasMatch())
            drives.append({match.captured(1).toInt(), node});
    }
    // Pairs sort by number first, so sr2 comes before sr10, which sorting by name would reverse.
    std::sort(drives.begin(), drives.end());
    QStringList result;
    for (const auto& drive : drives)
        result.append(drive.second);
    return result;
}

QList<QPair<QString, QString>> ZuFileUtils::parseOpticalMounts(const QString& tableText)
{
    QList<QPair<QString, QString>> mounts;
    const QStringList lines = tableText.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (fields.size() < 3)
            continue;
        const QString device = unescapeMountField(fields.at(0));
        // The slash test comes first, so that entries such as proc or tmpfs cost no look at the
        // file system.
        if (!device.startsWith(QLatin1Char('/')) || !isOpticalDriveNode(device))
            continue;
        mounts.append({canonicalNode(device), unescapeMountField(fields.at(1))});
    }
    return mounts;
}

QList<QPair<QString, QString>> ZuFileUtils::opticalMounts()
{
    QList<ZuFakeDrive> drives;
    if (fakeDrives(&drives)) {
        QList<QPair<QString, QString>> mounts;
        for (const ZuFakeDrive& drive : std::as_const(drives))
            if (!drive.mountPoint.isEmpty())
                mounts.append({drive.node, QDir::cleanPath(drive.mountPoint)});
        return mounts;
    }
    QFile table(QStringLiteral("/proc/self/mounts"));
    if (!table.open(QIODevice::ReadOnly))
        return {};
    return parseOpticalMounts(QString::fromLocal8Bit(table.readAll()));
}

QString ZuFileUtils::driveOfPath(const QString& path)
{
    if (path.isEmpty())
        return QString();
    if (isOpticalDriveNode(path))
        return canonicalNode(path);
    // Relative paths are resolved against the current folder, since mount points are absolute.
    const QString absolute = QDir::cleanPath(QFileInfo(QDir::fromNativeSeparators(path)).absoluteFilePath());
    const auto mounts = opticalMounts();
    for (const auto& mount : mounts) {
        const QString root = QDir::cleanPath(mount.second);
        // The added slash keeps /media/disc2 from matching a disc mounted at /media/disc; a root
        // of "/" already ends in one.
        if (absolute == root || absolute.startsWith(root == QLatin1String("/") ? root : root + QLatin1Char('/')))
            return mount.first;
    }
    return QString();
}

QString ZuFileUtils::getDriveMountPoint(const QString& drive)
{
    return isOpticalDriveNode(drive) ? mountPointOf(drive) : QString();
}

QString ZuFileUtils::getCDVolumeName(const QString& drive)
{
    const QString node = driveOfPath(drive);
    if (node.isEmpty())
        return QString();
    QList<ZuFakeDrive> drives;
    if (fakeDrives(&drives)) {
        const ZuFakeDrive* fake = fakeDrive(drives, node);
        return fake && discReady(node) ? fake->label : QString();
    }
    const QString mountPoint = mountPointOf(node);
    QDirIterator labels(QStringLiteral("/dev/disk/by-label"), QDir::System | QDir::Files | QDir::NoDotAndDotDot);
    while (labels.hasNext()) {
        labels.next();
        // The entries are links to device nodes, so they are resolved before comparing. A label
        // counts only if the disc is mounted or the drive reports one ready.
        if (canonicalNode(labels.filePath()) == node)
            return mountPoint.isEmpty() && !discReady(node) ? QString() : unescapeLabel(labels.fileName());
    }
    // With no label link, the last part of the mount point serves as the name: /media/MOVIE gives
    // MOVIE.
    return mountPoint.isEmpty() ? QString() : QFileInfo(mountPoint).fileName();
}

bool ZuFileUtils::isCDDriver(const QString& path)
{
    return !driveOfPath(path).isEmpty();
}

bool ZuFileUtils::isDVDDiscInDriver(const QString& drive)
{
    return discHasFolder(drive, QStringLiteral("VIDEO_TS"));
}

bool ZuFileUtils::isBDDiscInDriver(const QString& drive)
{
    return discHasFolder(drive, QStringLiteral("BDMV"));
}

uint ZuFileUtils::getDeviceIDFromChar(const QString& drive)
{
    const QString node = driveOfPath(drive);
    // Zero means that no drive was found.
    if (node.isEmpty())
        return 0;
    QList<ZuFakeDrive> drives;
    if (fakeDrives(&drives)) {
        const ZuFakeDrive* fake = fakeDrive(drives, node);
        return fake ? fake->id : 0;
    }
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(node).constData(), &st) != 0 || !S_ISBLK(st.st_mode))
        return 0;
    return uint(st.st_rdev);
}

void ZuFileUtils::setFakeDrives(const QList<ZuFakeDrive>& drives)
{
    {
        FakeDrives& state = fakes();
        QMutexLocker lock(&state.mutex);
        // Marks the environment as read, so that its variable cannot later replace the list set
        // here.
        state.environmentRead = true;
        state.drives = drives;
        state.set = !drives.isEmpty();
    }
    // Called after the block above has released the lock, so the mutex of the drives and that of
    // the watchers are not held together.
    ZuDiscWatcher::rescanAll();
}

bool ZuFileUtils::hasFakeDrives()
{
    return fakeDrives(nullptr);
}

// Entries are node=mountpoint=label, separated by semicolons. "/dev/sr0=/tmp/a=MOVIE;/dev/sr1"
// gives a drive with a disc folder and label, and a second with neither.
QList<ZuFakeDrive> ZuFileUtils::parseFakeDrives(const QString& text)
{
    QList<ZuFakeDrive> drives;
    const QStringList entries = text.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& entry : entries) {
        const QStringList fields = entry.split(QLatin1Char('='));
        if (fields.at(0).trimmed().isEmpty())
            continue;
        ZuFakeDrive drive;
        drive.node = fields.at(0).trimmed();
        drive.mountPoint = fields.value(1).trimmed();
        drive.label = fields.value(2).trimmed();
        // The minor number is the count of drives accepted so far, 0 for the first; skipped
        // entries use up none.
        drive.id = uint(makedev(kScsiCdromMajor, unsigned(drives.size())));
        drives.append(drive);
    }
    return drives;
}
