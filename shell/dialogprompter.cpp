/*
 * Puts the program's questions to the user as modal dialogs and turns each outcome into a plain
 * value such as an enum, a bool, row numbers or paths. The custom dialogs live in a local
 * container whose exec() blocks, so the caller has its answer when the method returns. Two pieces
 * of state outlast a call. The conversion reasons found by scanImportFiles are shown by the next
 * confirmConversions, so the scan has to come first. The wait dialog opened by runWait is
 * remembered so that endWait can close it while runWait is still blocked.
 */
#include "shell/dialogprompter.h"

#include <QFileDialog>
#include <QThread>

#include "zucontainers.h"
#include "zumessagebox.h"

#include "shell/pmessagedlg.h"
#include "tasks/addvideofilelistdlg.h"
#include "tasks/importfilesfilter.h"
#include "tasks/iphonetransferresultdlg.h"
#include "tasks/replacedlg.h"
#include "tasks/selectdevicedialog.h"
#include "tasks/singleselectlistdlg.h"
#include "tracks/id3saveprocessdialog.h"

namespace {

// The folder picker lists directories only and returns a symbolic link's own path instead of its
// target.
const QFileDialog::Options folderOptions = QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks;

}  // namespace

QDialogButtonBox::StandardButton DialogPrompter::ask(MessageKind kind, QWidget* parent, const QString& title,
                                                     const QString& text, QDialogButtonBox::StandardButtons buttons,
                                                     QDialogButtonBox::StandardButton defaultButton)
{
    switch (kind) {
    case MessageKind::Question:
        return ZuMessageBox::question(parent, title, text, buttons, defaultButton);
    case MessageKind::Warning:
        return ZuMessageBox::warning(parent, title, text, buttons, defaultButton);
    case MessageKind::Critical:
        return ZuMessageBox::critical(parent, title, text, buttons, defaultButton);
    // Leaves the switch for the return below it, so a value outside the four kinds also gets an
    // information box and every path returns an answer.
    case MessageKind::Information:
        break;
    }
    return ZuMessageBox::information(parent, title, text, buttons, defaultButton);
}

UserPrompter::InUseAnswer DialogPrompter::askInUse(QWidget* parent, const QString& title, const QString& text)
{
    ZuDialogContainer<PMessageDlg> frame(parent, true);
    frame.contentWidget()->setWindowTitle(title);
    frame.contentWidget()->setText(text);
    frame.setModal(true);
    switch (frame.exec()) {
    case PMessageDlg::Cancel:
        return InUseAnswer::Cancel;
    case PMessageDlg::Skip:
        return InUseAnswer::Skip;
    case PMessageDlg::SkipAll:
        return InUseAnswer::SkipAll;
    // Any result code other than the three buttons counts as no answer, so callers can tell it
    // from an explicit Cancel.
    default:
        return InUseAnswer::NoAnswer;
    }
}

UserPrompter::ConflictAnswer DialogPrompter::askNameConflict(QWidget* parent, const QString& title,
                                                             const QString& message)
{
    ZuDialogContainer<RePlaceDlg> frame(parent, true);
    frame.setWindowTitle(title);
    frame.contentWidget()->setWindowTitle(title);
    frame.contentWidget()->setMessage(message);
    frame.setModal(true);
    frame.show();
    const int answer = frame.exec();
    // The dialog's result code is cast straight to the enum, so the codes of RePlaceDlg and the
    // values from Replace to Closed must stay in step. A code one below Replace or one above
    // Closed becomes NoAnswer instead of an invalid enum value.
    if (answer < int(ConflictAnswer::Replace) || answer > int(ConflictAnswer::Closed))
        return ConflictAnswer::NoAnswer;
    return ConflictAnswer(answer);
}

// Returns true only when the dialog is accepted. The dialog receives the caller's list by pointer,
// while titles is optional: null shows the files without separate names.
bool DialogPrompter::confirmConversions(QWidget* parent, const QString& title, QStringList* files,
                                        const QMap<QString, QString>* titles)
{
    ZuDialogContainer<AddVideoFileListDlg> frame(parent, true);
    AddVideoFileListDlg* dialog = frame.contentWidget();
    dialog->setWindowTitle(title);
    // These reasons come from the latest scanImportFiles call; a scan of other files in between
    // would replace them.
    dialog->setReasons(m_convertReasons);
    if (titles)
        dialog->setFileListWithNames(files, *titles);
    else
        dialog->setFileList(files);
    frame.setModal(true);
    frame.show();
    return frame.exec() == QDialog::Accepted;
}

UserPrompter::ImportScan DialogPrompter::scanImportFiles(QWidget* parent, const QStringList& files,
                                                         AbstractDevice* target)
{
    ImportFilesFilter filter;
    filter.startScan(parent, files, target);
    // Kept in the member because the filter ends with this call, while confirmConversions needs
    // the reasons later.
    m_convertReasons = filter.convertReasons();
    // The lists are matched to the result's fields by position: to convert, to transfer,
    // unreadable, unsupported. Reordering either side would mix up the groups.
    return {filter.needConvertFiles(), filter.transferFiles(), filter.unreadableFiles(), filter.unsupportedFiles()};
}

UserPrompter::ProfileScan DialogPrompter::scanVideoProfiles(QWidget* parent, const QList<QModelIndex>& items,
                                                            AbstractDevice* target)
{
    ImportFilesFilter filter;
    filter.startProfileScan(parent, items, target);
    return {filter.supportedProfileIndexes(), filter.unsupportedProfileFiles()};
}

