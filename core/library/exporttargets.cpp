/*
 * Picks the PC path for a file of an export. The wanted path is first cleaned part by part, then
 * numbered until no node of the task list and, unless told otherwise, no file on the disk has it.
 * Nodes that are no export count as having no target.
 */
#include "core/library/exporttargets.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include "filenames.h"
#include "tasklist.h"

namespace {

bool onlyDotsAndSpaces(const QString& name)
{
    for (QChar c : name) {
        if (c != QLatin1Char('.') && c != QLatin1Char(' '))
            return false;
    }
    return true;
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
        return FileNames::cleanFileName(path);
    QString folder = parts.first();
    // Folders are checked from the top; once one is missing, this stays false and every deeper
    // name is cleaned, as the export has to create it. The first part, such as a drive or the
    // empty text before a leading slash, is left alone.
    bool existing = true;
    for (int i = 1; i + 1 < parts.size(); ++i) {
        QString& part = parts[i];
        if (part.isEmpty())
            continue;
        existing = existing && !onlyDotsAndSpaces(part) && QFileInfo(folder + QLatin1Char('/') + part).isDir();
        if (!existing)
            part = FileNames::cleanFolderName(part);
        folder += QLatin1Char('/') + part;
    }
    parts.last() = FileNames::cleanFileName(parts.last());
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
    // The plain name is tried first: with Song.mp3 and Song_0.mp3 taken, the loop ends at
    // Song_1.mp3.
    for (int i = 0; (!ignoreDisk && QFileInfo::exists(candidate)) || taskListHasTarget(candidate, list); ++i)
        candidate =
            folder + FileNames::fitName(base, QLatin1Char('_') + QString::number(i) + QLatin1Char('.') + suffix);
    return candidate;
}
