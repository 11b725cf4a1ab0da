/*
 * Presents profiles as a two-level Qt tree: groups at the top, their profiles below. Loading fills
 * it from the catalogue, then adds a user group and a recent group backed by two files. The model
 * owns each profile once, while groups hold plain pointers, so one profile can appear under
 * several groups. An index carries group and profile ids instead of a pointer, and lookups decode
 * these ids again. Changes to the user and recent groups are announced to views and then written
 * to their files.
 */
#include "presetrymodel.h"

#include "presetrybadge.h"
#include "presetrycatalogue.h"
#include "presetrygroup.h"
#include "presetryitem.h"
#include "presetryusergroups.h"

namespace {

constexpr int kSmallIcon = 16;
constexpr int kLargeIcon = 48;

// Reads back the upper half of an id packed by makeId.
int groupPart(quintptr id)
{
    return int((id >> 16) & 0xFFFF);
}

// Zero here marks a group rather than a profile; index, parent and rowCount tell the two levels
// apart by it.
int profilePart(quintptr id)
{
    return int(id & 0xFFFF);
}

void setBadge(PresetryModelItem& item, const QString& badge, const QString& iconsPath)
{
    item.setIcons(PresetryBadge::icon(badge, iconsPath, kSmallIcon), PresetryBadge::icon(badge, iconsPath, kLargeIcon));
}

// Drops the first character of the extension, so ".mp4" gives "MP4".
QString userBadge(const PresetryItem& profile)
{
    return profile.extension.mid(1).toUpper();
}

}  // namespace

PresetryModel::PresetryModel(QObject* parent)
    : QAbstractItemModel(parent)
{
}

PresetryModel::~PresetryModel() = default;

// Packs both ids into 16 bits each: group 3 with profile 25 gives 3 * 65536 + 25 = 196633. Ids
// above 65535 would wrap, and a profile id of 0 is reserved for the group itself.
quintptr PresetryModel::makeId(int groupId, int profileId)
{
    return (quintptr(groupId & 0xFFFF) << 16) | quintptr(profileId & 0xFFFF);
}

// Groups go before the profiles they point to, and the raw group pointers are reset with them. The
// caller must be inside a model reset, as no row removals are announced.
void PresetryModel::clear()
{
    m_groups.clear();
    m_profiles.clear();
    m_all = m_user = m_recent = nullptr;
    m_setId = 0;
}

