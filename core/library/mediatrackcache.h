#pragma once

#include "core/library/mediatrack.h"

class CachePlaylist;
class QImage;

// A converted file waiting in the My Cache folder, read from the file itself.
class MediaTrackCache : public MediaTrack
{
    Q_OBJECT

public:
    MediaTrackCache(CachePlaylist* playlist, qint64 id, const QString& filePath, QObject* parent = nullptr);
    ~MediaTrackCache() override;

    int trackKind() const override;
    TrackSelectMsgData* previewData() override;
    // "/" + the cleaned title + "." + the file's suffix.
    QString exportName() const override;
    QString sourcePath() const override;
    // A type 9 node sending the file to iTunes; null (no node) for the PC:
    // the file already is on the PC.
    tasklist_st* buildExportTask(tasklist_st** place, const QString& target, bool toiTunes) override;
    // Cached files are never on a device: no node.
    tasklist_st* buildDeleteTask(tasklist_st** head) override;
    void reloadInfo() override;
    bool isTagEditable() const override;

    const QString& filePath() const;
    bool isInfoLoaded() const;
    // Probes the file's streams and reads its tags.
    void loadInfo();
    // loadInfo on the cache loading thread, then marks the info as loaded.
    void loadInfoInBackground();
    void loadArtwork();

private:
    bool m_infoLoaded;
    QString m_filePath;
    bool m_artworkLoaded;
    QImage* m_artwork;
    int m_artworkWidth;
    int m_artworkHeight;
};
