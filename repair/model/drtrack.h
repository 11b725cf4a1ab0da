#pragma once

#include <QImage>
#include <QMutex>
#include <QObject>
#include <QString>

#include "restoreitem.h"

class IIPod;
class TrackSelectMsgData;

// One file the device scan found, wrapping its record. The record is borrowed
// from the found-file list until the track takes it over.
//
// loadArtwork runs on the thumbnail worker: the record and the artwork are
// touched under the track's lock, and the artwork is published whole together
// with the loaded flag, so the GUI thread reads it once isArtworkLoaded() is true.
class DRTrack : public QObject
{
    Q_OBJECT

public:
    DRTrack(IIPod* device, RestoreItem* item, QObject* parent = nullptr);
    ~DRTrack() override;

    void readItem();
    void updateTexts();

    QString title() const { return m_title; }
    QString artist() const { return m_artist; }
    QString album() const { return m_album; }
    QString genre() const { return m_genre; }
    int mediaType() const { return m_mediaType; }
    qint64 size() const { return m_size; }
    QString sizeText() const { return m_sizeText; }
    qint64 duration() const { return m_duration; }
    QString durationText() const { return m_durationText; }
    int checkState() const { return m_checkState; }
    void setCheckState(int state) { m_checkState = state; }
    bool isArtworkLoaded() const;
    const QImage& artwork() const { return m_artwork; }
    RestoreItem* item() const { return m_item; }
    bool inITunesDatabase() const;
    bool inDeviceDatabase() const;
    bool isBook() const { return m_mediaType == 8 || m_mediaType == 9 || m_mediaType == 10; }

    void setTitle(const QString& text);
    void setArtist(const QString& text);
    void setAlbum(const QString& text);
    void setGenre(const QString& text);

    QString typeIconPath() const;
    // A new request the caller owns; its picture points at this track's artwork.
    TrackSelectMsgData* previewData() const;
    void loadArtwork();
    void takeItemOwnership() { m_ownsItem = true; }

    // The picture of what getRestoreItemArtwork handed over; null for an unknown
    // format or a buffer shorter than its pixels.
    static QImage decodeArtwork(const unsigned char* data, int width, int height, int length, int format);

private:
    void setText(QString* stored, const QString& text, int (*setter)(RestoreItem*, const char*));

    int m_checkState = 2;
    int m_mediaType = 0;
    QString m_title;
    QString m_artist;
    QString m_album;
    QString m_genre;
    qint64 m_size = 0;
    QString m_sizeText;
    qint64 m_duration = 0;
    QString m_durationText;
    bool m_artworkLoaded = false;
    QImage m_artwork;
    IIPod* m_device = nullptr;
    bool m_ownsItem = false;
    RestoreItem* m_item = nullptr;
    mutable QMutex m_lock;
};
