#pragma once

#include <functional>

#include <QPointer>

#include "core/abstractdevice.h"
#include "tracks/model/phototrackmodel.h"

class IIPod;
class IPodPlaylist;
class MediaTrackModel;

// The node of one connected device: wraps the library's device object,
// builds the device's lists and carries out list edits on the device.
class AppleDevice : public AbstractDevice
{
    Q_OBJECT

public:
    AppleDevice(IIPod* iPod, MediaTrackModel* mediaTrackModel, PhotoTrackModel* photoTrackModel,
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

private:
    static IPodPlaylist* libraryObject(AbstractPlaylist* playlist);
    void reloadFromDevice();
    void reloadPlaylists();
    // The photo loader reads the pictures of the lists about to be deleted.
    void stopPhotoLoadOfOwnLists();
    // Base name, then "base 1", "base 2" ... until the device has no such list.
    QString freePlaylistName(int libraryType, const QString& base) const;
    // Wraps a library playlist the device just made, by its library type.
    AbstractPlaylist* adoptNewPlaylist(IPodPlaylist* object, int libraryType);
    using CreateRequest = std::function<int(const wchar_t* name, int libraryType, IPodPlaylist** object)>;
    AbstractPlaylist* createNamedList(int kind, const CreateRequest& create);

    IIPod* m_iPod;
    MediaTrackModel* m_mediaTrackModel;
    // The controller deletes its models before its devices.
    QPointer<PhotoTrackModel> m_photoTrackModel;
    QList<AbstractPlaylist*> m_playlistList;
    int m_importPermission;
    int m_repairPermission;
    int m_loadCount;
};
