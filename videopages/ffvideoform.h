#pragma once

#include <QFrame>
#include <QModelIndex>

class FfVideoModel;
class QShowEvent;
class VideoPageProfiles;

// The DVD rip and video converter pages: one class, two modes. The source
// list and conversion join with the video pages.
class FfVideoForm : public QFrame
{
    Q_OBJECT

public:
    explicit FfVideoForm(QWidget* parent = nullptr);
    ~FfVideoForm() override;

    void setDVDRipMode(bool ripMode);
    bool isDVDRipMode() const { return m_ripMode; }
    // Gives the page the keyboard when it becomes current.
    void setViewFocus();
    // The controller's list of this page; the page never deletes it.
    void setFfVideoModel(FfVideoModel* model);
    FfVideoModel* ffVideoModel() const { return m_model; }

    // The page's profile catalogue and the profile of new items. The
    // catalogue is loaded when the page is first shown or asked for it: it
    // loads FFmpeg and asks the graphics cards, which start-up need not wait for.
    VideoPageProfiles* profiles();
    QModelIndex currentProfileIndex();

public slots:
    // The page's "Preferences".
    void onActionOptionsClicked();

signals:
    void startPlaySelection();
    void stopPlaySelection();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_ripMode = false;
    FfVideoModel* m_model = nullptr;
    VideoPageProfiles* m_profiles = nullptr;
    bool m_profilesReady = false;
};
