/*
 * Picks a conversion profile by whether the file has pictures and what the target plays. Each
 * candidate must exist and be of the wanted kind, audio or video, before it is returned; otherwise
 * the next one is tried, down to the catalogue's default.
 */
#include "tasks/model/importprofilechooser.h"

#include "iipod.h"
#include "presetrygroup.h"
#include "presetryitem.h"
#include "presetrymodel.h"
#include "zuproductinfo.h"

#include "core/devices/devicetables.h"

ImportProfileChooser::ImportProfileChooser(const PresetryModel* profiles, IIPod* target)
    : m_profiles(profiles)
    , m_target(target)
{
}

bool ImportProfileChooser::playsVideo() const
{
    return !m_target || m_target->supportsVideo();
}

bool ImportProfileChooser::fits(const QModelIndex& index, bool audioOnly) const
{
    const PresetryItem* profile = m_profiles->profileByModelIndex(index);
    // An index without a profile never fits, so the callers need no separate validity check.
    return profile && bool(profile->audioOnly) == audioOnly;
}

QModelIndex ImportProfileChooser::profileFor(bool hasVideo) const
{
    if (!m_profiles)
        return QModelIndex();
    const int modelCode = m_target ? m_target->modelCode() : 0;
    const QModelIndex byModel = m_profiles->defaultIndexByModelCode(modelCode);
    if (!hasVideo || !playsVideo())
        return fits(byModel, true) ? byModel : m_profiles->defaultAudioIndex();
    // An id above 0 from the device table is tried before the model's default. It is looked up in
    // the product's configured group, or in the all-profiles group when that setting is not above
    // 0.
    if (const int id = videoProfileForModel(modelCode); id > 0) {
        int group = ZuProductInfo::instance()->extendParam(QStringLiteral("video_profile_group_id")).toInt();
        if (group <= 0 && m_profiles->groupAll())
            group = m_profiles->groupAll()->groupID();
        const QModelIndex index = m_profiles->indexByGroupIDAndProfileID(group, id);
        if (fits(index, false))
            return index;
    }
    return fits(byModel, false) ? byModel : m_profiles->defaultVideoIndex();
}
