#pragma once

#include <QDialog>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;

// Asks whether to skip one item, skip it and every later one, or cancel the
// whole operation. Ends with 0 (cancel), 1 (skip this one) or 2 (skip this
// and apply the same to all later ones); acting on it is the caller's.
class PMessageDlg : public QDialog
{
    Q_OBJECT

public:
    enum Answer {
        Cancel = 0,
        Skip = 1,
        SkipAll = 2
    };

    explicit PMessageDlg(QWidget* parent = nullptr);
    ~PMessageDlg() override;

    void setText(const QString& text);
    QString text() const;
    bool isApplyToAllChecked() const;

    // Once a Skip was given with the box checked, every later prompt of the
    // process opens with the box checked.
    static bool applyToAllChecked();

public slots:
    void onSkip();
    void onCancel();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void setupUi();
    void retranslateUi();

    static bool s_applyToAllChecked;

    QFrame* replacedlgframe;
    QGroupBox* replaceinfogroupBox;
    QLabel* infoTextBrowser;
    QFrame* frmButtonBoxBackGround;
    QCheckBox* yestoallcheckBox;
    QPushButton* btnCancel;
    QPushButton* btnSkip;
};