// Rebuilds the whole tree inside one reset. The order matters: catalogue profiles first, then
// groups that refer to them, then user profiles, and the recent list last because it may name
// either kind.
bool PresetryModel::loadProfileFromDB(const QString& databasePath, int profileSetId, const QString& iconsPath,
                                      const QString& userGroupFilePath, const QString& recentUsedGroupFilePath)
{
    beginResetModel();
    clear();
    m_iconsPath = iconsPath;
    m_userFile = userGroupFilePath.isEmpty() ? PresetryUserGroups::defaultPath(QStringLiteral("usergroup.xml"))
                                             : userGroupFilePath;
    m_recentFile = recentUsedGroupFilePath.isEmpty() ? PresetryUserGroups::defaultPath(QStringLiteral("recentused.xml"))
                                                     : recentUsedGroupFilePath;

    PresetryCatalogue::ProfileSet set;
    // The reset has to be closed on this path too. The model is then left empty, since clear has
    // already run.
    if (!PresetryCatalogue::readProfileSet(PresetryCatalogue::readDatabase(databasePath), profileSetId, set)) {
        endResetModel();
        return false;
    }
    m_setId = set.id;
    // All profiles must be in m_profiles before the groups are built, because profileByID searches
    // that list.
    for (auto& profile : set.profiles) {
        setBadge(*profile, set.badges.value(profile->profileID()), iconsPath);
        m_profiles.push_back(std::move(profile));
    }
    for (const PresetryCatalogue::Group& entry : set.groups) {
        auto group = std::make_unique<PresetryGroup>(entry.id, entry.name,
                                                     entry.all ? PresetryGroup::All : PresetryGroup::Catalogue);
        setBadge(*group, entry.badge, iconsPath);
        for (int id : entry.profileIds)
            group->appendProfile(profileByID(id));
        // Remembered because default indexes are formed under this group; if several entries carry
        // the flag, the last one wins.
        if (entry.all)
            m_all = group.get();
        m_groups.push_back(std::move(group));
    }

    auto user = std::make_unique<PresetryGroup>(UserGroupID, tr("Custom Profiles"), PresetryGroup::User);
    setBadge(*user, QStringLiteral("User"), iconsPath);
    for (auto& profile : PresetryUserGroups::readUserProfiles(m_userFile)) {
        // Ids below the user range, or already taken by a catalogue profile or an earlier user
        // entry, are skipped. This keeps ids unique, which profileByID and the packed index ids
        // depend on.
        if (profile->profileID() < FirstUserProfileID || profileByID(profile->profileID()))
            continue;
        setBadge(*profile, userBadge(*profile), iconsPath);
        // The group takes the pointer before ownership moves on; moving the unique_ptr does not
        // move the profile itself.
        user->appendProfile(profile.get());
        m_profiles.push_back(std::move(profile));
    }
    m_user = user.get();
    m_groups.push_back(std::move(user));

    auto recent = std::make_unique<PresetryGroup>(RecentGroupID, tr("Recently Used"), PresetryGroup::Recent);
    setBadge(*recent, QStringLiteral("Recent"), iconsPath);
    for (int id : PresetryUserGroups::readRecentIds(m_recentFile)) {
        // Ids whose profile no longer exists are passed over and do not count towards the limit.
        if (PresetryItem* profile = profileByID(id); profile && recent->profileCount() < RecentLimit)
            recent->appendProfile(profile);
    }
    m_recent = recent.get();
    m_groups.push_back(std::move(recent));
    endResetModel();

    // Ending a reset invalidates persistent indexes, so the defaults can only be set after
    // endResetModel. A default profile missing from the group gives an invalid index.
    const int allId = m_all ? m_all->groupID() : 0;
    m_defaultVideo = indexByGroupIDAndProfileID(allId, set.defaultVideo);
    m_defaultAudio = indexByGroupIDAndProfileID(allId, set.defaultAudio);
    m_default = m_defaultVideo;
    return true;
}

int PresetryModel::profileSetID() const
{
    return m_setId;
}

// Only changes the text built by profileSummary, so it shows in the next tool tip requested.
void PresetryModel::setCUDAShow(bool show)
{
    m_cudaShow = show;
}

bool PresetryModel::isCUDAShow() const
{
    return m_cudaShow;
}

void PresetryModel::setATIShow(bool show)
{
    m_atiShow = show;
}

bool PresetryModel::isATIShow() const
{
    return m_atiShow;
}

QList<PresetryGroup*> PresetryModel::groups() const
{
    QList<PresetryGroup*> list;
    for (const auto& group : m_groups)
        list.append(group.get());
    return list;
}

PresetryGroup* PresetryModel::groupByID(int groupId) const
{
    const int row = groupRow(groupId);
    return row < 0 ? nullptr : m_groups[size_t(row)].get();
}

PresetryGroup* PresetryModel::groupAll() const
{
    return m_all;
}

// The position in m_groups is also the top-level row, so this serves both id lookups and building
// parent indexes.
int PresetryModel::groupRow(int groupId) const
{
    for (size_t row = 0; row < m_groups.size(); ++row) {
        if (m_groups[row]->groupID() == groupId)
            return int(row);
    }
    return -1;
}

PresetryItem* PresetryModel::profileByID(int profileId) const
{
    for (const auto& profile : m_profiles) {
        if (profile->profileID() == profileId)
            return profile.get();
    }
    return nullptr;
}

