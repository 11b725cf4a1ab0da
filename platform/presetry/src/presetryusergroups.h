#pragma once

#include <QList>
#include <QString>

#include <memory>
#include <vector>

class PresetryItem;

// The user's own profiles and the recently used list, each an XML file in
// the profile folder. Writes replace the file whole, never half.
class PresetryUserGroups
{
public:
    // <AppDataLocation>/profiles/<fileName>.
    static QString defaultPath(const QString& fileName);

    static std::vector<std::unique_ptr<PresetryItem>> readUserProfiles(const QString& path);
    static bool writeUserProfiles(const QString& path, const QList<PresetryItem*>& profiles);

    static QList<int> readRecentIds(const QString& path);
    static bool writeRecentIds(const QString& path, const QList<int>& ids);
};
