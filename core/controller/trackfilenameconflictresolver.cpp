#include "core/controller/trackfilenameconflictresolver.h"

#include <QFileInfo>

#include "core/abstracttrack.h"
#include "core/exporttargets.h"
#include "core/preferencevalues.h"
#include "core/userprompter.h"

namespace {

int skipWhenPresent(const QString& path)
{
    return QFileInfo::exists(path) ? FileNameConflictResolver::SkipTrack : FileNameConflictResolver::Proceed;
}

}  // namespace

TrackFileNameConflictResolver::TrackFileNameConflictResolver(QWidget* parentWidget, const QString& title,
                                                             const QString& message)
    : m_parentWidget(parentWidget)
    , m_title(title)
    , m_message(message)
    , m_lastAnswer(NoAnswer)
{
}

int TrackFileNameConflictResolver::lastAnswer() const
{
    return m_lastAnswer;
}

int TrackFileNameConflictResolver::resolve(QString& path, AbstractTrack* track, tasklist_st* list)
{
    switch (m_lastAnswer) {
    case AutoRenameAll:
        path = uniqueExportTargetPath(path, list, false);
        return Proceed;
    case ReplaceAll:
        return Proceed;
    case SkipAll:
        return skipWhenPresent(path);
    default:
        break;
    }
    switch (currentPreferences.copyRule) {
    case 1:
        path = uniqueExportTargetPath(path, list, true);
        return Proceed;
    case 2:
        path = uniqueExportTargetPath(path, list, false);
        return Proceed;
    case 3:
        path = uniqueExportTargetPath(path, list, true);
        return skipWhenPresent(path);
    default:
        break;
    }
    if (!QFileInfo::exists(path)) {
        path = uniqueExportTargetPath(path, list, false);
        return Proceed;
    }
    switch (ask(track)) {
    case AutoRename:
    case AutoRenameAll:
        path = uniqueExportTargetPath(path, list, false);
        return Proceed;
    case Skip:
    case SkipAll:
        return skipWhenPresent(path);
    case Replace:
    case ReplaceAll:
        return Proceed;
    default:
        return EndExport;
    }
}

int TrackFileNameConflictResolver::ask(AbstractTrack* track)
{
    m_lastAnswer = int(UserPrompter::instance()->askNameConflict(m_parentWidget, m_title,
                                                                 m_message.arg(track ? track->title() : QString())));
    return m_lastAnswer;
}
