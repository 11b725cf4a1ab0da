#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class QToolButton;

// Start-up notice that the device layer did not start, with the steps to fix
// it. Its check box switches the notice off for later starts.
class loadmobilefaileddlg : public QDialog
{
    Q_OBJECT

public:
    explicit loadmobilefaileddlg(QWidget* parent = nullptr);
    ~loadmobilefaileddlg() override;

    static QString settingsKey();

public slots:
    // Stores whether to show the notice again, then closes.
    void closedlg();

protected:
    void changeEvent(QEvent* event) override;

private:
    void setupUi();
    void retranslateUi();

    QToolButton* m_lbliTunesWarnIcon = nullptr;
    QLabel* m_lblWarning = nullptr;
    QLabel* m_label7 = nullptr;
    QLabel* m_label2 = nullptr;
    QLabel* m_label6 = nullptr;
    QLabel* m_label8 = nullptr;
    QLabel* m_label9 = nullptr;
    QLabel* m_label = nullptr;
    QCheckBox* m_chkShowAgain = nullptr;
    QPushButton* m_okButton = nullptr;
};
