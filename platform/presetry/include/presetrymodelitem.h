#pragma once

#include <QIcon>
#include <QString>

#include "presetryexport.h"

// A node of the profile tree: a group or a profile.
class PRESETRY_EXPORT PresetryModelItem
{
public:
    enum ItemKind {
        KindGroup = 1,
        KindProfile = 2
    };

    PresetryModelItem(int kind, int id, const QString& name);
    virtual ~PresetryModelItem();

    // 2 for a profile, the only node a Profile cell shows; 1 for a group.
    int itemKind() const;
    // Group id or profile id, 1 to 65535.
    int id() const;

    QString name() const;
    void setName(const QString& name);
    QIcon icon() const;
    QIcon iconLarge() const;
    void setIcons(const QIcon& icon, const QIcon& iconLarge);

    PresetryModelItem(const PresetryModelItem&) = delete;
    PresetryModelItem& operator=(const PresetryModelItem&) = delete;

private:
    int m_kind;
    int m_id;
    QString m_name;
    QIcon m_icon;
    QIcon m_iconLarge;
};
