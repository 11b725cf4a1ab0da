#pragma once

#include <QDialog>

class QCloseEvent;
class QEvent;
class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class ZuWaitingBar;

// The modal progress of adding files to a video list: a scanning page while the
// files are counted, then the file in work, the last result and a progress bar.
// Cancel, Escape and closing the window only ask the add to stop; the add
// closes the dialog once its worker has ended.
class FfAddFileProcessingDlg : public QDialog
{
    Q_OBJECT

public:
    explicit FfAddFileProcessingDlg(QWidget* parent = nullptr);
    ~FfAddFileProcessingDlg() override;

    void setProcessingResult(QString status);
    bool isUserCanceled() const { return m_canceled; }
    void setProgressMaximum(int maximum);
    // Held within the maximum: one sheet added for several profiles counts
    // more than once.
    void setProgressValue(int value);
    void showScanPage(bool scanning);

signals:
    void userCancelProcess();

public slots:
    void setProcessingFilePath(QString strFilePath);
    void reject() override;

protected slots:
    void onBtnCancelClicked();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void setupUi();
    void retranslateUi();
    void requestCancel();

    QFrame* frmContent = nullptr;
    QFrame* frmContentContainer = nullptr;
    QStackedWidget* stackedWidget = nullptr;
    QLabel* lblProcessFilePath = nullptr;
    QLabel* lblProcessResult = nullptr;
    QProgressBar* loadProgress = nullptr;
    QLabel* lblInfo = nullptr;
    ZuWaitingBar* lblScan = nullptr;
    QProgressBar* progressBar = nullptr;
    QFrame* frmButtonBoxBackGround = nullptr;
    QPushButton* btnCancel = nullptr;
    bool m_canceled = false;
};
