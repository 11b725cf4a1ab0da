/*
 * Turns numeric device codes into fixed facts by a linear search over two constant tables. One
 * table is keyed by colour and model code together and yields a picture file name; the other is
 * keyed by model code alone and yields a conversion profile id. A lookup has no error path: codes
 * without a row get the fallback picture or the id 0. Nothing here changes at run time, so the
 * functions share no mutable state and need no call order.
 */
#include "core/devices/devicetables.h"

namespace {

// Serves both as the fallback and as the picture of the first five table rows, so those code pairs
// look the same as a pair without a row.
const char kUnknownDevice[] = "undevice.png";

}  // namespace

// Grouped by model code; within a model, by colour. The first matching row
// wins, so the order is part of the table.
const DevicePictureRow devicePictureTable[DevicePictureRowCount] = {
    {4, 1, kUnknownDevice},
    {4, 2, kUnknownDevice},
    {4, 3, kUnknownDevice},
    {4, 4, kUnknownDevice},
    {5, 4, kUnknownDevice},
    {6, 7, "mini silver.png"},
    {7, 7, "mini blue.png"},
    {8, 7, "mini pink.png"},
    {9, 7, "mini green.png"},
    {10, 7, "mini gold.png"},
    {6, 8, "mini silver.png"},
    {7, 8, "mini blue.png"},
    {8, 8, "mini pink.png"},
    {9, 8, "mini green.png"},
    {2, 5, "color.png"},
    {3, 5, "color u2.png"},
    {11, 9, "shuffle white 1.png"},
    {27, 10, "shuffle silver 2.png"},
    {28, 10, "shuffle pink 2.png"},
    {29, 10, "shuffle lighte blue_1 2.png"},
    {30, 10, "shuffle green 2.png"},
    {31, 10, "shuffle orange 2.png"},
    {41, 10, "shuffle gold_1.png"},
    {27, 11, "shuffle silver 3.png"},
    {32, 11, "shuffle silver 3.png"},
    {33, 11, "shuffle silver 3.png"},
    {30, 11, "shuffle silver 3.png"},
    {29, 11, "shuffle blue 3.png"},
    {27, 22, "shuffle silver 4.png"},
    {37, 22, "shuffle black 1.png"},
    {30, 22, "shuffle green 4.png"},
    {29, 22, "shuffle blue 4.png"},
    {28, 22, "shuffle pink 4.png"},
    {42, 22, "shuffle stainless 3.png"},
    {12, 12, "nano white 1.png"},
    {13, 12, "nano black 1.png"},
    {14, 16, "video white.png"},
    {15, 16, "video black.png"},
    {17, 16, "video u2.png"},
    {14, 17, "video white.png"},
    {15, 17, "video black.png"},
    {17, 17, "video u2.png"},
    {18, 13, "nano silver 4.png"},
    {19, 13, "nano blue 2.png"},
    {20, 13, "nano green 2.png"},
    {21, 13, "nano pink 2.png"},
    {22, 13, "nano red 2.png"},
    {13, 13, "nano black 2.png"},
    {34, 18, "classic.png"},
    {35, 18, "classic black 1.png"},
    {35, 28, "classic black 3.png"},
    {18, 14, "nano white 3.png"},
    {13, 14, "nano black 3.png"},
    {19, 14, "nano blue 3.png"},
    {20, 14, "nano green 3.png"},
    {22, 14, "nano red 2.png"},
    {18, 15, "nano silver 4.png"},
    {19, 15, "nano blue 4.png"},
    {21, 15, "nano pink 4.png"},
    {24, 15, "nano purple 4.png"},
    {25, 15, "nano orange 4.png"},
    {20, 15, "nano green 4.png"},
    {23, 15, "nano yellow 4.png"},
    {22, 15, "nano red 4.png"},
    {13, 15, "nano black 4.png"},
    {18, 29, "nano silver 5.png"},
    {13, 29, "nano black 5.png"},
    {24, 29, "nano purple 5.png"},
    {19, 29, "nano blue 5.png"},
    {20, 29, "nano green 5.png"},
    {23, 29, "nano yellow 5.png"},
    {25, 29, "nano orange 5.png"},
    {22, 29, "nano red 5.png"},
    {21, 29, "nano pink 5.png"},
    {18, 33, "nano silver 6.png"},
    {13, 33, "nano black 6.png"},
    {19, 33, "nano blue 6.png"},
    {20, 33, "nano green 6.png"},
    {25, 33, "nano orange 6.png"},
    {21, 33, "nano pink 6.png"},
    {22, 33, "nano red 6.png"},
    {36, 20, "iTouch 1.png"},
    {36, 23, "itouch 2.png"},
    {36, 30, "itouch 3.png"},
    {36, 32, "itouch 4.png"},
    {26, 21, "iphone 1.png"},
    {39, 24, "iphone 3g.png"},
    {38, 24, "iphone 3g white.png"},
    {39, 25, "iphone 3gs.png"},
    {38, 25, "iphone 3gs white.png"},
    {39, 26, "iphone 4.png"},
    {39, 27, "iphone 4s black.png"},
    {40, 31, "ipad.png"},
    {43, 34, "ipad 2 black.png"},
    {44, 34, "ipad 2 white.png"},
    {47, 37, "ipad 3 white.png"},
    {39, 40, "iPhone 5.png"},
    {36, 41, "itouch 5.png"},
    {13, 42, "iPod nano 7.png"},
    {18, 42, "iPod nano 7.png"},
    {24, 42, "iPod nano 7.png"},
    {21, 42, "iPod nano 7.png"},
    {23, 42, "iPod nano 7.png"},
    {20, 42, "iPod nano 7.png"},
    {19, 42, "iPod nano 7.png"},
    {22, 42, "iPod nano 7.png"},
    {45, 35, "iphone 4.png"},
    {46, 36, "itouch 4.png"},
    {48, 38, "iPad mini.png"},
    {49, 39, "ipad 4.png"},
};

// A row is a model code, then a profile id. Models may share a profile, as 32 and 41 do. The size
// constants in the header must follow the row counts: a row too many does not compile, and a row
// too few leaves a zeroed one, which in the picture table would match codes 0 and 0 with a null
// file name.
const DeviceVideoProfileRow deviceVideoProfileTable[DeviceVideoProfileRowCount] = {
    {40, 40}, {27, 36}, {26, 14}, {32, 1}, {41, 1}, {42, 45}, {34, 25}, {37, 39}, {39, 49}, {38, 46},
};

QString defaultDevicePictureFile()
{
    return QString::fromLatin1(kUnknownDevice);
}

QString devicePictureFile(int colorCode, int modelCode)
{
    for (const DevicePictureRow& row : devicePictureTable) {
        // Both codes must match: colour 39 with model 26 gives "iphone 4.png", 39 with 27 gives
        // "iphone 4s black.png", and 26 with 39, the same codes swapped, matches nothing and ends
        // at the default.
        if (row.colorCode == colorCode && row.modelCode == modelCode)
            return QString::fromLatin1(row.file);
    }
    return defaultDevicePictureFile();
}

int videoProfileForModel(int modelCode)
{
    for (const DeviceVideoProfileRow& row : deviceVideoProfileTable) {
        if (row.modelCode == modelCode)
            return row.profileId;
    }
    // 0 doubles as "no profile", so no row may use it as an id. Model 27 gives 36, while model 7
    // has no row and ends here.
    return 0;
}
