#pragma once

#include <QPointer>
#include <QString>

#include "core/services/userprompter.h"

class QWidget;
struct tasklist_st;

// Decides what an export does with a target file that already exists.
class FileNameConflictResolver
{
public:
    enum Result {
        Proceed = 0,
        SkipTrack = 1,
        EndExport = 2
    };

    virtual ~FileNameConflictResolver() = default;
    // May rewrite `path`; `title` names the track when the user is asked;
    // `list` is the export's task list built so far.
    virtual int resolve(QString& path, const QString& title, tasklist_st* list) = 0;
};

// The export rule of "Preferences/Copy Rule", asking the user when the rule
// says so; an answer "for all" lasts as long as this object (one export).
class TrackFileNameConflictResolver : public FileNameConflictResolver
{
public:
    TrackFileNameConflictResolver(QWidget* parentWidget, const QString& title, const QString& message);

    int resolve(QString& path, const QString& title, tasklist_st* list) override;
    // The last answer (a UserPrompter::ConflictAnswer), 0 until the user answered.
    int lastAnswer() const;

private:
    UserPrompter::ConflictAnswer ask(const QString& title);

    QPointer<QWidget> m_parentWidget;
    QString m_title;
    QString m_message;
    int m_lastAnswer;
};