// The model check matters because another model's internal id, such as a proxy's, would be decoded
// as if it were ours. Groups give null as well, which makes the cast valid.
PresetryItem* PresetryModel::profileByModelIndex(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != this)
        return nullptr;
    PresetryModelItem* item = modelItemByModelIndexID(index.internalId());
    return item && item->itemKind() == PresetryModelItem::KindProfile ? static_cast<PresetryItem*>(item) : nullptr;
}

// Resolves by id on each call, so an index kept after its profile was deleted finds nothing
// instead of a dangling pointer. An unknown profile passes through rowOf as -1 and comes out of
// profileAt as null.
PresetryModelItem* PresetryModel::modelItemByModelIndexID(quintptr id) const
{
    PresetryGroup* group = groupByID(groupPart(id));
    if (!group)
        return nullptr;
    const int profileId = profilePart(id);
    if (profileId == 0)
        return group;
    return group->profileAt(group->rowOf(profileId));
}

// The same profile has a different index in each group: profile 25 under groups 3 and 4 has ids
// 196633 and 262169. Callers must therefore name the group they mean.
QModelIndex PresetryModel::indexByGroupIDAndProfileID(int groupId, int profileId) const
{
    const PresetryGroup* group = groupByID(groupId);
    if (!group)
        return QModelIndex();
    const int row = group->rowOf(profileId);
    return row < 0 ? QModelIndex() : createIndex(row, 0, makeId(groupId, profileId));
}

QModelIndex PresetryModel::defaultIndex() const
{
    return m_default;
}

void PresetryModel::setDefaultIndex(const QModelIndex& index)
{
    m_default = index;
}

QModelIndex PresetryModel::defaultVideoIndex() const
{
    return m_defaultVideo;
}

void PresetryModel::setDefaultVideoIndex(const QModelIndex& index)
{
    m_defaultVideo = index;
}

QModelIndex PresetryModel::defaultAudioIndex() const
{
    return m_defaultAudio;
}

void PresetryModel::setDefaultAudioIndex(const QModelIndex& index)
{
    m_defaultAudio = index;
}

// The first catalogue profile listing the code wins, in load order. User profiles are left out,
// and 0 means no match.
int PresetryModel::defaultProfileIDByModelCode(int modelCode) const
{
    for (const auto& profile : m_profiles) {
        if (!profile->isUserDefined() && profile->modelCodes.contains(modelCode))
            return profile->profileID();
    }
    return 0;
}

QModelIndex PresetryModel::defaultIndexByModelCode(int modelCode) const
{
    if (!m_all)
        return QModelIndex();
    return indexByGroupIDAndProfileID(m_all->groupID(), defaultProfileIDByModelCode(modelCode));
}

// Stores a copy of the values under a fresh id and returns its index in the user group. A blank
// name, a model that is not loaded or an exhausted id range is refused before anything changes.
QModelIndex PresetryModel::addUserProfile(const QString& name, const PresetryItem& values)
{
    if (!m_user || name.trimmed().isEmpty())
        return QModelIndex();
    // Takes one more than the highest id in use, but never less than the start of the user range.
    int id = FirstUserProfileID;
    for (const auto& profile : m_profiles)
        id = qMax(id, profile->profileID() + 1);
    // An id of 65536 would be cut to 0 by makeId and be taken for a group.
    if (id > 0xFFFF)
        return QModelIndex();
    auto profile = std::make_unique<PresetryItem>(id, name.trimmed());
    profile->copyValuesFrom(values);
    // Model codes pick catalogue defaults, so a user copy carries none.
    profile->modelCodes.clear();
    profile->setUserDefined(true);
    setBadge(*profile, userBadge(*profile), m_iconsPath);

    const QModelIndex parentIndex = createIndex(groupRow(UserGroupID), 0, makeId(UserGroupID, 0));
    const int row = m_user->profileCount();
    // The row is announced before the group grows, as Qt requires; views may query the count again
    // when endInsertRows runs.
    beginInsertRows(parentIndex, row, row);
    m_user->appendProfile(profile.get());
    m_profiles.push_back(std::move(profile));
    endInsertRows();
    if (!saveUserProfiles())
        return QModelIndex();
    return indexByGroupIDAndProfileID(UserGroupID, id);
}

