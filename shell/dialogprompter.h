/*
 * Declares the UserPrompter implementation that works through dialogs, so code holding only a
 * UserPrompter can ask questions, pick files or show a wait without knowing which dialogs appear.
 * Two pieces of state outlive a single call: a pointer to the wait dialog and the reasons kept
 * from a scan. Because of the second, a scan has to come before the conversion list that is to
 * show its reasons, and the same object must serve both calls.
 */
#pragma once

#include <QHash>
#include <QPointer>

#include "core/services/userprompter.h"

// The QPointer member needs no more than this forward declaration; a source file that uses the
// dialog itself must include its full definition.
class ID3SaveProcessDialog;

// Asks the user through the application's dialogs, each in its framework
// frame, modal over the parent given; the test seam answers them as it
// answers any dialog.
class DialogPrompter : public UserPrompter
{
public:
    QDialogButtonBox::StandardButton ask(MessageKind kind, QWidget* parent, const QString& title, const QString& text,
                                         QDialogButtonBox::StandardButtons buttons,
                                         QDialogButtonBox::StandardButton defaultButton) override;
    InUseAnswer askInUse(QWidget* parent, const QString& title, const QString& text) override;
    ConflictAnswer askNameConflict(QWidget* parent, const QString& title, const QString& message) override;
    // The file list comes through a non-const pointer, so the call can change the caller's own
    // list; titles is const and serves as input only.
    bool confirmConversions(QWidget* parent, const QString& title, QStringList* files,
                            const QMap<QString, QString>* titles) override;
    ImportScan scanImportFiles(QWidget* parent, const QStringList& files, AbstractDevice* target) override;
    ProfileScan scanVideoProfiles(QWidget* parent, const QList<QModelIndex>& items, AbstractDevice* target) override;
    bool confirmLeftOut(QWidget* parent, const QString& title, const QString& tip, const QString& secondTip,
                        const QStringList& names) override;
    void showFolderResult(QWidget* parent, const QString& title, const QString& text, const QString& folder) override;
    QList<int> chooseDevices(QWidget* parent, const QString& title, const QStringList& names) override;
    int chooseListItem(QWidget* parent, const QString& title, const QString& prompt, const QStringList& names) override;
    QList<int> chooseListItems(QWidget* parent, const QString& title, const QString& tip,
                               const QStringList& names) override;

    QString chooseFolder(QWidget* parent, const QString& title, const QString& start) override;
    QString chooseFile(QWidget* parent, const QString& title, const QString& start, const QString& filter) override;
    QStringList chooseFiles(QWidget* parent, const QString& title, const QString& start, const QString& filter,
                            QString* selectedFilter) override;

    void runWait(QWidget* parent, const QString& title) override;
    void endWait() override;
    bool isWaitShown() const override;
    void runWorkerWait(QWidget* parent, QThread* worker) override;

private:
    // Does not own the dialog. It turns null by itself once the dialog is destroyed, so test it
    // before use.
    QPointer<ID3SaveProcessDialog> m_wait;
    // What the last scan said of the files it sent to conversion: the
    // conversion list that follows it shows them.
    QHash<QString, QString> m_convertReasons;
};
