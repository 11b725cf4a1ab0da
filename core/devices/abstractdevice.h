#pragma once

#include <QList>
#include <QMap>

#include "core/devices/abstractdeviceitemdata.h"

class AbstractPlaylist;
class AbstractTrack;

// What every device offers: its lists, list edits, a refresh, free space and
// two format tests, and the check state of every track the user has seen on
// it, so switching between lists keeps the ticked boxes.
class AbstractDevice : public AbstractDeviceItemData
{
    Q_OBJECT

public:
    explicit AbstractDevice(QObject* parent = nullptr);
    ~AbstractDevice() override;

    QString iconName() const override;
    QIcon icon() const override;

    virtual QList<AbstractPlaylist*> playlists() const = 0;
    virtual bool removePlaylist(AbstractPlaylist* playlist, int option);
    virtual bool renamePlaylist(AbstractPlaylist* playlist, const QString& name);
    virtual AbstractPlaylist* createPlaylist(int kind);
    virtual void refresh();
    virtual QList<int> availableTypes();
    virtual bool supportsRingtones() const;
    virtual bool reloadAlbumsAfterEdit() const;
    // Kilobytes; -1 when unknown.
    virtual double freeSpace() const;
    virtual void deletePlaylist(AbstractPlaylist* playlist);
    virtual AbstractPlaylist* createPlaylistWithTracks(int kind, const QList<AbstractTrack*>& tracks);
    virtual int needConvert(const char* utf8Path);
    virtual int isValidProfile(const void* profile);

    // Stores the track's current state; returns it.
    int rememberCheckState(AbstractTrack* track);
    // Checked (2) for a track never stored.
    int rememberedCheckState(AbstractTrack* track) const;

    bool hasPlaylistOfType(int kind) const;
    int playlistCountOfType(int kind) const;
    QList<AbstractPlaylist*> playlistsOfType(int kind) const;
    bool hasPlaylistNamed(const QString& name, int kind) const;

private:
    // trackKind() -> id() -> Qt::CheckState
    QMap<int, QMap<qint64, int>> m_checkStates;
};
