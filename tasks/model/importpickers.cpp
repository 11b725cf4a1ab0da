/*
 * Lets the user choose files or a folder and returns the paths to import. The dialogs run through
 * UserPrompter, start at the place kept in PickerHistory and update it after a choice. The file
 * pickers narrow the choice by the dialog's filter text, whereas a folder is scanned first and its
 * files are then filtered by importFilesOfFolder(), which needs no dialog and can be called alone.
 */
#include "tasks/model/importpickers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "core/devices/deviceitemkind.h"
#include "core/services/sharedhelpers.h"
#include "core/services/userprompter.h"
#include "core/settings/pickerhistory.h"
#include "tasks/model/mhfileinputfilter.h"

namespace {

QString utilsText(const char* text)
{
    return QCoreApplication::translate("Utils_Text", text);
}

// Start folder of the file pickers: where the last chosen file was.
QString lastFileFolder()
{
    return QFileInfo(PickerHistory::lastFilePath()).dir().path();
}

}  // namespace

QStringList selectFilesForImport(QWidget* parent, int kind, int modelCode)
{
    QString filter;
    QString preselected;
    {
        const MhFileInputFilter inputFilter;
        filter = inputFilter.filterStringForDevice(modelCode, kind == KindCustomPlaylist);
        // This text is built the same way as the entries of the full filter, so it can name one of
        // them as the preselected entry. It stays empty for kinds without an entry of their own.
        preselected = inputFilter.singleFilterString(kind);
    }
    // Files the lists do not name by their suffix (".oga", ".opus") are taken by their content.
    if (!filter.isEmpty())
        filter += QStringLiteral(";;") + utilsText("All Files") + QStringLiteral(" (*)");
    // The dialog gets the device's entries first and the catch-all last. Files chosen through the
    // catch-all are returned unchecked here.
    const QStringList files = UserPrompter::instance()->chooseFiles(parent, utilsText("Select File(s)"),
                                                                    lastFileFolder(), filter, &preselected);
    if (!files.isEmpty())
        PickerHistory::setLastFilePath(files.first());
    return files;
}

QStringList selectFiles(QWidget* parent, const QString& filter, bool single)
{
    QStringList files;
    if (single) {
        const QString file =
            UserPrompter::instance()->chooseFile(parent, utilsText("Select File(s)"), lastFileFolder(), filter);
        if (!file.isEmpty())
            files.append(file);
    } else {
        files = UserPrompter::instance()->chooseFiles(parent, utilsText("Select File(s)"), lastFileFolder(), filter,
                                                      nullptr);
    }
    // Only the first file is remembered; lastFileFolder() needs no more than its folder.
    if (!files.isEmpty())
        PickerHistory::setLastFilePath(files.first());
    return files;
}

QStringList selectFolderFilesForImport(QWidget* parent, int kind, int modelCode)
{
    const QString folder =
        UserPrompter::instance()->chooseFolder(parent, utilsText("Select Folder"), PickerHistory::lastFolder());
    if (folder.isEmpty())
        return {};
    // Folders have a memory of their own, so this does not move the start folder of the file
    // pickers.
    PickerHistory::setLastFolder(folder);
    return importFilesOfFolder(folder, kind, modelCode);
}

QStringList importFilesOfFolder(const QString& folder, int kind, int modelCode)
{
    QStringList files;
    scanFolderFiles(folder, files);
    const MhFileInputFilter inputFilter;
    // Contacts are handled apart because no device category includes their suffixes; filterFiles()
    // would drop a .vcf whose suffix it knows but the device's groups lack.
    if (kind == KindContacts2)
        return inputFilter.filterContactFiles(files);
    return inputFilter.filterFiles(files, modelCode, kind == KindCustomPlaylist);
}
