#pragma once

#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>

class PresetryItem;
class PresetryModel;

// Profiles of a page's catalogue lent another video encoder for the items of
// one add. Items copy their profile's settings when they are made, so the
// records are put back as soon as the add has ended (or this goes), and the
// rest of the run sees the catalogue as it was.
class ProfileCodecOverride
{
public:
    explicit ProfileCodecOverride(PresetryModel* catalogue);
    ~ProfileCodecOverride();

    ProfileCodecOverride(const ProfileCodecOverride&) = delete;
    ProfileCodecOverride& operator=(const ProfileCodecOverride&) = delete;

    // The profile uses `codec` until restore(); a profile already using it is left alone.
    void lend(PresetryItem* profile, const QString& codec);
    // Every lent profile still in the catalogue gets its own encoder back.
    void restore();
    bool isEmpty() const { return m_original.isEmpty(); }

    // The video encoders a profile may use, comma-separated: its own, and
    // H.264 ("libx264") where its container carries it. Empty for a sound profile.
    static QString allowedVideoCodecs(const PresetryItem& profile);

private:
    QPointer<PresetryModel> m_catalogue;
    QList<QPair<int, QString>> m_original;
};
