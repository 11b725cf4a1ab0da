#include "videopages/optiondialog.h"

#include "core/pickerhistory.h"

QString OptionDialog::lastVideoFilePath()
{
    return PickerHistory::lastFilePath();
}

void OptionDialog::setLastVideoFilePath(const QString& path)
{
    PickerHistory::setLastFilePath(path);
}

QString OptionDialog::lastVideoFolder()
{
    return PickerHistory::lastFolder();
}

void OptionDialog::setLastVideoFolder(const QString& folder)
{
    PickerHistory::setLastFolder(folder);
}
