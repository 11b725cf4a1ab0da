#pragma once

#include <QDialog>
#include <QStringList>

class QEvent;
class QFrame;
class QLabel;
class QPushButton;
class QTableWidget;

// The end of an add in which some files failed: each failed file with its
// reason, and an export of that list as tab-separated lines.
class FfAddFileResultDlg : public QDialog
{
    Q_OBJECT

public:
    explicit FfAddFileResultDlg(QWidget* parent = nullptr);
    ~FfAddFileResultDlg() override;

    void setInfoText(QString text);
    // The lists are parallel: reason i belongs to path i.
    void setFailedFiles(QStringList paths, QStringList reasons);
    // One line per failed file, path and reason separated by a tab; false when
    // the file cannot be written.
    bool exportFailedFiles(const QString& fileName) const;

protected:
    void changeEvent(QEvent* event) override;

private slots:
    void onExport();

private:
    void setupUi();
    void retranslateUi();

    QFrame* frmContent = nullptr;
    QLabel* lblInfo = nullptr;
    QTableWidget* tblFailedFiles = nullptr;
    QFrame* frmButtonBoxBackGround = nullptr;
    QPushButton* btnExport = nullptr;
    QPushButton* btnOK = nullptr;
    QStringList m_paths;
    QStringList m_reasons;
};
