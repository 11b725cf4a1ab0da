/*
 * Answers each request without showing anything, much as a dismissed dialog would: a refusal, an
 * empty choice or row -1. information(), question() and warning() are not virtual; they add their
 * message kind and go through ask(), so overriding ask() changes all three. runWorkerWait() is the
 * exception among the empty answers, because its caller goes on to wait for a thread that must
 * have been started.
 */
#include "core/services/userprompter.h"

#include <QThread>

QDialogButtonBox::StandardButton UserPrompter::ask(MessageKind, QWidget*, const QString&, const QString&,
                                                   QDialogButtonBox::StandardButtons buttons,
                                                   QDialogButtonBox::StandardButton)
{
    // With Ok and Cancel offered the answer is Cancel, with Yes and No it is NoButton. The default
    // button is never taken.
    return buttons.testFlag(QDialogButtonBox::Cancel) ? QDialogButtonBox::Cancel : QDialogButtonBox::NoButton;
}

UserPrompter::InUseAnswer UserPrompter::askInUse(QWidget*, const QString&, const QString&)
{
    return InUseAnswer::Cancel;
}

UserPrompter::ConflictAnswer UserPrompter::askNameConflict(QWidget*, const QString&, const QString&)
{
    // Closed has the value 7; an empty initialiser would give NoAnswer, which is 0.
    return ConflictAnswer::Closed;
}

bool UserPrompter::confirmConversions(QWidget*, const QString&, QStringList*, const QMap<QString, QString>*)
{
    // The list behind `files` stays as it was, so only the result tells the caller of the refusal.
    return false;
}

void UserPrompter::showFolderResult(QWidget*, const QString&, const QString&, const QString&)
{
}

UserPrompter::ImportScan UserPrompter::scanImportFiles(QWidget*, const QStringList&, AbstractDevice*)
{
    // All four lists are empty: the files passed in are not reported as left out either.
    return {};
}

UserPrompter::ProfileScan UserPrompter::scanVideoProfiles(QWidget*, const QList<QModelIndex>&, AbstractDevice*)
{
    return {};
}

bool UserPrompter::confirmLeftOut(QWidget*, const QString&, const QString&, const QString&, const QStringList&)
{
    return false;
}

QList<int> UserPrompter::chooseDevices(QWidget*, const QString&, const QStringList&)
{
    return {};
}

int UserPrompter::chooseListItem(QWidget*, const QString&, const QString&, const QStringList&)
{
    // Row 0 is a valid choice, so a cancel needs a negative number.
    return -1;
}

QList<int> UserPrompter::chooseListItems(QWidget*, const QString&, const QString&, const QStringList&)
{
    return {};
}

QString UserPrompter::chooseFolder(QWidget*, const QString&, const QString&)
{
    return {};
}

QString UserPrompter::chooseFile(QWidget*, const QString&, const QString&, const QString&)
{
    return {};
}

QStringList UserPrompter::chooseFiles(QWidget*, const QString&, const QString&, const QString&, QString*)
{
    return {};
}

void UserPrompter::runWait(QWidget*, const QString&)
{
}

void UserPrompter::endWait()
{
}

bool UserPrompter::isWaitShown() const
{
    return false;
}

void UserPrompter::runWorkerWait(QWidget*, QThread* worker)
{
    // A null worker is ignored. start() returns at once, so the thread may still be running when
    // this method ends.
    if (worker)
        worker->start(QThread::InheritPriority);
}

QDialogButtonBox::StandardButton UserPrompter::information(QWidget* parent, const QString& title, const QString& text,
                                                           QDialogButtonBox::StandardButtons buttons)
{
    return ask(MessageKind::Information, parent, title, text, buttons);
}

QDialogButtonBox::StandardButton UserPrompter::question(QWidget* parent, const QString& title, const QString& text,
                                                        QDialogButtonBox::StandardButtons buttons,
                                                        QDialogButtonBox::StandardButton defaultButton)
{
    return ask(MessageKind::Question, parent, title, text, buttons, defaultButton);
}

QDialogButtonBox::StandardButton UserPrompter::warning(QWidget* parent, const QString& title, const QString& text,
                                                       QDialogButtonBox::StandardButtons buttons)
{
    return ask(MessageKind::Warning, parent, title, text, buttons);
}
