/*
 * Picks export file paths that collide neither with files on disk nor with targets already planned
 * in a task list. Nodes outside the export type range, or without a target, count as having no
 * path.
 */
#include "core/exporttargets.h"

#include <QDir>
#include <QFileInfo>

#include "tasklist.h"

QString exportNodeTargetPath(tasklist_st* node)
{
    if (!node || node->type < TaskTrackToPC || node->type > TaskCameraRollToPC || !node->item
        || !node->item->target)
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

QString uniqueExportTargetPath(const QString& path, tasklist_st* list, bool ignoreDisk)
{
    const QFileInfo info(path);
    const QString base = info.absolutePath() + QDir::separator() + info.completeBaseName();
    const QString suffix = info.suffix();
    QString candidate = path;
    // Numbering starts at 0 and rises until both checks pass: with "a.b.mp3" and "a.b_0.mp3"
    // taken, the result is "a.b_1.mp3". With ignoreDisk set, the list check alone decides.
    for (int i = 0; (!ignoreDisk && QFileInfo::exists(candidate)) || taskListHasTarget(candidate, list); ++i)
        candidate = base + QLatin1Char('_') + QString::number(i) + QLatin1Char('.') + suffix;
    return candidate;
}
