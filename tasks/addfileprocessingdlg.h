#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;

// The small modal progress of the import scan: the file being worked on, the
// last result and a Cancel that only asks the scan to stop; the dialog stays
// until the scan has ended and its owner accepts it.
class AddFileProcessingDlg : public QDialog
{
    Q_OBJECT

public:
    explicit AddFileProcessingDlg(QWidget* parent = nullptr);
    ~AddFileProcessingDlg() override;

    void setResultText(const QString& text);
    void setProgressMaximum(int maximum);
    void setProgressValue(int value);

    // The whole "Processing:" text, and the part of it the label has room for.
    QString processingText() const;
    QString shownProcessingText() const;
    QString resultText() const;
    int progressMaximum() const;
    int progressValue() const;

signals:
    void userCancelProcess();

public slots:
    void onBtnCancelClicked();
    void setProcessingFilePath(QString path);
    void reject() override;

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void setupUi();
    void retranslateUi();

    QFrame* frmContent;
    QFrame* frmContentContainer;
    QStackedWidget* stackedWidget;
    QLabel* lblProcessFilePath;
    QLabel* lblProcessResult;
    QProgressBar* loadProgress;
    QFrame* frmButtonBoxBackGround;
    QPushButton* btnCancel;
};
