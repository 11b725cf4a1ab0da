/*
 * Turns device data and user text into pictures, file names, paths and list nodes, and scans,
 * measures and deletes folders. The skin root is shared state behind rootMutex: an override wins
 * over the resource manager's folder, and artworkImage() builds its default pictures on the
 * result. List nodes come from calloc, so they go back through freeTaskList() or freeObjectList(),
 * not through delete. appendPathPart() passes its part through makeValidFileName() before joining
 * it to a path.
 */
#include "core/services/sharedhelpers.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSet>
#include <QStorageInfo>

#include "iipod.h"
#include "records.h"
#include "tasklist.h"
#include "zufileutils.h"
#include "zuresourcemgr.h"

#include "core/devices/devicetables.h"

QString toolbarOutputFolder;

namespace {

// 50 * 1024 * 1024 bytes, compared in belowSpaceReserve().
constexpr qint64 kSpaceReserve = 52428800;  // 50 MiB
// 1024 * 1024, as the capacity comes in kilobytes.
constexpr double kKilobytesPerGB = 1048576.0;

// Guards the four variables that follow; hold it for every read or write of them.
QMutex rootMutex;
QString rootOverride;
// The skin's folder as last asked for, and its trimmed form.
QString skinRoot;
QString trimmedSkinRoot;
// A flag of its own, so that an empty override still counts as set. Nothing sets it back to false.
bool rootOverridden = false;

// Takes off every trailing slash but keeps a lone one: "/a//" becomes "/a", while "/" stays the
// root.
QString withoutTrailingSlash(QString path)
{
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

// The default artwork of a media type, relative to the resource root.
QString defaultArtworkFile(int mediaType)
{
    // Each name starts with a slash because it is appended to a root that has had its trailing
    // slash removed. Types 1 and 11 share a picture; an unlisted type gives an empty string, which
    // artworkImage() turns into null.
    switch (mediaType) {
    case 1:
    case 11:
        return QStringLiteral("/device_ico/audio_back.png");
    case 2:
        return QStringLiteral("/device_ico/movie_back.png");
    case 3:
        return QStringLiteral("/device_ico/ringtone_back.png");
    case 4:
        return QStringLiteral("/device_ico/itunsu_back.png");
    case 5:
        return QStringLiteral("/device_ico/podcasts_back.png");
    case 6:
        return QStringLiteral("/device_ico/tvshow_back.png");
    case 7:
        return QStringLiteral("/device_ico/record_back.png");
    case 8:
        return QStringLiteral("/device_ico/epub_book_back.png");
    case 9:
        return QStringLiteral("/device_ico/pdf_book_back.png");
    case 10:
        return QStringLiteral("/device_ico/audio_book_back.png");
    case 12:
        return QStringLiteral("/device_ico/picture_back.png");
    default:
        return QString();
    }
}

// Depth-first walk that appends to files. visited is shared by the whole walk and never shrinks,
// so a folder reachable by two routes is listed once, under the route met first.
void scanInto(const QString& folder, QStringList& files, QSet<QString>& visited)
{
    // The canonical path resolves links, so a link back to a parent folder compares equal to that
    // parent and ends the recursion. It is empty when the folder no longer exists.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    if (canonical.isEmpty() || visited.contains(canonical))
        return;
    visited.insert(canonical);

    // DirsLast puts the folder's own files ahead of its sub folders, which gives the order
    // scanFolderFiles() promises.
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot, QDir::Name | QDir::DirsLast);
    for (const QFileInfo& entry : entries) {
        if (entry.isDir())
            scanInto(entry.filePath(), files, visited);
        else
            files.append(ZuFileUtils::makeOSLikePath(entry.filePath()));
    }
}

}  // namespace

QString productResourceRoot()
{
    {
        QMutexLocker lock(&rootMutex);
        if (rootOverridden)
            return rootOverride;
    }
    // Asked with the mutex released, so the resource manager's code never runs under this lock.
    const QString root = ZuResourceMgr::instance()->productResourceRoot();
    QMutexLocker lock(&rootMutex);
    // Trims again only when the folder has changed, or when nothing has been trimmed yet.
    if (root != skinRoot || trimmedSkinRoot.isEmpty()) {
        skinRoot = root;
        trimmedSkinRoot = withoutTrailingSlash(root);
    }
    return trimmedSkinRoot;
}

void setProductResourceRoot(const QString& root)
{
    QMutexLocker lock(&rootMutex);
    rootOverride = withoutTrailingSlash(root);
    rootOverridden = true;
}

