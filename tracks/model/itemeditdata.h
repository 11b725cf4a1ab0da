#pragma once

#include <QMetaType>
#include <QString>

class IPodCameraItem;
class IPodPhotoItem;
class QImage;

// What a photo row shows and what the viewer reads the full picture from.
struct ItemEditData
{
    int sourceKind = 0;                    // 0 album photo, 1 camera-roll item
    IPodPhotoItem* photoItem = nullptr;    // borrowed
    IPodCameraItem* cameraItem = nullptr;  // borrowed
    QString name;
    QImage* thumbnail = nullptr;  // owned
};

// Null when memory runs out.
ItemEditData* newItemEditData();
// Accepts null; deletes the thumbnail and the record, never the borrowed objects.
void freeItemEditData(ItemEditData* record);

Q_DECLARE_METATYPE(ItemEditData*)
