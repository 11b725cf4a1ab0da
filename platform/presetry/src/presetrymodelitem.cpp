/*
 * Common base of groups and profiles: a kind, an id, a name and two icon sizes. The kind is fixed
 * at construction, and the model relies on it to decide which derived type an item may be cast to.
 */
#include "presetrymodelitem.h"

PresetryModelItem::PresetryModelItem(int kind, int id, const QString& name)
    : m_kind(kind)
    , m_id(id)
    , m_name(name)
{
}

PresetryModelItem::~PresetryModelItem() = default;

int PresetryModelItem::itemKind() const
{
    return m_kind;
}

int PresetryModelItem::id() const
{
    return m_id;
}

QString PresetryModelItem::name() const
{
    return m_name;
}

void PresetryModelItem::setName(const QString& name)
{
    m_name = name;
}

QIcon PresetryModelItem::icon() const
{
    return m_icon;
}

QIcon PresetryModelItem::iconLarge() const
{
    return m_iconLarge;
}

void PresetryModelItem::setIcons(const QIcon& icon, const QIcon& iconLarge)
{
    m_icon = icon;
    m_iconLarge = iconLarge;
}
