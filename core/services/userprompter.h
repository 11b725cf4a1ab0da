#pragma once

#include <QDialogButtonBox>
#include <QList>
#include <QMap>
#include <QModelIndex>
#include <QString>
#include <QStringList>

#include "core/services/installedservice.h"

class AbstractDevice;
class QThread;
class QWidget;

// Everything the controller and the domain objects ask of the user: questions,
// choices, file and folder pickers and the modal waits. The shell installs the
// implementation that shows dialogs, so nothing below it includes one. This
// base answers as if the user closed every window at once; it is what
// instance() gives while none is installed.
class UserPrompter : public InstalledService<UserPrompter>
{
public:
    enum class MessageKind {
        Information,
        Question,
        Warning,
        Critical
    };

    // "This item is in use": skip it, skip it and every later one, or cancel
    // the whole operation. NoAnswer keeps the item.
    enum class InUseAnswer {
        Cancel = 0,
        Skip = 1,
        SkipAll = 2,
        NoAnswer = 3
    };

    // What an export does with a file name already taken; the "All" answers
    // last for the rest of the export.
    enum class ConflictAnswer {
        NoAnswer = 0,
        Replace = 1,
        AutoRename = 2,
        Skip = 3,
        ReplaceAll = 4,
        AutoRenameAll = 5,
        SkipAll = 6,
        Closed = 7
    };

    // An import scan's verdict on its files.
    struct ImportScan
    {
        QStringList convertFiles;
        QStringList transferFiles;
        // Left out: missing or damaged files, and kinds the device does not take.
        QStringList unreadableFiles;
        QStringList unsupportedFiles;
    };

    // A device's verdict on the profiles of video-list items it is to take
    // once they are converted.
    struct ProfileScan
    {
        QList<QModelIndex> supportedItems;
        QStringList unsupportedNames;
    };

    virtual ~UserPrompter() = default;

    // A message box; the button pressed. A box closed without a button gives
    // Cancel when Cancel is offered and NoButton otherwise.
    virtual QDialogButtonBox::StandardButton
    ask(MessageKind kind, QWidget* parent, const QString& title, const QString& text,
        QDialogButtonBox::StandardButtons buttons = QDialogButtonBox::Ok,
        QDialogButtonBox::StandardButton defaultButton = QDialogButtonBox::NoButton);

    virtual InUseAnswer askInUse(QWidget* parent, const QString& title, const QString& text);
    virtual ConflictAnswer askNameConflict(QWidget* parent, const QString& title, const QString& message);
    // The files to convert before an import, the user unchecking what is not
    // to be converted; `titles` (null allowed) names them. True when accepted,
    // `files` then holding what is left checked.
    virtual bool confirmConversions(QWidget* parent, const QString& title, QStringList* files,
                                    const QMap<QString, QString>* titles);
    // Scans the files for the target under a modal progress.
    virtual ImportScan scanImportFiles(QWidget* parent, const QStringList& files, AbstractDevice* target);
    // Checks the current video page's items for the target under a modal progress.
    virtual ProfileScan scanVideoProfiles(QWidget* parent, const QList<QModelIndex>& items, AbstractDevice* target);
    // Lists names with two lines of explanation; true when the user goes on
    // without them.
    virtual bool confirmLeftOut(QWidget* parent, const QString& title, const QString& tip, const QString& secondTip,
                                const QStringList& names);
    // Tells the result of a copy into a PC folder and offers to open the folder.
    virtual void showFolderResult(QWidget* parent, const QString& title, const QString& text, const QString& folder);
    // The rows of the chosen device names; empty when cancelled.
    virtual QList<int> chooseDevices(QWidget* parent, const QString& title, const QStringList& names);
    // One of the names (its row), or -1 when cancelled.
    virtual int chooseListItem(QWidget* parent, const QString& title, const QString& prompt, const QStringList& names);
    // The rows of the names checked, in row order; empty when cancelled.
    virtual QList<int> chooseListItems(QWidget* parent, const QString& title, const QString& tip,
                                       const QStringList& names);

    // Pickers; empty when cancelled.
    virtual QString chooseFolder(QWidget* parent, const QString& title, const QString& start);
    virtual QString chooseFile(QWidget* parent, const QString& title, const QString& start, const QString& filter);
    virtual QStringList chooseFiles(QWidget* parent, const QString& title, const QString& start, const QString& filter,
                                    QString* selectedFilter);

    // The controller's modal wait: runWait() returns once endWait() has
    // closed it (or it was closed otherwise); endWait() without a wait shown
    // does nothing.
    virtual void runWait(QWidget* parent, const QString& title);
    virtual void endWait();
    virtual bool isWaitShown() const;
    // Starts the worker (inherited priority) and shows the modal "Saving..."
    // wait until it has finished; the caller still waits for the thread.
    virtual void runWorkerWait(QWidget* parent, QThread* worker);

    QDialogButtonBox::StandardButton information(QWidget* parent, const QString& title, const QString& text,
                                                 QDialogButtonBox::StandardButtons buttons = QDialogButtonBox::Ok);
    QDialogButtonBox::StandardButton
    question(QWidget* parent, const QString& title, const QString& text, QDialogButtonBox::StandardButtons buttons,
             QDialogButtonBox::StandardButton defaultButton = QDialogButtonBox::NoButton);
    QDialogButtonBox::StandardButton warning(QWidget* parent, const QString& title, const QString& text,
                                             QDialogButtonBox::StandardButtons buttons = QDialogButtonBox::Ok);
};
