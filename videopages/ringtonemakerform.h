#pragma once

#include <QFrame>

class FfVideoModel;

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

private:
    FfVideoModel* m_model = nullptr;
};
