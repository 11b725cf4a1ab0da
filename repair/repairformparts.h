/*
 * Lets a form create, name and place its widgets in single expressions, since the helpers return
 * the object they were given or have made.
 */
#pragma once

#include <QFrame>
#include <QLatin1String>
#include <QSizePolicy>
#include <QSpacerItem>

// Small builders shared by the repair wizard's hand-made forms.
namespace repairform {

template <typename Layout> Layout* bare(Layout* layout, const char* name)
{
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setObjectName(QLatin1String(name));
    return layout;
}

template <typename Widget = QFrame> Widget* named(QWidget* parent, const char* name)
{
    auto* widget = new Widget(parent);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

inline QSpacerItem* verticalGap()
{
    // Belongs to the caller until a layout takes it; it claims spare height, not spare width.
    return new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding);
}

inline QSpacerItem* horizontalGap(int width = 0)
{
    return new QSpacerItem(width, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

}  // namespace repairform
