#pragma once

#include <functional>

#include <QFrame>

class QMenu;
class QToolButton;

// The four-button bar of the lists kept on the PC (My Cache, the video and
// ringtone pages); its owner sets the mode that decides its tips and wiring.
class BShortToolBarForm : public QFrame
{
    Q_OBJECT

public:
    explicit BShortToolBarForm(QWidget* parent = nullptr);

    void setActionButtonsEnabled(bool on);
    void setMyCacheMode();
    void setRingtoneMode();
    void setImportMode();
    void setConvertMode();
    // For a page that shows a list of its own (after setMyCacheMode): To
    // Device announces ToDeviceAction instead of running the controller's
    // import of the current list, To Device follows that page's checked count,
    // and the buttons that would act on the current list are hidden.
    void setOwnCheckedCount(std::function<int()> count);
    QMenu* deviceMenu() const { return m_deviceMenu; }

signals:
    void ToDeviceAction();

public slots:
    void onUpdateButtonStatus4MyCache();
    void onToDeviceMenuAboutToShow();
    void onImportFiles2SelectDevice();

protected:
    void changeEvent(QEvent* event) override;

private:
    void setupUi();
    void retranslateUi();
    void applyModeTips();

    QToolButton* m_btnDelete = nullptr;
    QToolButton* m_btnToDevice = nullptr;
    QToolButton* m_btnToPC = nullptr;
    QToolButton* m_btnToiTunes = nullptr;
    QMenu* m_deviceMenu = nullptr;
    bool m_myCacheMode = false;
    std::function<int()> m_ownCheckedCount;
    int m_tipMode = 0;
};
