#pragma once

#include <QFrame>
#include <QModelIndex>
#include <QStringList>

class FfFileInputFilter;
class FfVideoModel;
class PresetryModel;

// The ringtone maker page. Its dynamic property "RingtoneProduct" ("1" in the
// ringtone product) is set by the main window. The editor joins with the
// video pages.
class RingtoneMakerForm : public QFrame
{
    Q_OBJECT

public:
    explicit RingtoneMakerForm(QWidget* parent = nullptr);
    ~RingtoneMakerForm() override;

    // Gives the page the keyboard when it becomes current.
    void setViewFocus();
    // The controller's ringtone list; the page never deletes it.
    FfVideoModel* model() const { return m_model; }
    // The profile every source of the page gets: the ringtone profile.
    QModelIndex ringtoneProfileIndex();

public slots:
    // Files dropped on the page or handed to it; they join the list.
    void onFfVideoViewFileDropped(const QStringList& paths);

private:
    // The page's catalogue and input filter, made on first use (they load FFmpeg).
    void setUpProfiles();

    FfVideoModel* m_model = nullptr;
    PresetryModel* m_profileModel = nullptr;
    FfFileInputFilter* m_inputFilter = nullptr;
};
