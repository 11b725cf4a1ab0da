#pragma once

#include <QIcon>
#include <QString>

// The icon of a group and its profiles: "<icon folder>/<badge>.png" when the
// folder has one, else the badge text painted on a tile.
class PresetryBadge
{
public:
    static QIcon icon(const QString& badge, const QString& iconFolder, int size);
};
