#pragma once

#include <QModelIndex>
#include <QObject>
#include <QPersistentModelIndex>
#include <QPointer>

class FfFileInputFilter;
class FfVideoModel;
class FfVideoModelItem;
class PresetryBox;
class PresetryItem;
class PresetryModel;
class QWidget;

// The profiles of a video page: its own profile catalogue and input filter,
// the profile box with its "Settings" and "Apply to All" commands, and the
// profile the items added next get. The page owns it; the catalogue and the
// filter go with it.
class VideoPageProfiles : public QObject
{
    Q_OBJECT

public:
    // The box is the page's; its changes go to onProfileItemChanged. Messages
    // and dialogs open over the page.
    VideoPageProfiles(PresetryBox* box, QWidget* page);
    ~VideoPageProfiles() override;

    // Loads a new catalogue and filter, picks the starting profile (the one
    // remembered last, else the product's), hands both to the list model and
    // makes them the ones files converted on import use. A catalogue that
    // cannot be read is reported once per run, and the built-in one is used.
    void initProfiles(FfVideoModel* model);

    PresetryModel* profileModel() const { return m_profileModel; }
    FfFileInputFilter* inputFilter() const { return m_inputFilter; }

    // The item whose profile the box shows; null for none or several rows.
    void setCurrentItem(FfVideoModelItem* item) { m_currentItem = item; }
    // The current item while it is still in the list.
    FfVideoModelItem* currentItem() const;

    // While off, a change of the box applies to nothing: the page sets the
    // box itself.
    void setProfileSyncEnabled(bool enabled) { m_syncEnabled = enabled; }
    bool isProfileSyncEnabled() const { return m_syncEnabled; }

    // The profile of new items: the box's, else the default, else the
    // product's, else the first profile of the catalogue. Invalid only when
    // the catalogue is empty.
    QModelIndex currentProfileIndex() const;
    bool isProfileUsable(PresetryItem* profile) const;
    static bool profileUsableCallBack(void* context, PresetryItem* profile);

public slots:
    void onProfileItemChanged(const QModelIndex& index);
    void onBtnProfileSettingClicked();
    void onBtnProfileApplyToAllClicked();
    void curProfileDelete(const QModelIndex& deleted);

private:
    void loadCatalogue();
    void chooseStartProfile();
    void releaseCatalogue();
    QModelIndex productIndex(const char* groupKey, const char* profileKey) const;
    QModelIndex firstProfileIndex(const PresetryItem* except) const;
    bool namesProfile(const QModelIndex& index) const;

    QPointer<PresetryBox> m_box;
    QWidget* m_page;
    QPointer<FfVideoModel> m_model;
    PresetryModel* m_profileModel = nullptr;
    FfFileInputFilter* m_inputFilter = nullptr;
    FfVideoModelItem* m_currentItem = nullptr;
    bool m_syncEnabled = true;
};

// The profiles files converted on import get unless the device names one:
// those of the page whose profiles were set up last. Both clear themselves
// when that page goes. GUI thread only.
extern QPointer<PresetryModel> defaultConvertProfileModel;
extern QPersistentModelIndex defaultConvertProfileIndex;
