#pragma once

#include <QDialog>
#include <QString>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class ShowContentsPage;

// The preferences dialog: five pages of folders, rules, prompts, tree
// contents, DVD loading, graphics acceleration and update checks. It edits
// currentPreferences with their "Preferences/…" keys, and a few settings of
// its own directly in the store. Nothing is written before Ok, or Yes in the
// save prompt; a changed folder is checked first and a bad one refused.
class preferencesdlg : public QDialog
{
    Q_OBJECT

public:
    // The page index used by Restore Defaults.
    enum Page {
        PageGeneral = 0,
        PageShowContents = 1,
        PageFile = 2,
        PageConvert = 3,
        PageOutput = 4
    };

    explicit preferencesdlg(QWidget* parent = nullptr);
    ~preferencesdlg() override;

    // Fills every control from the values in force and adapts the pages to
    // the product; called once before the frame runs.
    void loadPreferences();
    void savePreferences();
    void saveExtraSettings();
    // A control of a Preferences value differs from currentPreferences.
    bool preferencesChanged() const;
    // The answer of the save prompt; No without a prompt when nothing changed.
    int askSaveChanges();

    ShowContentsPage* showContents() const { return m_showContents; }

signals:
    void resetpreparms();

public slots:
    void accept() override;
    void reject() override;

    void onChangeDisplayPage();
    void onOutputToFolderChecked();
    void onCreateSubFolderChecked();
    void onCheckBoxGenreToggled();
    void onCheckBoxArtistToggled();
    void onCheckBoxAlbumToggled();
    void onButtonBoxClicked(QAbstractButton* button);
    void onBrowseriTunesClicked();
    void onOpeniTunesClicked();
    void onOpenLogClicked();
    void onBtnBrowseClicked();
    void SelectBackupFolder();
    void onBtnFolderOpenClicked();
    void onBtnBrowseClicked2();
    void onBtnFolderOpenClicked2();
    void onBrowserMyCacheClicked();
    void onOpenMyCacheClicked();
    void onChkAutoUpdateStateChanged(int state);

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct FolderField
    {
        QLineEdit* edit;
        QString loaded;
    };

    void setupUi();
    void setupGeneralPage(QVBoxLayout* layout);
    void setupFilePage(QVBoxLayout* layout);
    void setupConvertPage(QVBoxLayout* layout);
    void setupOutputPage(QVBoxLayout* layout);
    void retranslateUi();
    void applyProductTexts();
    void connectSlots();
    void setupAccelerationAndUpdate();
    void loadExtraSettings();
    void adaptToProduct();
    void restoreDefaults(int page);
    void showPage(int page);
    void keepOneSubFolder(QCheckBox* toggled);
    void loadOutputRule(int rule);
    void checkCopyRule(int rule);
    void checkConvertRule(int rule);
    int copyRuleChecked() const;
    int convertRuleChecked() const;
    // Ok and Yes end here: nothing is written when a changed folder is refused.
    bool saveIfFoldersAccepted();
    bool foldersAccepted();
    // Algorithms of the folder pickers: `converted` compares and reports the
    // folder in native form; `productTitle` titles a refusal by the product.
    void takeChosenFolder(QLineEdit* field, const QString& chosen, bool converted, bool productTitle);
    void openFolder(const QString& folder);

    QFrame* m_frmTabBar = nullptr;
    QToolButton* m_btnGeneral = nullptr;
    QToolButton* m_btnShowContents = nullptr;
    QToolButton* m_btnFile = nullptr;
    QToolButton* m_btnConvert = nullptr;
    QToolButton* m_btnOutput = nullptr;
    // The five above, in page order.
    QToolButton* m_tabs[5] = {};
    QStackedWidget* m_stackedWidget = nullptr;
    QFrame* m_pageFrames[5] = {};
    QDialogButtonBox* m_buttonBox = nullptr;

    QGroupBox* m_grpDisplay = nullptr;
    QCheckBox* m_chkTaskCompletedInfo = nullptr;
    QCheckBox* m_chkConvertInfo = nullptr;
    QGroupBox* m_gbiTunesTempFolder = nullptr;
    QLabel* m_lbliTunes = nullptr;
    QLabel* m_lbliTunesNote = nullptr;
    QLineEdit* m_editiTunes = nullptr;
    QToolButton* m_btnBrowseriTunes = nullptr;
    QToolButton* m_btnOpeniTunes = nullptr;
    QGroupBox* m_gbLog = nullptr;
    QLabel* m_lblLog = nullptr;
    QLineEdit* m_lineEditLog = nullptr;
    QToolButton* m_btnOpenLog = nullptr;
    QGroupBox* m_groupUpdateSetting = nullptr;
    QCheckBox* m_chkAutoUpdate = nullptr;
    QComboBox* m_cmbUpdateInterval = nullptr;

    ShowContentsPage* m_showContents = nullptr;

    QGroupBox* m_gbMyCache = nullptr;
    QLabel* m_lblMyCache = nullptr;
    QLineEdit* m_editMyCacheFolder = nullptr;
    QToolButton* m_btnBrowserMyCache = nullptr;
    QToolButton* m_btnOpenMyCache = nullptr;
    QGroupBox* m_gbCopyRuleConvert = nullptr;
    QRadioButton* m_convertRules[4] = {};

    QGroupBox* m_grpDVDMode = nullptr;
    QRadioButton* m_rBtnNavigatorMode = nullptr;
    QRadioButton* m_rBtnParserMode = nullptr;
    QCheckBox* m_chkBoxShowModeSel = nullptr;
    QGroupBox* m_grpCUDASetting = nullptr;
    QCheckBox* m_chkCUDAFlag = nullptr;
    QCheckBox* m_chkATIFlag = nullptr;
    QLabel* m_lblCUDALogo = nullptr;
    QLabel* m_lblCUDALink = nullptr;
    QLabel* m_lblATILogo = nullptr;
    QLabel* m_lblATILink = nullptr;
    QLabel* m_lblNoGPU = nullptr;

    QGroupBox* m_gbSettings = nullptr;
    QRadioButton* m_rdbOutToFolder = nullptr;
    QRadioButton* m_rdbCreateSubfolder = nullptr;
    QCheckBox* m_cbGenre = nullptr;
    QCheckBox* m_cbArtist = nullptr;
    QCheckBox* m_cbAlbum = nullptr;
    QGroupBox* m_gbCopyRule = nullptr;
    QRadioButton* m_copyRules[4] = {};
    QGroupBox* m_gbOutput = nullptr;
    QLabel* m_lblDestination = nullptr;
    QLineEdit* m_lineEditDestination = nullptr;
    QToolButton* m_btnBrowser2 = nullptr;
    QToolButton* m_btnOpen2 = nullptr;
    QGroupBox* m_gbTemporary = nullptr;
    QLabel* m_lblTempDir = nullptr;
    QLineEdit* m_lineEditTempDir = nullptr;
    QToolButton* m_btnBrowser = nullptr;
    QToolButton* m_btnOpen = nullptr;

    FolderField m_folders[4] = {};

    QString m_snapshotFolder;
    bool m_snapshotCUDA = false;
    bool m_snapshotATI = false;
    bool m_snapshotNavigator = false;
    bool m_snapshotParser = false;
    bool m_snapshotShowMode = false;
    bool m_snapshotAutoUpdate = false;
    int m_snapshotInterval = -1;
};