bool PresetryModel::saveUserProfiles()
{
    return m_user && PresetryUserGroups::writeUserProfiles(m_userFile, m_user->profiles());
}

// Removes a user profile from the defaults, from both groups and finally from memory, then
// rewrites both files. Catalogue profiles and group indexes are refused. The result reports only
// the write of the user file.
bool PresetryModel::deleteUserProfile(const QModelIndex& index)
{
    PresetryItem* profile = profileByModelIndex(index);
    if (!profile || !profile->isUserDefined())
        return false;
    const int profileId = profile->profileID();
    // Whoever falls back to a default must not fall back to this profile.
    for (QPersistentModelIndex* chosen : {&m_default, &m_defaultVideo, &m_defaultAudio}) {
        // Compares just the profile half of the id, so a default chosen through any group is
        // caught.
        if (profilePart(chosen->internalId()) == profileId && chosen->isValid())
            *chosen = QPersistentModelIndex();
    }
    if (!m_default.isValid())
        m_default = m_defaultVideo;
    // Sent while the profile still exists, so receivers can still look up the index.
    emit userprofileDelete(indexByGroupIDAndProfileID(UserGroupID, profileId));

    // The rows go before the object is erased, because the groups hold plain pointers to it. The
    // profile may be absent from the recent group.
    for (PresetryGroup* group : {m_recent, m_user}) {
        const int row = group->rowOf(profileId);
        if (row < 0)
            continue;
        beginRemoveRows(createIndex(groupRow(group->groupID()), 0, makeId(group->groupID(), 0)), row, row);
        group->removeProfileAt(row);
        endRemoveRows();
    }
    m_profiles.erase(std::find_if(m_profiles.begin(), m_profiles.end(),
                                  [profile](const auto& owned) { return owned.get() == profile; }));
    writeRecent();
    return saveUserProfiles();
}

// Moves the profile to the top of the recent group, or inserts it there and drops the oldest entry
// beyond the limit. The index may come from any group, as only the profile's id is matched.
void PresetryModel::addRecentUsed(const QModelIndex& index)
{
    PresetryItem* profile = profileByModelIndex(index);
    if (!profile || !m_recent)
        return;
    const QModelIndex parentIndex = createIndex(groupRow(RecentGroupID), 0, makeId(RecentGroupID, 0));
    const int row = m_recent->rowOf(profile->profileID());
    // Already on top: there is nothing to write, and beginMoveRows does not accept a move onto the
    // same place.
    if (row == 0)
        return;
    if (row > 0) {
        beginMoveRows(parentIndex, row, row, parentIndex, 0);
        m_recent->removeProfileAt(row);
        m_recent->insertProfile(0, profile);
        endMoveRows();
    } else {
        beginInsertRows(parentIndex, 0, 0);
        m_recent->insertProfile(0, profile);
        endInsertRows();
        // Trimmed as a separate removal after the insert, so views see two consistent steps while
        // the count is briefly one over the limit.
        if (m_recent->profileCount() > RecentLimit) {
            const int last = m_recent->profileCount() - 1;
            beginRemoveRows(parentIndex, last, last);
            m_recent->removeProfileAt(last);
            endRemoveRows();
        }
    }
    writeRecent();
}

// Stores ids only, in display order. Needs a loaded model, since m_recent is used unchecked.
bool PresetryModel::writeRecent() const
{
    QList<int> ids;
    for (const PresetryItem* profile : m_recent->profiles())
        ids.append(profile->profileID());
    return PresetryUserGroups::writeRecentIds(m_recentFile, ids);
}

