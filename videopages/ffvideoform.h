#pragma once

#include <QFrame>

class FfVideoModel;

// The DVD rip and video converter pages: one class, two modes. The source
// list, profiles and conversion join with the video pages.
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

signals:
    void startPlaySelection();
    void stopPlaySelection();

private:
    bool m_ripMode = false;
    FfVideoModel* m_model = nullptr;
};
