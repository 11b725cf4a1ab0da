#pragma once

#include "core/library/mediatrack.h"
#include "ipodmediaitem.h"

class QImage;

// A track of a connected device, read from the library's media item.
class MediaTrackMeta : public MediaTrack
{
    Q_OBJECT

public:
    MediaTrackMeta(AbstractPlaylist* playlist, IPodMediaItem* item, QObject* parent = nullptr);
    // With the item's list texts already read, as a list read hands them over.
    MediaTrackMeta(AbstractPlaylist* playlist, IPodMediaItem* item, IPodMediaItem::ListTexts texts,
                   QObject* parent = nullptr);
    ~MediaTrackMeta() override;

    int trackKind() const override;
    TrackSelectMsgData* previewData() override;
    // Category folder, the sub folders of the export rule, then the file name.
    QString exportName() const override;
    QString sourcePath() const override;
    // A type 1 node copying the item to the target.
    tasklist_st* buildExportTask(tasklist_st** place, const QString& target, bool toiTunes) override;
    // Writes the title on the device behind a modal "Saving..." dialog; false
    // (title unchanged) when the device refused it.
    bool setTitle(const QString& title) override;
    void reloadInfo() override;
    bool isTagEditable() const override;

    IPodMediaItem* mediaItem() const;
    void readInfo();
    void takeInfo(IPodMediaItem::ListTexts texts);
    void loadArtwork();
    // path followed by the genre, artist and album folders the export rule asks for.
    QString subFolders(const QString& path) const;
    // The library's media kind of a copy task.
    int exportTaskKind() const;

private:
    IPodMediaItem* m_mediaItem;
    bool m_artworkLoaded;
    QImage* m_artwork;
    int m_artworkWidth;
    int m_artworkHeight;
};
