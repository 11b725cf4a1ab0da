/*
 * Keeps a file path and a folder under two separate settings keys; setting one leaves the other
 * alone. Paths are stored without a test that they exist, so a returned one may have gone since.
 */
#include "core/settings/pickerhistory.h"

#include "zusettings.h"

namespace {

const QString kLastFilePath = QStringLiteral("Edit/LastVideoFilePath");
const QString kLastFolder = QStringLiteral("Edit/LastVideoFolder");

}  // namespace

QString PickerHistory::lastFilePath()
{
    return ZuSettings::instance()->applicationParam(kLastFilePath, QString()).toString();
}

void PickerHistory::setLastFilePath(const QString& path)
{
    ZuSettings::instance()->setApplicationParam(kLastFilePath, path);
}

QString PickerHistory::lastFolder()
{
    return ZuSettings::instance()->applicationParam(kLastFolder, QString()).toString();
}

void PickerHistory::setLastFolder(const QString& folder)
{
    ZuSettings::instance()->setApplicationParam(kLastFolder, folder);
}
