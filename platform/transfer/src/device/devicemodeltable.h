#pragma once

#include <QString>

#include <gpod/itdb.h>

// What the layer knows of a device model: the codes of the application's
// device picture and kind tables, the generation name of the support list,
// the checksum the device expects of its database, and what it can hold.
struct DeviceModelFacts
{
    enum Checksum {
        ChecksumNone,
        ChecksumHash58,
        ChecksumHash72,
        ChecksumHashAB
    };
    int modelCode = 0;       // 0 unknown
    int colorCode = 0;       // 0 unknown
    QString generationName;  // e.g. "NANO_2"; empty when unknown
    Checksum checksum = ChecksumNone;
    bool video = false;
    bool photos = false;
    bool ringtones = false;
    bool books = false;
    bool contacts = false;  // phones and iOS devices carry phone data
    bool iosDevice = false;
    bool shuffleDatabase = false;  // plays from the iTunesSD, not the iTunesDB (early shuffles)
};

// The one table mapping libgpod's model information (and, for iOS devices
// libgpod does not know, the product type such as "iPhone4,1") onto codes.
class DeviceModelTable
{
public:
    static DeviceModelFacts lookup(const Itdb_IpodInfo* info, const QString& productType);
};
