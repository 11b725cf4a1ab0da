#pragma once

#include <QFrame>

class QAction;
class QHBoxLayout;
class QLabel;
class QMenu;
class QToolButton;

// The tool bar of the device media views: add files or a folder, delete,
// edit tags, copy to another device, export to the PC or to iTunes, find
// lost files. It owns no data: each refresh reads the controller's tests.
class BLongToolBarForm : public QFrame
{
    Q_OBJECT

public:
    explicit BLongToolBarForm(QWidget* parent = nullptr);

    void updateButtonStatus();
    QMenu* deviceMenu() const { return m_deviceMenu; }

signals:
    void EditAction();

public slots:
    void onToDeviceMenuAboutToShow();
    void onImportFiles2SelectDevice();
    // The device-repair entry for the current device, when it is a connected one.
    void onCheckCurrentDevice();

protected:
    void changeEvent(QEvent* event) override;

private:
    void setupUi();
    void retranslateUi();
    QToolButton* addButton(const char* name);

    QHBoxLayout* m_layout = nullptr;
    QToolButton* m_btnAdd = nullptr;
    QToolButton* m_btnDelete = nullptr;
    QLabel* m_lblLine1 = nullptr;
    QToolButton* m_btnEdit = nullptr;
    QLabel* m_lblLine2 = nullptr;
    QToolButton* m_btnToDevice = nullptr;
    QToolButton* m_btnToPC = nullptr;
    QToolButton* m_btnToiTunes = nullptr;
    QToolButton* m_btnDoctor = nullptr;
    QAction* m_addFilesAction = nullptr;
    QAction* m_addFolderAction = nullptr;
    QMenu* m_deviceMenu = nullptr;
};
