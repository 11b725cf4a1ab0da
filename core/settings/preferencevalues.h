#pragma once

#include <QModelIndex>
#include <QString>

class PresetryModel;

// The Preferences settings in memory. Read once at start-up; every reader uses
// currentPreferences instead of going back to the settings store.
struct PreferenceValues
{
    static constexpr int InputContentSize = 22;
    static constexpr int PromptInfoSize = 2;
    static constexpr int SubFolderRuleSize = 3;

    // One flag per device-tree category, in the order of the category switches.
    char inputContent[InputContentSize] = {};
    // [0] close the task window when done, [1] prompt when imports need conversion.
    char promptInfo[PromptInfoSize] = {};
    QString backupDirectory;
    QString destinationDirectory;
    QString cacheDirectory;
    QString logDirectory;
    QString iTunesDirectory;
    // Only meaningful in defaultPreferences: the default output profile.
    QModelIndex defaultProfileIndex;
    PresetryModel* profileModel = nullptr;
    int outputRule = 0;                          // 0 one folder, 1 sub folders by subFolderRule
    char subFolderRule[SubFolderRuleSize] = {};  // Artist, Album, Genre
    int copyRule = 0;                            // 0 ask, 1 replace, 2 automatic rename, 3 skip
    int covertReplaceRule = 0;                   // the same codes, for converted output
};

extern PreferenceValues defaultPreferences;
extern PreferenceValues currentPreferences;
