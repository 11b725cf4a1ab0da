#pragma once

#include <QFrame>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QToolButton;

// The output-folder bar shown with the media views: the folder exports go
// to, the "Transfer to iTunes" choice, and the transfer and backup buttons
// of phone data. Every such bar shows the folder chosen in any of them.
class BOptionToolBarForm : public QFrame
{
    Q_OBJECT

public:
    explicit BOptionToolBarForm(QWidget* parent = nullptr);

    void updateButtonStatus();
    void showPhoneDataButtons(int disableTransfer);

signals:
    void onIPhoneTransferStartsignal(QString folder);
    void onBackupStartsignal(QString folder);
    void DisplayPathChange(QString path);

public slots:
    void onPrepareIPhoneTransfer();
    void onPrepareBackup();
    void onBtnBrowseClicked();
    void onBtnFolderOpenClicked();
    void onToiTunesStateChanged(int state);
    void onSetDstDir();
    void onChangeDisplayPath(QString path);

protected:
    void changeEvent(QEvent* event) override;

private:
    void setupUi();
    void retranslateUi();
    void forceToiTunesOff();
    void showFolder(const QString& path);
    QString shownFolderOrDestination() const;

    QLabel* m_lblOpenFolderTip = nullptr;
    QLineEdit* m_leOutputFolder = nullptr;
    QToolButton* m_btnBrowser = nullptr;
    QToolButton* m_btnOpenOutputFolder = nullptr;
    QCheckBox* m_cbToiTunes = nullptr;
    QToolButton* m_btnTransferToPC = nullptr;
    QToolButton* m_btnIPhoneTransferToPC = nullptr;
    QToolButton* m_btnBackupToPC = nullptr;
    bool m_savedToiTunesChecked = false;
    bool m_toiTunesForcedOff = false;
};
