#pragma once

#include <QImage>
#include <QMetaType>
#include <QString>
#include <QtGlobal>

class FfVideoModelItem;

// A play or preview request: what the embedded player is to open. Made with
// new by the track or list that asks; the player owns it once delivered.
class TrackSelectMsgData
{
public:
    TrackSelectMsgData();
    ~TrackSelectMsgData();

    bool fromVideoList;  // the request names videoItem instead of source
    qint32 mediaType;    // device media-type code; nothing plays for 8, 9, 12
    QString source;      // "ufile:<path>" for PC files, else the device-side path
    qint64 deviceId;     // the IIPod holding the source, sign-extended; 0 off-device
    QImage* picture;     // still picture, may be null; see keepPicture
    qint32 pictureWidth;
    qint32 pictureHeight;
    bool fromMemory;              // the source is attachment data held in memory
    FfVideoModelItem* videoItem;  // borrowed, may be null
    qint32 hasNext;               // not 0: a next row exists
    qint32 hasPrevious;           // not 0: a previous row exists

    // Points picture at a copy the request holds (null for a null or missing image): the
    // request is read after the list that made it may have been reloaded and its tracks freed.
    void keepPicture(const QImage* image);

private:
    QImage m_picture;

    Q_DISABLE_COPY(TrackSelectMsgData)
};

Q_DECLARE_METATYPE(TrackSelectMsgData*)
