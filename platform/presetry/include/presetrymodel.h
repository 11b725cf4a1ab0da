#pragma once

#include <QAbstractItemModel>
#include <QList>
#include <QPersistentModelIndex>
#include <QString>

#include <memory>
#include <vector>

#include "presetryexport.h"

class PresetryGroup;
class PresetryItem;
class PresetryModelItem;

// The output-profile catalogue as a two-level tree: groups, and under each
// group its profiles. An index's internal id is the group id in the upper 16
// bits and the profile id in the lower 16 (0 for a group's own row), so a
// profile keeps its id whichever group shows it.
//
// Besides the groups of the catalogue there are the user's own profiles and
// the recently used ones, each kept in a file in the profile folder.
class PRESETRY_EXPORT PresetryModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    enum Role {
        LargeIconRole = Qt::UserRole + 1,
        ItemKindRole,
        ProfileIdRole,
        GroupIdRole
    };
    static constexpr int UserGroupID = 9000;
    static constexpr int RecentGroupID = 9001;
    static constexpr int FirstUserProfileID = 1000;
    static constexpr int RecentLimit = 10;

    explicit PresetryModel(QObject* parent = nullptr);
    ~PresetryModel() override;

    // The database file when it exists, else the built-in catalogue; set id 0
    // takes the database's first set. Empty user and recent paths mean the
    // files in the application's data folder. False when the set is missing;
    // the model is then empty.
    bool loadProfileFromDB(const QString& databasePath, int profileSetId, const QString& iconsPath,
                           const QString& userGroupFilePath, const QString& recentUsedGroupFilePath);
    int profileSetID() const;

    // Whether profiles mention the graphics encoders that can take them over.
    void setCUDAShow(bool show);
    bool isCUDAShow() const;
    void setATIShow(bool show);
    bool isATIShow() const;

    QList<PresetryGroup*> groups() const;
    PresetryGroup* groupByID(int groupId) const;
    PresetryGroup* groupAll() const;
    PresetryItem* profileByID(int profileId) const;
    PresetryItem* profileByModelIndex(const QModelIndex& index) const;
    PresetryModelItem* modelItemByModelIndexID(quintptr id) const;
    QModelIndex indexByGroupIDAndProfileID(int groupId, int profileId) const;

    QModelIndex defaultIndex() const;
    void setDefaultIndex(const QModelIndex& index);
    QModelIndex defaultVideoIndex() const;
    void setDefaultVideoIndex(const QModelIndex& index);
    QModelIndex defaultAudioIndex() const;
    void setDefaultAudioIndex(const QModelIndex& index);

    // The profile a device of that model code plays best; 0 / invalid when
    // the code is unknown.
    int defaultProfileIDByModelCode(int modelCode) const;
    QModelIndex defaultIndexByModelCode(int modelCode) const;

    // A copy of the values under a new id in the user group, saved at once.
    // Invalid when the name is empty or the file cannot be written.
    QModelIndex addUserProfile(const QString& name, const PresetryItem& values);
    // Writes the user group again, after its profiles' values were edited.
    bool saveUserProfiles();
    // Reports the profile through userprofileDelete, then removes it from
    // every group and from the file. False for a built-in profile.
    bool deleteUserProfile(const QModelIndex& index);
    // Puts the profile first in the recently used group and saves it.
    void addRecentUsed(const QModelIndex& index);

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    void userprofileDelete(const QModelIndex& index);

private:
    static quintptr makeId(int groupId, int profileId);
    int groupRow(int groupId) const;
    QString profileSummary(const PresetryItem& profile) const;
    bool writeRecent() const;
    void clear();

    std::vector<std::unique_ptr<PresetryItem>> m_profiles;
    std::vector<std::unique_ptr<PresetryGroup>> m_groups;
    PresetryGroup* m_all = nullptr;
    PresetryGroup* m_user = nullptr;
    PresetryGroup* m_recent = nullptr;
    int m_setId = 0;
    QString m_userFile;
    QString m_recentFile;
    QString m_iconsPath;
    bool m_cudaShow = false;
    bool m_atiShow = false;
    QPersistentModelIndex m_default;
    QPersistentModelIndex m_defaultVideo;
    QPersistentModelIndex m_defaultAudio;
};