QImage* artworkImage(int mediaType, const uchar* buffer, int width, int height)
{
    // A missing or unreadable picture file still yields a non-null pointer, to a null QImage, so
    // callers should test isNull() as well.
    if (!buffer) {
        const QString file = defaultArtworkFile(mediaType);
        if (file.isEmpty())
            return nullptr;
        return new QImage(productResourceRoot() + file);
    }

    QImage::Format format;
    int bytesPerPixel;
    // Types 9 and 12 have a default picture but no pixel layout, so with a buffer they give null.
    if (mediaType == 8) {
        format = QImage::Format_RGB32;
        bytesPerPixel = 4;
    } else if ((mediaType >= 1 && mediaType <= 7) || mediaType == 10 || mediaType == 11) {
        format = QImage::Format_RGB888;
        bytesPerPixel = 3;
    } else {
        return nullptr;
    }
    if (width <= 0 || height <= 0)
        return nullptr;

    auto* image = new QImage(width, height, format);
    if (image->isNull()) {
        // Too large to allocate.
        delete image;
        return nullptr;
    }
    // The buffer's rows are packed; the image's lines are padded to 4 bytes.
    const qsizetype rowBytes = qsizetype(width) * bytesPerPixel;
    // Copying line by line skips the padding. At width 5 in RGB888 a packed row is 15 bytes but an
    // image line is 16, so one single copy would shift each later row. The buffer must hold height
    // * rowBytes bytes.
    for (int y = 0; y < height; ++y)
        std::memcpy(image->scanLine(y), buffer + qsizetype(y) * rowBytes, size_t(rowBytes));
    return image;
}

QString makeValidFileName(const QString& text)
{
    // Each forbidden character is replaced by itself: "a/b:c" becomes "a_b_c", so the length stays
    // the same.
    static const QRegularExpression forbidden(QStringLiteral("[\\\\/:*?\"<>|]"));
    QString name = text;
    name.replace(forbidden, QStringLiteral("_"));

    // "." and ".." (even padded with blanks) name the folder itself or its
    // parent; a path built from device text must stay inside its folder.
    bool onlyDotsAndBlanks = true;
    bool hasDot = false;
    for (const QChar c : std::as_const(name)) {
        if (c == QLatin1Char('.'))
            hasDot = true;
        else if (!c.isSpace())
            onlyDotsAndBlanks = false;
    }
    // ".." becomes "__", while "a..b" and ".hidden" keep their dots because another character is
    // present.
    if (hasDot && onlyDotsAndBlanks)
        name.replace(QLatin1Char('.'), QLatin1Char('_'));
    return name;
}

// Changes path in place as well as returning it. A part of blanks only trims to nothing and gives
// way to the fallback, which is appended as it stands, without cleaning.
QString appendPathPart(QString& path, const QString& part, const QString& fallback)
{
    const QString cleaned = makeValidFileName(part).trimmed();
    if (!cleaned.isEmpty())
        path += QLatin1Char('/') + cleaned;
    else if (!fallback.isEmpty())
        path += QLatin1Char('/') + fallback;
    return path;
}

tasklist_st* appendTaskNode(tasklist_st** head)
{
    if (!head)
        return nullptr;
    // Zeroed memory leaves the unset string pointers null, which freeTaskList() can pass to free()
    // unharmed.
    auto* node = static_cast<tasklist_st*>(std::calloc(1, sizeof(tasklist_st)));
    if (!node)
        return nullptr;
    auto* item = static_cast<taskitem_st*>(std::calloc(1, sizeof(taskitem_st)));
    if (!item) {
        std::free(node);
        return nullptr;
    }
    item->status = TaskItemPending;
    node->item = item;

    // link points at the pointer to be filled, first the head and then each next, so an empty list
    // needs no case of its own. The node is linked only once its item exists, so a failed
    // allocation leaves the list as it was.
    tasklist_st** link = head;
    while (*link)
        link = &(*link)->next;
    *link = node;
    return node;
}

// The strings must come from malloc or its kin, as those of dupWideString() do. next is read
// before the node is freed.
int freeTaskList(tasklist_st* head)
{
    while (head) {
        tasklist_st* next = head->next;
        if (taskitem_st* item = head->item) {
            std::free(item->name);
            std::free(item->target);
            std::free(item->album);
            std::free(item->source);
            std::free(item->owner_album);
            std::free(item->cache_path);
            std::free(item->cache_target);
            std::free(item->cache_title);
            std::free(item->cache_name);
            std::free(item->contact_export_path);
            std::free(item->contact_import_path);
            std::free(item->backup_export_path);
            std::free(item->backup_text);
            std::free(item);
        }
        std::free(head);
        head = next;
    }
    return 0;
}

// Works as appendTaskNode() does, but the node carries no item; the caller fills in its fields.
objlist_st* appendObjectNode(objlist_st** chain)
{
    if (!chain)
        return nullptr;
    auto* node = static_cast<objlist_st*>(std::calloc(1, sizeof(objlist_st)));
    if (!node)
        return nullptr;
    objlist_st** link = chain;
    while (*link)
        link = &(*link)->next;
    *link = node;
    return node;
}

// The null result lets a caller clear its pointer in the same statement.
objlist_st* freeObjectList(objlist_st* chain)
{
    while (chain) {
        objlist_st* next = chain->next;
        std::free(chain);
        chain = next;
    }
    return nullptr;
}

