#pragma once

// Virtual devices: folders holding a real iPod file system and an empty
// database written by libgpod, for the demo, tests and benchmarks.

#include <QString>
#include <QtGlobal>

namespace vdevice {

enum class Model {
    IPodVideo,
    IPodNano2G,
    IPodClassic,
    IPodTouch,
    IPhone,
    IPodShuffle1G,
    IPodShuffle2G,
    IPodUnknown
};

struct Options
{
    Model model = Model::IPodClassic;
    QString name = QStringLiteral("Harborline Demo");
    // Without it a classic or touch keeps a readable database that libgpod cannot sign
    // again, the state in which a write must be refused.
    bool firewireGuid = true;
    QString serial;  // empty: one is derived from the folder
    // Bytes the device reports as its capacity; 0: its model's. Kept in
    // iPod_Control/Device/harborline-capacity, where the device layer reads it.
    qint64 capacityBytes = 0;
};

// "8G", "512M", "1.5T", "64000000000": a capacity in bytes, the suffixes K, M, G and T counted in
// powers of 1024 (a trailing "B" or "iB" allowed); 0 for anything else or a size under 1 MiB.
qint64 parseCapacity(const QString& text);

// Makes folder (created if missing; it must hold no device yet) into a device of the model:
// iPod_Control/{iTunes,Music/Fnn,Device/SysInfo,Artwork}, Photos/, an empty iTunesDB named
// options.name, and for the touch and the iPhone DCIM/100APPLE, Recordings/ and the HashInfo libgpod
// signs its databases with. Returns false with *error set on failure.
bool createSkeleton(const QString& folder, const Options& options, QString* error);

// The SysInfo ModelNumStr written for a model ("xA450" …); empty for IPodUnknown.
QString modelNumber(Model model);

// "video", "nano2g", "classic", "touch", "iphone", "shuffle1g", "shuffle2g", "unknown" (as the tool
// takes them); false if unknown.
bool modelFromName(const QString& name, Model* model);

}  // namespace vdevice
