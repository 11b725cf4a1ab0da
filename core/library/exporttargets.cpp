#include "core/library/exporttargets.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include "tasklist.h"

namespace {

// The longest name a Linux file system takes, in bytes.
constexpr int nameLimit = 255;
const QString fallbackName = QStringLiteral("Unknown");

bool isUnsafe(QChar c)
{
    const char16_t u = c.unicode();
    return u < 0x20 || u == 0x7f || (u >= 0x202a && u <= 0x202e) || (u >= 0x2066 && u <= 0x2069);
}

bool onlyDotsAndSpaces(const QString& name)
{
    for (QChar c : name) {
        if (c != QLatin1Char('.') && c != QLatin1Char(' '))
            return false;
    }
    return true;
}

// The longest start of `text` that fits `bytes` in UTF-8, never splitting a character.
QString cutToBytes(const QString& text, int bytes)
{
    int used = 0;
    int end = 0;
    while (end < text.size()) {
        const int length = text.at(end).isHighSurrogate() && end + 1 < text.size() ? 2 : 1;
        const int size = text.mid(end, length).toUtf8().size();
        if (used + size > bytes)
            break;
        used += size;
        end += length;
    }
    return text.left(end);
}

// `base` shortened so that it and `tail` make a name within the limit.
QString fitName(const QString& base, const QString& tail)
{
    return cutToBytes(base, nameLimit - tail.toUtf8().size()) + tail;
}

QString withoutUnsafe(const QString& name)
{
    QString result;
    result.reserve(name.size());
    for (QChar c : name) {
        if (!isUnsafe(c))
            result.append(c);
    }
    return result;
}

// Leading dots would hide the name; a name of nothing else falls back.
QString visible(const QString& name)
{
    int start = 0;
    while (start < name.size() && (name.at(start) == QLatin1Char('.') || name.at(start) == QLatin1Char(' ')))
        ++start;
    const QString rest = name.mid(start).trimmed();
    return rest.isEmpty() ? fallbackName : rest;
}

QString cleanFolderName(const QString& name)
{
    return cutToBytes(visible(withoutUnsafe(name)), nameLimit);
}

QString cleanFileName(const QString& name)
{
    const QString safe = withoutUnsafe(name).trimmed();
    const int dot = safe.lastIndexOf(QLatin1Char('.'));
    // An extension longer than a name could hold is not kept apart.
    if (dot <= 0 || safe.size() - dot > 32)
        return cleanFolderName(safe);
    return fitName(visible(safe.left(dot)), safe.mid(dot));
}

}  // namespace

QString exportNodeTargetPath(tasklist_st* node)
{
    if (!node || node->type < TaskTrackToPC || node->type > TaskCameraRollToPC || !node->item || !node->item->target)
        return QString();
    return QString::fromUtf8(node->item->target);
}

bool taskListHasTarget(const QString& path, tasklist_st* list)
{
    for (tasklist_st* node = list; node; node = node->next) {
        const QString target = exportNodeTargetPath(node);
        if (!target.isEmpty() && target.compare(path, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString cleanExportTargetPath(const QString& path)
{
    QStringList parts = path.split(QLatin1Char('/'));
    if (parts.size() < 2)
        return cleanFileName(path);
    QString folder = parts.first();
    bool existing = true;
    for (int i = 1; i + 1 < parts.size(); ++i) {
        QString& part = parts[i];
        if (part.isEmpty())
            continue;
        existing = existing && !onlyDotsAndSpaces(part) && QFileInfo(folder + QLatin1Char('/') + part).isDir();
        if (!existing)
            part = cleanFolderName(part);
        folder += QLatin1Char('/') + part;
    }
    parts.last() = cleanFileName(parts.last());
    return parts.join(QLatin1Char('/'));
}

QString uniqueExportTargetPath(const QString& path, tasklist_st* list, bool ignoreDisk)
{
    const QString clean = cleanExportTargetPath(path);
    const QFileInfo info(clean);
    const QString folder = info.absolutePath() + QDir::separator();
    const QString base = info.completeBaseName();
    const QString suffix = info.suffix();
    QString candidate = clean;
    for (int i = 0; (!ignoreDisk && QFileInfo::exists(candidate)) || taskListHasTarget(candidate, list); ++i)
        candidate = folder + fitName(base, QLatin1Char('_') + QString::number(i) + QLatin1Char('.') + suffix);
    return candidate;
}
