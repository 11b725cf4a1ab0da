#include "videopages/optiondialog.h"

#include "zusettings.h"

namespace {

const QString kLastVideoFilePath = QStringLiteral("Edit/LastVideoFilePath");
const QString kLastVideoFolder = QStringLiteral("Edit/LastVideoFolder");

} // namespace

QString OptionDialog::lastVideoFilePath()
{
    return ZuSettings::instance()->applicationParam(kLastVideoFilePath, QString()).toString();
}

void OptionDialog::setLastVideoFilePath(const QString& path)
{
    ZuSettings::instance()->setApplicationParam(kLastVideoFilePath, path);
}

QString OptionDialog::lastVideoFolder()
{
    return ZuSettings::instance()->applicationParam(kLastVideoFolder, QString()).toString();
}

void OptionDialog::setLastVideoFolder(const QString& folder)
{
    ZuSettings::instance()->setApplicationParam(kLastVideoFolder, folder);
}
