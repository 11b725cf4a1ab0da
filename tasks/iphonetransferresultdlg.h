#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

// Tells the result of an export to a PC folder and offers to open the folder
// in the desktop's file browser.
class IPhoneTransferResultDlg : public QDialog
{
    Q_OBJECT

public:
    explicit IPhoneTransferResultDlg(QWidget* parent = nullptr);
    ~IPhoneTransferResultDlg() override;

    void setResult(const QString& title, const QString& text, bool hideOpenFolder);
    // Enables "Open Folder" for this folder.
    void setFolder(const QString& folder);
    QString folder() const { return m_folder; }

public slots:
    void onBtnOpenFolderClicked();

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslateUi();

    QLabel* m_labelResult = nullptr;
    QPushButton* m_btnOpenFolder = nullptr;
    QPushButton* m_btnOK = nullptr;
    QString m_folder;
    bool m_resultSet = false;
};
