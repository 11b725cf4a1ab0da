/*
 * Keeps an ordered list of profile pointers under one id, name and role. The rows are what the
 * model exposes as children, so inserts and removals that views can see are bracketed by the
 * model's begin and end calls. The profiles belong to the model; nothing is deleted here.
 */
#include "presetrygroup.h"

#include "presetryitem.h"

PresetryGroup::PresetryGroup(int groupId, const QString& name, GroupRole role)
    : PresetryModelItem(KindGroup, groupId, name)
    , m_role(role)
{
}

int PresetryGroup::groupID() const
{
    return id();
}

PresetryGroup::GroupRole PresetryGroup::groupRole() const
{
    return m_role;
}

QList<PresetryItem*> PresetryGroup::profiles() const
{
    return m_profiles;
}

int PresetryGroup::profileCount() const
{
    return int(m_profiles.size());
}

// An outside row gives null, so the -1 of rowOf can be passed straight in.
PresetryItem* PresetryGroup::profileAt(int row) const
{
    return row >= 0 && row < m_profiles.size() ? m_profiles.at(row) : nullptr;
}

int PresetryGroup::rowOf(int profileId) const
{
    for (int row = 0; row < m_profiles.size(); ++row) {
        if (m_profiles.at(row)->profileID() == profileId)
            return row;
    }
    return -1;
}

void PresetryGroup::appendProfile(PresetryItem* profile)
{
    m_profiles.append(profile);
}

// Clamps the row: with three profiles, row 9 appends at 3 and row -1 inserts at 0.
void PresetryGroup::insertProfile(int row, PresetryItem* profile)
{
    m_profiles.insert(qBound(0, row, int(m_profiles.size())), profile);
}

void PresetryGroup::removeProfileAt(int row)
{
    if (row >= 0 && row < m_profiles.size())
        m_profiles.removeAt(row);
}
