/*
 * Asks for a folder and accepts it only after a write check, and opens folders in the desktop's
 * file manager.
 */
#include "videopages/outputfolderpicker.h"

#include <QDesktopServices>
#include <QDir>
#include <QUrl>

#include "zufileutils.h"
#include "zumessagebox.h"

#include "core/services/userprompter.h"

QString OutputFolderPicker::chooseWritable(QWidget* parent, const QString& current)
{
    const QString folder = UserPrompter::instance()->chooseFolder(parent, tr("Select Folder"), current);
    // Picking the current folder again counts as no choice, so it skips the write check.
    if (folder.isEmpty() || folder == current)
        return QString();
    if (!ZuFileUtils::isFolderPathWritable(folder)) {
        ZuMessageBox::information(parent, tr("Information"),
                                  tr("\"%1\" is not writable. Please select another one.").arg(folder),
                                  QDialogButtonBox::Ok);
        return QString();
    }
    return folder;
}

void OutputFolderPicker::open(const QString& folder)
{
    // mkpath also makes missing parent folders, so a nested path needs no preparation.
    if (!QDir(folder).exists())
        QDir().mkpath(folder);
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}
