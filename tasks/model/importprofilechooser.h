#pragma once

#include <QModelIndex>

class IIPod;
class PresetryModel;

// The profile a file converts with before an import: the video profile the
// target device plays best for a file with pictures (when the device plays
// video at all), the device's audio profile otherwise.
class ImportProfileChooser
{
public:
    // The profiles stay the caller's; a null target plays video.
    explicit ImportProfileChooser(const PresetryModel* profiles, IIPod* target);

    QModelIndex profileFor(bool hasVideo) const;
    bool playsVideo() const;

private:
    bool fits(const QModelIndex& index, bool audioOnly) const;

    const PresetryModel* m_profiles;
    IIPod* m_target;
};
