#pragma once

#include <QDialog>

class QAbstractButton;
class QDialogButtonBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QStackedWidget;
class QToolButton;

// Asks, before SMS or contacts are written to the PC, what to write and where.
// The answer is the exec() result (0 = cancelled); the folder is left in
// toolbarOutputFolder for the opener to read.
class smsSaveMegTypeDialog : public QDialog
{
    Q_OBJECT

public:
    // Result codes of the SMS page.
    enum SmsExportType {
        SmsTextOnly = 1,
        SmsMediaOnly = 2,
        SmsEverything = 3
    };
    // Result codes of the contacts page.
    enum ContactExportType {
        ContactVcfFiles = 1,
        ContactVcfSingleFile = 2,
        ContactCsvGoogle = 3,
        ContactCsvHotmail = 4,
        ContactCsvYahoo = 5,
        ContactCsvOutlook = 6
    };
    enum Page {
        SmsPage = 0,
        ContactPage = 1
    };

    explicit smsSaveMegTypeDialog(QWidget* parent = nullptr);
    ~smsSaveMegTypeDialog() override;

    // The code OK would give now.
    int chosenCode() const;

    // Where exports of phone data go unless the user says otherwise: the
    // output folder shown last, else the Destination Directory.
    static QString defaultExportFolder();

    // Asks for a folder; empty when cancelled, when the answer is `unchanged`,
    // or when the folder is not writable (the user is told).
    static QString chooseWritableFolder(QWidget* parent, const QString& start, const QString& unchanged = QString());

public slots:
    void showPage(int page);
    void onBtnBrowseClicked();
    void onBtnFolderOpenClicked();
    void onSetDstDir();
    void onDone();
    void onCancel();
    void onButtonBoxClicked(QAbstractButton* button);

protected:
    void changeEvent(QEvent* event) override;

private:
    void setupUi();
    void retranslateUi();
    void showFolder(const QString& folder);
    // The folder typed or chosen, made when missing; false (the user is
    // told) when it cannot be written.
    bool takeTypedFolder();

    QStackedWidget* m_stackedWidget = nullptr;
    QGroupBox* m_groupSms = nullptr;
    QGroupBox* m_groupContact = nullptr;
    QGroupBox* m_groupFolder = nullptr;
    QRadioButton* m_saveAll = nullptr;
    QRadioButton* m_saveText = nullptr;
    QRadioButton* m_saveBin = nullptr;
    QRadioButton* m_vcfWhole = nullptr;
    QRadioButton* m_vcfSingle = nullptr;
    QRadioButton* m_csvGoogle = nullptr;
    QRadioButton* m_csvHotmail = nullptr;
    QRadioButton* m_csvYahoo = nullptr;
    QRadioButton* m_csvOutlook = nullptr;
    QLineEdit* m_leOutputFolder = nullptr;
    QToolButton* m_btnBrowser = nullptr;
    QToolButton* m_btnOpenOutputFolder = nullptr;
    QDialogButtonBox* m_buttonBox = nullptr;
};
