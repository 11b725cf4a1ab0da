#pragma once

#include "core/library/abstractplaylist.h"

class AppleDevice;
class IPodPlaylist;

// A media list of a connected device (a category, a user or smart playlist,
// a phone-data list) over one library playlist.
class MediaPlaylist : public AbstractPlaylist
{
    Q_OBJECT

public:
    // variant 0 an ordinary list, 1 the ePub books, 2 the PDF books of a book list.
    MediaPlaylist(AppleDevice* device, AbstractTrackModel* trackModel, IPodPlaylist* playlist, int variant);
    ~MediaPlaylist() override;

    int type() const override;
    bool setName(const QString& name) override;
    QString displayName() const override;
    bool isEditable() const override;
    bool isDeletable() const override;
    bool isSmartPlaylist() const override;
    qint64 id() const override;
    bool addTracksToPlaylists(const QList<AbstractTrack*>& tracks, const QList<AbstractPlaylist*>& targets) override;
    void fillTaskInfo(tasklist_st* node) override;
    phone_data_provider* phoneDataProvider() const override;
    bool moveTracksToPlaylists(const QList<AbstractTrack*>& tracks, const QList<AbstractPlaylist*>& targets) override;

    IPodPlaylist* ipodPlaylist() const;
    AppleDevice* appleDevice() const;
    int variant() const;
    int bookCount() const;

    // The node kind of a library playlist type.
    static int kindOfLibraryType(int libraryType, bool smart);

protected:
    void loadTracks() override;

private:
    IPodPlaylist* m_ipodPlaylist;
    AppleDevice* m_appleDevice;
    int m_variant;
};
