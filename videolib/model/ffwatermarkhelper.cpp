/*
 * Looks after one temporary PNG: an empty path means none exists yet, a set path keeps a second
 * one from being made, and the destructor deletes the file it names.
 */
#include "ffwatermarkhelper.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

#include "zusettings.h"

FfWatermarkHelper::FfWatermarkHelper()
    : font(QStringLiteral("Arial"), 48, QFont::Bold)
    , colour(255, 255, 255, 255)
{
}

FfWatermarkHelper::~FfWatermarkHelper()
{
    removeTempPicture();
}

void FfWatermarkHelper::ensureTempPicture()
{
    if (!tempPicturePath.isEmpty())
        return;
    const QString folder = ZuSettings::instance()->outputTempDir();
    QDir().mkpath(folder);
    QTemporaryFile file(folder + QStringLiteral("/XXXXXX.png"));
    // Otherwise QTemporaryFile would delete the file on leaving this function, and the stored path
    // would name nothing.
    file.setAutoRemove(false);
    if (file.open())
        tempPicturePath = file.fileName();
}

void FfWatermarkHelper::removeTempPicture()
{
    if (!tempPicturePath.isEmpty())
        QFile::remove(tempPicturePath);
}

void FfWatermarkHelper::copyTempPicture(const FfWatermarkHelper& other)
{
    if (other.tempPicturePath.isEmpty() || &other == this)
        return;
    ensureTempPicture();
    // QFile::copy does not overwrite, and ensureTempPicture leaves a file at this path.
    QFile::remove(tempPicturePath);
    QFile::copy(other.tempPicturePath, tempPicturePath);
}