qint64 freeDiskSpace(const QString& path)
{
    if (path.isEmpty())
        return 0;
    // An export folder may not exist yet; its volume is that of the nearest
    // folder that does.
    QString probe = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // Climbs one folder at a time: for "/mnt/x/new/sub" with only "/mnt/x" present, it tries
    // "sub", then "new", then stops at "x". A root is its own parent, which ends the loop.
    while (!QFileInfo::exists(probe)) {
        const QString parent = QFileInfo(probe).absolutePath();
        if (parent == probe)
            return 0;
        probe = parent;
    }
    const QStorageInfo storage(probe);
    if (!storage.isValid() || !storage.isReady())
        return 0;
    return qMax<qint64>(0, storage.bytesAvailable());
}

bool belowSpaceReserve(qint64 bytes)
{
    // Strictly below: exactly 52428800 bytes still passes as enough.
    return bytes < kSpaceReserve;
}

QString deviceIconFile(IIPod* device)
{
    if (!device)
        return defaultDevicePictureFile();
    return devicePictureFile(device->colorCode(), device->modelCode());
}

QString iTunesAbsentNote()
{
    return QCoreApplication::translate("Utils_Text",
                                       "iTunes is not installed on this system: files sent to iTunes are "
                                       "copied into the iTunes Temporary Folder of the preferences.");
}

QString formatCapacityGB(double kilobytes)
{
    // Also catches NaN.
    if (!(kilobytes > 0))
        kilobytes = 0;
    // 1572864 kilobytes give "1.50 GB"; 5000 would round to 0.00 and is raised to "0.01 GB".
    double gigabytes = kilobytes / kKilobytesPerGB;
    if (gigabytes < 0.01)
        gigabytes = 0.01;
    return QStringLiteral("%1 GB").arg(gigabytes, 0, 'f', 2, QLatin1Char(' '));
}

wchar_t* dupWideString(const QString& text)
{
    const std::wstring wide = text.toStdWString();
    // wcsdup() makes the copy that outlives the local string, whose buffer ends with this
    // function.
    return wcsdup(wide.c_str());
}

QString makeUniqueFilePath(const QString& path)
{
    const QFileInfo info(path);
    // A dangling link counts as taken: writing through it would create its target.
    auto taken = [](const QString& candidate) {
        const QFileInfo file(candidate);
        return file.exists() || file.isSymLink();
    };
    if (!taken(path))
        return path;

    // completeBaseName() runs up to the last dot, so a taken "x.tar.gz" becomes "x.tar_0.gz", then
    // "x.tar_1.gz".
    const QString base = info.absolutePath() + QDir::separator() + info.completeBaseName();
    const QString suffix = info.suffix();
    for (qint64 n = 0;; ++n) {
        const QString candidate = base + QLatin1Char('_') + QString::number(n) + QLatin1Char('.') + suffix;
        if (!taken(candidate))
            return candidate;
    }
}

int videoProfileForDevice(IIPod* device)
{
    if (!device)
        return 0;
    return videoProfileForModel(device->modelCode());
}

bool scanFolderFiles(const QString& folder, QStringList& files)
{
    if (folder.isEmpty() || !QDir(folder).exists())
        return false;
    // files is appended to, not cleared, so several folders can be gathered into one list.
    QSet<QString> visited;
    scanInto(folder, files, visited);
    return true;
}

void removeRecursively(const QFileInfo& entry)
{
    // Cleaning drops a trailing slash, which would otherwise leave fileName() empty and the entry
    // without a name to remove.
    QFileInfo info(QDir::cleanPath(entry.absoluteFilePath()));
    info.refresh();
    if (info.isRoot())
        return;
    QDir parent = info.absoluteDir();
    // Must come before isDir(), which follows links: a link to a folder would otherwise have its
    // target emptied.
    if (info.isSymLink()) {
        parent.remove(info.fileName());
        return;
    }
    if (info.isDir()) {
        // Hidden and system entries are listed too, since rmdir() fails on a folder that still
        // holds anything.
        const QFileInfoList entries =
            QDir(info.absoluteFilePath())
                .entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QFileInfo& child : entries)
            removeRecursively(child);
        // rmdir, not rmpath: rmpath would also take away parents left empty.
        parent.rmdir(info.fileName());
    } else if (info.isFile()) {
        parent.remove(info.fileName());
    }
}

// fact is a member function of IIPod that fills the buffer and returns whether it has a value, so
// one wrapper serves each text fact.
QString deviceText(IIPod* iPod, bool (IIPod::*fact)(wchar_t*, int))
{
    constexpr int capacity = 1024;
    wchar_t buffer[capacity] = {};
    if (!iPod || !(iPod->*fact)(buffer, capacity))
        return QString();
    // Ends the text even if the device filled the whole buffer; at most 1023 characters are kept.
    buffer[capacity - 1] = 0;
    return QString::fromWCharArray(buffer);
}