// A parent with a profile part is itself a leaf and has no children, which limits the tree to two
// levels.
QModelIndex PresetryModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column != 0 || row < 0)
        return QModelIndex();
    if (!parent.isValid()) {
        if (row >= int(m_groups.size()))
            return QModelIndex();
        return createIndex(row, 0, makeId(m_groups[size_t(row)]->groupID(), 0));
    }
    if (profilePart(parent.internalId()) != 0)
        return QModelIndex();
    const int groupId = groupPart(parent.internalId());
    const PresetryGroup* group = groupByID(groupId);
    const PresetryItem* profile = group ? group->profileAt(row) : nullptr;
    return profile ? createIndex(row, 0, makeId(groupId, profile->profileID())) : QModelIndex();
}

// The parent's row has to be the group's own row, looked up afresh, so that it equals the index
// made by index().
QModelIndex PresetryModel::parent(const QModelIndex& child) const
{
    if (!child.isValid() || profilePart(child.internalId()) == 0)
        return QModelIndex();
    const int groupId = groupPart(child.internalId());
    const int row = groupRow(groupId);
    return row < 0 ? QModelIndex() : createIndex(row, 0, makeId(groupId, 0));
}

int PresetryModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return int(m_groups.size());
    if (parent.column() != 0 || profilePart(parent.internalId()) != 0)
        return 0;
    const PresetryGroup* group = groupByID(groupPart(parent.internalId()));
    return group ? group->profileCount() : 0;
}

int PresetryModel::columnCount(const QModelIndex&) const
{
    return 1;
}

// Builds the tool tip. A frame rate of 29970 is shown as "29.97 fps" and a bit rate of 1500000 as
// "1500 kbps"; values of zero or below, such as the -1 for the source's rate, are left out.
QString PresetryModel::profileSummary(const PresetryItem& profile) const
{
    QStringList parts;
    if (!profile.audioOnly) {
        QString video = QStringLiteral("%1 %2x%3").arg(profile.videoCodec).arg(profile.width).arg(profile.height);
        if (profile.frameRate > 0)
            video += QStringLiteral(", %1 fps").arg(profile.frameRate / 1000.0, 0, 'f', 2);
        if (profile.videoBitrate > 0)
            video += QStringLiteral(", %1 kbps").arg(profile.videoBitrate / 1000);
        if (m_cudaShow && profile.isCUDASupportVideoCodec(profile.videoCodec))
            video += tr(", NVIDIA CUDA");
        if (m_atiShow && profile.isATISupportVideoCodec(profile.videoCodec))
            video += tr(", AMD APP");
        parts.append(video);
    }
    QString audio = QStringLiteral("%1 %2 Hz, %3 ch")
                        .arg(profile.audioCodec)
                        .arg(profile.audioSampleRate)
                        .arg(profile.audioChannels);
    if (profile.audioBitrate > 0)
        audio += QStringLiteral(", %1 kbps").arg(profile.audioBitrate / 1000);
    parts.append(audio);
    return parts.join(QStringLiteral("; "));
}

// Profile id is 0 for a group row. The group id comes from the index rather than the item, so a
// profile reports the group it is being viewed under.
QVariant PresetryModel::data(const QModelIndex& index, int role) const
{
    const PresetryModelItem* item = index.isValid() ? modelItemByModelIndexID(index.internalId()) : nullptr;
    if (!item)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return item->name();
    case Qt::DecorationRole:
        return item->icon();
    case LargeIconRole:
        return item->iconLarge();
    case Qt::ToolTipRole:
        if (item->itemKind() == PresetryModelItem::KindProfile)
            return profileSummary(*static_cast<const PresetryItem*>(item));
        return item->name();
    case ItemKindRole:
        return item->itemKind();
    case ProfileIdRole:
        return item->itemKind() == PresetryModelItem::KindProfile ? item->id() : 0;
    case GroupIdRole:
        return groupPart(index.internalId());
    default:
        return QVariant();
    }
}

// Groups stay enabled so they can be expanded but cannot be selected; only profiles are valid
// choices.
Qt::ItemFlags PresetryModel::flags(const QModelIndex& index) const
{
    if (!profileByModelIndex(index))
        return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}
