#pragma once

#include <QString>

#include <functional>

#include "phonedata/phonedatasources.h"

// A backup made through the phone's backup service (idevicebackup2 of
// libimobiledevice): files stored by the hash of their domain and path, named
// by Manifest.db. A real iPhone's SMS, contacts and calls are read from one.
class MobileBackup
{
public:
    // The sources of a backup folder holding Manifest.db; false with a message for an
    // encrypted, foreign or incomplete backup.
    static bool sourcesOf(const QString& folder, PhoneDataSources* sources, QString* message);

    // Makes or refreshes the backup of the phone with the udid below cacheRoot, telling the
    // percentage done; the backup's folder, or empty with a message.
    static QString backUp(const QString& udid, const QString& cacheRoot, const std::function<void(int)>& progress,
                          QString* message);
};
