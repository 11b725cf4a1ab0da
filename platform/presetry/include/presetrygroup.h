#pragma once

#include <QList>

#include "presetryexport.h"
#include "presetrymodelitem.h"

class PresetryItem;

// A group of profiles. The model owns the profiles; a profile may stand in
// several groups (every built-in one is also in the All group).
class PRESETRY_EXPORT PresetryGroup : public PresetryModelItem
{
public:
    enum GroupRole {
        Catalogue,
        All,
        User,
        Recent
    };

    PresetryGroup(int groupId, const QString& name, GroupRole role = Catalogue);

    int groupID() const;
    GroupRole groupRole() const;
    QList<PresetryItem*> profiles() const;
    int profileCount() const;
    PresetryItem* profileAt(int row) const;
    int rowOf(int profileId) const;

    void appendProfile(PresetryItem* profile);
    void insertProfile(int row, PresetryItem* profile);
    void removeProfileAt(int row);

private:
    GroupRole m_role;
    QList<PresetryItem*> m_profiles;
};
