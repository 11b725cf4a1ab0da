#pragma once

#include <QString>

// Fixed facts about device models: the picture that shows a device, and the
// output profile a conversion for the device starts from.

// A device picture, chosen by the device's colour and model codes.
struct DevicePictureRow
{
    int colorCode;
    int modelCode;
    const char* file;
};

// The default conversion profile of a device model.
struct DeviceVideoProfileRow
{
    int modelCode;
    int profileId;
};

constexpr int DevicePictureRowCount = 110;
constexpr int DeviceVideoProfileRowCount = 10;

extern const DevicePictureRow devicePictureTable[DevicePictureRowCount];
extern const DeviceVideoProfileRow deviceVideoProfileTable[DeviceVideoProfileRowCount];

// The picture of a model that has no row of its own.
QString defaultDevicePictureFile();

// File name of the first row matching both codes, else the default picture.
QString devicePictureFile(int colorCode, int modelCode);

// Profile id listed for the model code; 0 when the model has none.
int videoProfileForModel(int modelCode);
