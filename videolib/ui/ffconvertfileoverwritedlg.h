#pragma once

#include <QDialog>
#include <QString>

class QAbstractButton;
class QCheckBox;
class QDialogButtonBox;
class QEvent;
class QFrame;
class QLabel;

// "Confirm File Replace": whether a conversion may replace an output file
// that exists. The dialog ends with a standard-button code: Yes, No or
// Cancel, or Yes to All and No to All when the answer is to apply to the
// following files too.
class FfConvertFileOverwriteDlg : public QDialog
{
    Q_OBJECT

public:
    explicit FfConvertFileOverwriteDlg(QWidget* parent = nullptr);
    ~FfConvertFileOverwriteDlg() override;

    void setExistingFilePath(const QString& path);

protected:
    void changeEvent(QEvent* event) override;

private slots:
    void onBtnYesClicked();
    void onBtnNoClicked();
    void onBtnCancelClicked();
    void onButtonBoxClicked(QAbstractButton* button);

private:
    void setupUi();
    void retranslateUi();

    QFrame* frmContent = nullptr;
    QFrame* frmContentContainer = nullptr;
    QLabel* labelMessage = nullptr;
    QFrame* frmButtonBoxBackGround = nullptr;
    QCheckBox* chkApplyToFollowing = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
    QString m_path;
};
