#pragma once

#include <QPointer>
#include <QString>

class AbstractTrack;
class QWidget;
struct tasklist_st;

// Decides what an export does with a target file that already exists.
class FileNameConflictResolver
{
public:
    enum Result { Proceed = 0, SkipTrack = 1, EndExport = 2 };

    virtual ~FileNameConflictResolver() = default;
    // May rewrite `path`; `list` is the export's task list built so far.
    virtual int resolve(QString& path, AbstractTrack* track, tasklist_st* list) = 0;
};

// The export rule of "Preferences/Copy Rule", asking the user when the rule
// says so; an answer "for all" lasts as long as this object (one export).
class TrackFileNameConflictResolver : public FileNameConflictResolver
{
public:
    // The prompter's answers to a name conflict (UserPrompter::ConflictAnswer), by number.
    enum Answer {
        NoAnswer = 0,
        Replace = 1,
        AutoRename = 2,
        Skip = 3,
        ReplaceAll = 4,
        AutoRenameAll = 5,
        SkipAll = 6,
        Closed = 7
    };

    TrackFileNameConflictResolver(QWidget* parentWidget, const QString& title, const QString& message);

    int resolve(QString& path, AbstractTrack* track, tasklist_st* list) override;
    int lastAnswer() const;

private:
    int ask(AbstractTrack* track);

    QPointer<QWidget> m_parentWidget;
    QString m_title;
    QString m_message;
    int m_lastAnswer;
};
