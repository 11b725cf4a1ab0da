#pragma once

#include <QPointer>

#include "core/devices/abstractdevice.h"

class AbstractTrackModel;
class IIPod;
class IPodPlaylist;
struct objlist_st;

// The node of one connected device: wraps the library's device object,
// builds the device's lists and carries out list edits on the device.
class AppleDevice : public AbstractDevice
{
    Q_OBJECT

public:
    AppleDevice(IIPod* iPod, AbstractTrackModel* mediaTrackModel, AbstractTrackModel* photoTrackModel,
                QObject* parent = nullptr);
    ~AppleDevice() override;

    int type() const override;
    QString iconName() const override;
    QList<AbstractPlaylist*> playlists() const override;
    bool removePlaylist(AbstractPlaylist* playlist, int withTracks) override;
    bool renamePlaylist(AbstractPlaylist* playlist, const QString& name) override;
    AbstractPlaylist* createPlaylist(int kind) override;
    void refresh() override;
    QList<int> availableTypes() override;
    bool supportsRingtones() const override;
    bool reloadAlbumsAfterEdit() const override;
    double freeSpace() const override;
    void deletePlaylist(AbstractPlaylist* playlist) override;
    AbstractPlaylist* createPlaylistWithTracks(int kind, const QList<AbstractTrack*>& tracks) override;
    int needConvert(const char* utf8Path) override;
    int isValidProfile(const void* profile) override;

    IIPod* iPod() const;
    bool hasIPod(IIPod* iPod) const;
    bool renamePlaylistOnDevice(AbstractPlaylist* playlist, const QString& name);
    int incrementLoadCount();
    int importPermission() const;
    int repairPermission() const;
    void setPermissions(int importAllowed, int repairAllowed);
    bool hasPlaylistNamedOnDevice(int libraryType, const QString& name) const;

    // The device layer's object behind a media playlist or a photo album, or null.
    static IPodPlaylist* libraryObject(AbstractPlaylist* playlist);
    // The library type and a free name ("New Playlist", "New Playlist 1", ...)
    // of a new list of the kind; false for kinds the user cannot make.
    bool newListRequest(int kind, QString* name, int* libraryType) const;
    // Wraps a list the device layer just made, by its library type.
    AbstractPlaylist* adoptNewPlaylist(IPodPlaylist* object, int libraryType);
    // The layer's objects of the tracks as a new chain for a list of the
    // library type (pictures for an album); the caller frees it.
    static objlist_st* memberNodes(int libraryType, const QList<AbstractTrack*>& tracks);
    // Makes the list on the device, holding the chain's members when
    // withMembers is set. Any thread: the layer locks the device for the call.
    static int createOnDevice(IIPod* iPod, const QString& name, int libraryType, bool withMembers, objlist_st* members,
                              IPodPlaylist** object);

private:
    void reloadFromDevice();
    void reloadPlaylists();
    // The photo loader reads the pictures of the lists about to be deleted.
    void stopPhotoLoadOfOwnLists();
    // Base name, then "base 1", "base 2" ... until the device has no such list.
    QString freePlaylistName(int libraryType, const QString& base) const;
    AbstractPlaylist* createNamedList(int kind, const QList<AbstractTrack*>* tracks);

    IIPod* m_iPod;
    AbstractTrackModel* m_mediaTrackModel;
    // The controller deletes its models before its devices.
    QPointer<AbstractTrackModel> m_photoTrackModel;
    QList<AbstractPlaylist*> m_playlistList;
    int m_importPermission;
    int m_repairPermission;
    int m_loadCount;
};
