#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include "repair/restoreprogress.h"
#include "restoreitem.h"

// Lists every media file that a device's music database, its device database
// or its Music folders know, one record per file. The artwork database stands
// for the device database: a file is in it when the music database that
// names it was read together with a sound artwork database.
class DeviceScan
{
public:
    // stop (may be null) is read between two files; once it is non-zero the scan ends.
    DeviceScan(const QString& root, const RestoreProgress& progress, const int* stop = nullptr);

    // A new list (null when nothing was found); the caller owns it.
    RestoreItemList* run();
    bool stopped() const;

private:
    // Records of the files the databases do not name, in the order of paths (null for no media).
    QVector<RestoreItem*> readFiles(const QStringList& paths, int prefix) const;

    const int* m_stop;
    QString m_root;
    RestoreProgress m_progress;
};
