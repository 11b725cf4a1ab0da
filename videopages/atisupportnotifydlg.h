#pragma once

#include <QDialog>

class QCheckBox;
class QDialogButtonBox;
class QEvent;
class QLabel;

// Tells that AMD's accelerated conversion needs AMD's graphics driver, with
// a link to more about it. OK stores whether the notice may come again in a
// later run; Escape stores nothing.
class ATISupportNotifyDlg : public QDialog
{
    Q_OBJECT

public:
    explicit ATISupportNotifyDlg(QWidget* parent = nullptr);
    ~ATISupportNotifyDlg() override;

public slots:
    void accept() override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void setupUi();
    void retranslateUi();
    void updateLinkText();

    QLabel* label = nullptr;
    QLabel* labelATISupport = nullptr;
    QCheckBox* chkHideThisMsg = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
};