bool DialogPrompter::confirmLeftOut(QWidget* parent, const QString& title, const QString& tip, const QString& secondTip,
                                    const QStringList& names)
{
    ZuDialogContainer<AddVideoFileListDlg> frame(parent, true);
    AddVideoFileListDlg* dialog = frame.contentWidget();
    dialog->setWindowTitle(title);
    dialog->setTipText(tip);
    dialog->setSecondTipText(secondTip);
    dialog->showFileList(names);
    frame.setModal(true);
    frame.show();
    return frame.exec() == QDialog::Accepted;
}

void DialogPrompter::showFolderResult(QWidget* parent, const QString& title, const QString& text, const QString& folder)
{
    ZuDialogContainer<IPhoneTransferResultDlg> frame(parent, true);
    frame.contentWidget()->setResult(title, text, false);
    // Without a folder there is nothing to open: the button stays disabled.
    if (!folder.isEmpty())
        frame.contentWidget()->setFolder(folder);
    frame.setModal(true);
    frame.show();
    frame.exec();
}

QList<int> DialogPrompter::chooseDevices(QWidget* parent, const QString& title, const QStringList& names)
{
    // Declared before the frame so that it outlives the dialog, which holds its address. The
    // caller gets whatever rows it contains once the dialog closes.
    QList<int> rows;
    ZuDialogContainer<SelectDeviceDialog> frame(parent, true);
    frame.contentWidget()->setWindowTitle(title);
    frame.setModal(true);
    frame.contentWidget()->setDeviceList(names, &rows);
    frame.show();
    frame.exec();
    return rows;
}

namespace {

// Keys each name by its position, so that a chosen key is also an index into the caller's list.
// The names "A", "B", "A" become 0, 1 and 2, which keeps equal names apart; an empty list gives an
// empty map.
QMap<int, QString> rowsOf(const QStringList& names)
{
    QMap<int, QString> rows;
    for (int row = 0; row < names.size(); ++row)
        rows.insert(row, names.at(row));
    return rows;
}

}  // namespace

int DialogPrompter::chooseListItem(QWidget* parent, const QString& title, const QString& prompt,
                                   const QStringList& names)
{
    QList<int> rows;
    ZuDialogContainer<SingleSelectListDlg> frame(parent, true);
    frame.contentWidget()->setWindowTitle(title);
    frame.contentWidget()->setPromptText(prompt);
    frame.setModal(true);
    frame.contentWidget()->setItemList(rowsOf(names), &rows);
    frame.show();
    // Cancelling and accepting without a choice both give -1, which can't be a row because rows
    // start at 0.
    if (frame.exec() != QDialog::Accepted || rows.isEmpty())
        return -1;
    return rows.first();
}

QList<int> DialogPrompter::chooseListItems(QWidget* parent, const QString& title, const QString& tip,
                                           const QStringList& names)
{
    QList<int> rows;
    ZuDialogContainer<AddVideoFileListDlg> frame(parent, true);
    frame.contentWidget()->setWindowTitle(title);
    frame.contentWidget()->setTipText(tip);
    frame.setModal(true);
    frame.contentWidget()->setListItems(rowsOf(names), &rows);
    frame.show();
    // A cancelled dialog drops any rows already written to the list. An empty result can therefore
    // mean cancelled or nothing chosen.
    if (frame.exec() != QDialog::Accepted)
        return {};
    return rows;
}

// Returns an empty string when the user cancels.
QString DialogPrompter::chooseFolder(QWidget* parent, const QString& title, const QString& start)
{
    return QFileDialog::getExistingDirectory(parent, title, start, folderOptions);
}

QString DialogPrompter::chooseFile(QWidget* parent, const QString& title, const QString& start, const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, title, start, filter);
}

// Cancelling gives an empty list. If selectedFilter isn't null, it names the filter to preselect
// and receives the one the user ends up with.
QStringList DialogPrompter::chooseFiles(QWidget* parent, const QString& title, const QString& start,
                                        const QString& filter, QString* selectedFilter)
{
    return QFileDialog::getOpenFileNames(parent, title, start, filter, selectedFilter);
}

void DialogPrompter::runWait(QWidget* parent, const QString& title)
{
    ZuDialogContainer<ID3SaveProcessDialog> frame(parent, true);
    frame.contentWidget()->setWindowTitle(title);
    // Set before exec() blocks, because endWait can only be reached from code that runs inside
    // that event loop.
    m_wait = frame.contentWidget();
    frame.setModal(true);
    frame.show();
    frame.exec();
    // Also covers a dialog closed without endWait, so that isWaitShown turns false and no pointer
    // to the local dialog is left behind.
    m_wait = nullptr;
}

// Ends the wait started by runWait, and does nothing when none is shown, so a repeated call is
// harmless.
void DialogPrompter::endWait()
{
    if (!m_wait)
        return;
    ID3SaveProcessDialog* dialog = m_wait;
    // Cleared before accept(), so code triggered by the closing already sees the wait as over.
    m_wait = nullptr;
    dialog->accept();
}

bool DialogPrompter::isWaitShown() const
{
    return !m_wait.isNull();
}

// Starts the worker and blocks until the dialog closes, which the worker's end brings about.
// m_wait isn't set here, so endWait and isWaitShown don't apply to this dialog.
void DialogPrompter::runWorkerWait(QWidget* parent, QThread* worker)
{
    ZuDialogContainer<ID3SaveProcessDialog> frame(parent, true);
    // Connected before the start so that even a very short worker can't finish unnoticed. The
    // signal comes from the worker's thread and is queued to the dialog's, so an early finish is
    // handled once exec() runs.
    QObject::connect(worker, &QThread::finished, frame.contentWidget(), &QDialog::accept);
    worker->start(QThread::InheritPriority);
    frame.setModal(true);
    frame.show();
    frame.exec();
}
