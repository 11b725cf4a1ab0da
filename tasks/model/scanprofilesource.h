#pragma once

#include <QByteArray>
#include <QModelIndex>
#include <QString>

struct ProfileCheckInfo;

// The output settings of one conversion item that a device is asked about.
struct ProfileOutputSettings
{
    QString fileName;   // output file name; its suffix is what the device is asked about
    int audioOnly = 0;  // 1 for an audio output profile
    QByteArray videoCodec;
    int width = 0;
    int height = 0;
    int videoParam = 0;  // the value stored after the height
    QByteArray audioCodec;
    int audioParam1 = 0;  // the value stored after the audio codec
    int channels = 0;
    int audioParam2 = 0;  // the value stored after the channel count
};

// Fills the record the device's profile check reads: suffix cut to 11 bytes,
// codec names to 32, the audio values in the record's own order.
void fillProfileCheckInfo(const ProfileOutputSettings& settings, ProfileCheckInfo* info);

// Where the profile check of the import scan reads its items: the converter's
// current list. Called on the GUI thread only, which owns the list.
class ScanProfileSource
{
public:
    virtual ~ScanProfileSource();

    virtual bool isItemValid(const QModelIndex& index) const = 0;
    virtual QString itemName(const QModelIndex& index) const = 0;
    // The item's first output when it is checked; false when it has none.
    virtual bool firstCheckedOutput(const QModelIndex& index, ProfileOutputSettings* settings) const = 0;
};
