/*
 * Settles the path an export writes to and whether the track is written, skipped or ends the
 * export. An earlier answer "for all" comes first, then the copy rule of the preferences, and the
 * user is asked only when neither decides and the file exists. The path is rewritten in place, so
 * the caller must use it as it stands after resolve().
 */
#include "core/controller/trackfilenameconflictresolver.h"

#include <QFileInfo>

#include "core/library/exporttargets.h"
#include "core/settings/preferencevalues.h"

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
    , m_lastAnswer(int(UserPrompter::ConflictAnswer::NoAnswer))
{
}

int TrackFileNameConflictResolver::lastAnswer() const
{
    return m_lastAnswer;
}

int TrackFileNameConflictResolver::resolve(QString& path, const QString& title, tasklist_st* list)
{
    using Answer = UserPrompter::ConflictAnswer;
    // Every answer, replacing and skipping too, acts on the name the export may write.
    path = cleanExportTargetPath(path);
    // Answers for a single file fall through to the default, so the next conflict is asked about
    // again.
    switch (Answer(m_lastAnswer)) {
    case Answer::AutoRenameAll:
        path = uniqueExportTargetPath(path, list, false);
        return Proceed;
    case Answer::ReplaceAll:
        return Proceed;
    case Answer::SkipAll:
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
        // Nothing on disk has this name, yet it still goes through the task list, which holds what
        // this export has gathered so far.
        path = uniqueExportTargetPath(path, list, false);
        return Proceed;
    }
    switch (ask(title)) {
    case Answer::AutoRename:
    case Answer::AutoRenameAll:
        path = uniqueExportTargetPath(path, list, false);
        return Proceed;
    case Answer::Skip:
    case Answer::SkipAll:
        // The file is looked for again: if it vanished while the question was open, the track is
        // exported.
        return skipWhenPresent(path);
    case Answer::Replace:
    case Answer::ReplaceAll:
        return Proceed;
    default:
        return EndExport;
    }
}

UserPrompter::ConflictAnswer TrackFileNameConflictResolver::ask(const QString& title)
{
    const auto answer = UserPrompter::instance()->askNameConflict(m_parentWidget, m_title, m_message.arg(title));
    m_lastAnswer = int(answer);
    return answer;
}
