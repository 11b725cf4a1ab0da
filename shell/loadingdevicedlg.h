#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class ZuWaitingBar;

// The "Connecting" notice shown while a device loads or refreshes. Neither
// Enter, Esc nor a button closes it: only its owner removes it once no device
// arrival is pending.
class LoadingDeviceDlg : public QDialog
{
    Q_OBJECT

public:
    explicit LoadingDeviceDlg(QWidget* parent = nullptr);
    ~LoadingDeviceDlg() override;

public slots:
    void accept() override;
    void reject() override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void setupUi();
    void retranslateUi();

    QFrame* m_frmLoadDevice = nullptr;
    QLabel* m_lblLoadingTip = nullptr;
    ZuWaitingBar* m_lblLoadingGif = nullptr;
};
