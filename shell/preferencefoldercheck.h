#pragma once

#include <QString>
#include <QStringList>

// Whether a folder typed or picked in the preferences dialog may be stored: a
// full path to a folder that exists or can be made, that the user can write
// into, and that lies outside every device (a device's database and media
// must never be mixed with the computer's files).
class PreferenceFolderCheck
{
public:
    enum Verdict {
        Accepted,
        Empty,
        NotAbsolute,
        NotAFolder,
        NotWritable,
        InsideDevice
    };

    // The connected devices' folders are taken from the controller.
    static Verdict check(const QString& folder);
    // A folder counts as a device's when it is one of deviceFolders, lies
    // under one, or lies in a tree holding an iPod file system.
    static Verdict check(const QString& folder, const QStringList& deviceFolders);
    // The text that tells the user why the folder is refused; empty when accepted.
    static QString reason(Verdict verdict, const QString& folder);

    static QStringList connectedDeviceFolders();

private:
    PreferenceFolderCheck() = delete;
};
