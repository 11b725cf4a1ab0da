#pragma once

#include <QObject>

#include "core/settings/preferencevalues.h"

class QCheckBox;
class QFrame;
class QGroupBox;
class QWidget;

// The category boxes of the preferences dialog's Show Contents page: one per
// byte of "Preferences/Input Content", grouped under five head boxes that show
// their members' combined state and set them all when clicked.
class ShowContentsPage : public QObject
{
    Q_OBJECT

public:
    static constexpr int BoxCount = PreferenceValues::InputContentSize;

    // Builds the group box into the frame and shows each box by its product switch.
    ShowContentsPage(QFrame* frame, QObject* parent);

    QGroupBox* groupBox() const { return m_group; }
    QCheckBox* box(int byte) const { return m_boxes[byte]; }

    // Box states and enabled states from the bytes, then the product scheme.
    void load(const char* bytes);
    void applyProductScheme();
    // Checked and PartiallyChecked save as 1.
    QByteArray savedBytes() const;
    bool differsFrom(const char* bytes) const;
    void hideSeparators();
    void retranslate();

public slots:
    void onCategoriesStateChanged();
    void onPlaylistStateChanged();
    void onPhotosStateChanged();
    void onRecordingsChanged();
    void onIPhonesChanged();
    void onCategoriesClicked();
    void onPlaylistClicked();
    void onPhotosClicked();
    void onRecordingClicked();
    void onIPhonesClicked();
    void onCategoriesSubItemStateChanged(int state);
    void onPlaylistSubItemStateChanged(int state);
    void onPhotosSubItemStateChanged(int state);
    void onRecordingSubItemStateChanged(int state);
    void onIPhonesSubItemStateChanged(int state);

private:
    struct Group
    {
        int head;
        int first;
        int last;
    };

    void build(QFrame* frame);
    QWidget* buildBlock(QWidget* parent, int group);
    void connectGroup(int group, void (ShowContentsPage::*membersChanged)(), void (ShowContentsPage::*headClicked)(),
                      void (ShowContentsPage::*headChanged)(int));
    void recomputeHead(int group);
    void headClicked(int group);
    void setMembers(int group, int state);
    // A member counts while shown on screen; Call List stands in for
    // Contacts while it is not.
    int memberState(int byte) const;

    static const Group kGroups[5];

    QGroupBox* m_group = nullptr;
    QCheckBox* m_boxes[BoxCount] = {};
    QFrame* m_lines[4] = {};
};
