#pragma once

#include <QString>
#include <QVector>

#include "ipodplaylist.h"
#include "objectchain.h"

// libgpod's lists, named only: they are the device module's to read.
typedef struct _Itdb_Playlist Itdb_Playlist;
typedef struct _Itdb_PhotoAlbum Itdb_PhotoAlbum;

class DeviceContext;

// One list of a device. The device fills its members whenever its databases
// change; the list hands them out as chains.
class DevicePlaylist : public IPodPlaylist
{
public:
    enum Members {
        MediaMembers,
        PhotoMembers,
        CameraMembers
    };

    DevicePlaylist(DeviceContext* context, int type, qint64 id, Members members);

    void setName(const QString& name) { m_name = name; }
    void setSmart(bool smart) { m_smart = smart; }
    void setDeletable(bool deletable) { m_deletable = deletable; }
    void setEditable(bool editable) { m_editable = editable; }
    void setMembers(const QVector<void*>& members) { m_members = members; }
    // A phone-data list counts the items of its provider.
    void setPhoneData(phone_data_provider* provider) { m_phoneData = provider; }
    const QVector<void*>& members() const { return m_members; }

    // The database object behind a user or smart playlist, or an album.
    Itdb_Playlist* gpodPlaylist = nullptr;
    Itdb_PhotoAlbum* gpodAlbum = nullptr;

    bool name(wchar_t* buffer, int capacity) override;
    int type() override { return m_type; }
    qint64 id() override { return m_id; }
    int isSmart() override { return m_smart ? 1 : 0; }
    bool isDeletable() override { return m_deletable; }
    bool isEditable() override { return m_editable; }
    int itemCount() override;
    objlist_st* mediaItems() override;
    objlist_st* photos() override;
    objlist_st* cameraItems() override;
    phone_data_provider* phoneDataProvider() override { return m_phoneData; }

private:
    objlist_st* chainOf(Members kind);

    DeviceContext* m_context;
    int m_type;
    qint64 m_id;
    Members m_kind;
    QString m_name;
    bool m_smart = false;
    bool m_deletable = false;
    bool m_editable = false;
    QVector<void*> m_members;
    ObjectChain m_chain;
    phone_data_provider* m_phoneData = nullptr;
};
