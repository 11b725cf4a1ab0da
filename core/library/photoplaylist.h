#pragma once

#include "core/library/abstractplaylist.h"

class AppleDevice;
class IPodPlaylist;
class AbstractTrackModel;

// A photo album or the camera roll of a connected device.
class PhotoPlaylist : public AbstractPlaylist
{
    Q_OBJECT

public:
    PhotoPlaylist(AppleDevice* device, AbstractTrackModel* photoModel, IPodPlaylist* playlist);
    ~PhotoPlaylist() override;

    // KindPhotoAlbum, KindCameraRoll2 (photo library) or KindCameraRoll; KindNone otherwise.
    int type() const override;
    bool setName(const QString& name) override;
    QString displayName() const override;
    bool isEditable() const override;
    bool isDeletable() const override;
    bool isSmartPlaylist() const override;
    qint64 id() const override;
    void fillTaskInfo(tasklist_st* node) override;
    // Only user albums take pictures; the library answers for the whole request.
    bool addTracksToPlaylists(const QList<AbstractTrack*>& tracks, const QList<AbstractPlaylist*>& targets) override;
    bool moveTracksToPlaylists(const QList<AbstractTrack*>& tracks, const QList<AbstractPlaylist*>& targets) override;

    IPodPlaylist* ipodPlaylist() const;
    AppleDevice* appleDevice() const;
    AbstractTrackModel* photoModel() const;

    // A new chain of the album pictures of the tracks; null for none.
    static objlist_st* photoNodes(const QList<AbstractTrack*>& tracks);
    static int kindOfLibraryType(int libraryType);

protected:
    void loadTracks() override;

private:
    IPodPlaylist* m_ipodPlaylist;
    AppleDevice* m_appleDevice;
    AbstractTrackModel* m_photoModel;
};
