#pragma once

#include <QDialog>

class QCloseEvent;
class QEvent;
class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class ZuWaitingBar;

// The modal wait while a DVD or Blu-ray disc is analysed on a worker thread.
// Every way of closing it only asks for cancellation; the loader accepts it
// when its worker has finished.
class FfAddDVDProcessingDlg : public QDialog
{
    Q_OBJECT

public:
    explicit FfAddDVDProcessingDlg(QWidget* parent = nullptr);
    ~FfAddDVDProcessingDlg() override;

    bool isUserCanceled() const { return m_canceled; }

signals:
    void userCanceled();

public slots:
    void setAddDVDProcessingInfo(QString strInfo);
    void setUserCanceled(bool bUserCanceled);
    void reject() override;
    void onBtnCancelClicked();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void setupUi();
    void retranslateUi();

    QFrame* frmContent = nullptr;
    QFrame* frmContentContainer = nullptr;
    QLabel* labelInfo = nullptr;
    ZuWaitingBar* lblScan = nullptr;
    QProgressBar* progressBar = nullptr;
    QFrame* frmButtonBoxBackGround = nullptr;
    QPushButton* btnCancel = nullptr;
    bool m_canceled = false;
};
