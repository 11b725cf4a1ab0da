/*
 * Declares a settings dialog that keeps two sets of values: the widgets the user edits and
 * m_loaded, a plain record of what the form showed when it was filled. loadOptions sets both,
 * which gives isChanged something to compare before the dialog is left. The static functions stand
 * outside that cycle: they need no dialog object and so have no form and no m_loaded to work on.
 * The widget classes are forward declared because the members are only pointers, which keeps their
 * headers out of every file that includes this one.
 */
#pragma once

#include <QDialog>
#include <QDialogButtonBox>
#include <QList>
#include <QString>

class QAbstractButton;
class QCheckBox;
class QCloseEvent;
class QComboBox;
class QEvent;
class QFrame;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;

// The "Preferences" of the video pages: output and snapshot folders, the
// snapshot format, what to do after a conversion, the processors and
// graphics cards conversions use, the update check and the DVD loading mode.
// Its static functions are how the rest of the application reaches the
// conversion settings (ConverterOptionHolder).
class OptionDialog : public QDialog
{
    Q_OBJECT

public:
    explicit OptionDialog(QWidget* parent = nullptr);
    ~OptionDialog() override;

    // Fills the form from the settings and remembers what it showed.
    void loadOptions();
    void saveOptions();

    // Static, so it can be asked without building the dialog; a form that happens to be open plays
    // no part in the answer through this class's members.
    static bool dvdShowModeSelection();
    static int dvdLoadingMode();
    // Threads a conversion uses: the processors "Conversion/CPUAffinity"
    // selects, from 1 to 8.
    static int convertThreadCount();
    static int processorCount();
    static bool isCUDASystemSupported();
    static void setCUDAEnabled(bool on);
    static bool isATISystemSupported();
    static bool isATIHardwareSupported();
    static bool isATISupportShowAtStartUp();
    static void setATISupportShowAtStartUp(bool show);

    // The remembered places of the file and folder dialogs, shared by every
    // picker of the application.
    static QString lastVideoFilePath();
    static void setLastVideoFilePath(const QString& path);
    static QString lastVideoFolder();
    static void setLastVideoFolder(const QString& folder);
    static QString lastDVDFolder();
    static void setLastDVDFolder(const QString& folder);
    static QString lastDVDIfoPath();
    static void setLastDVDIfoPath(const QString& path);
    static QString lastBDFolder();
    static void setLastBDFolder(const QString& folder);
    static void setLastBDPlaylist(const QString& playlist);

    static int videoViewShowMode();
    static void setVideoViewShowMode(int mode);

public slots:
    void accept() override;
    // Escape reaches QDialog::reject without a close event, while the window's close button
    // arrives as closeEvent, so both overrides matter to whatever must happen before the dialog
    // goes.
    void reject() override;

protected:
    // Qt reports a newly installed translator to widgets as a QEvent::LanguageChange through this
    // function.
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private slots:
    void onOutputFolderBrowseClicked();
    void onOutputFolderOpenClicked();
    void onSnapshotFolderBrowseClicked();
    void onSnapshotFolderOpenClicked();
    // The int has the form QCheckBox::stateChanged sends, a Qt::CheckState: 0 is unchecked and 2
    // is checked, so it must not be compared with 1 as if it were a bool.
    void onCUPAffinityStateChanged(int state);
    void onChkAutoUpdateStateChanged(int state);
    void onButtonBoxClicked(QAbstractButton* button);

private:
    // What the form showed when it was last filled. The -1 defaults lie outside the valid indexes
    // of a combo box, where -1 means no current entry, so an unfilled record is not mistaken for a
    // choice of the first entry.
    struct Loaded
    {
        QString outputFolder;
        QString snapshotFolder;
        int snapshotFormat = -1;
        int doneAction = -1;
        int cpuMask = 0;
        bool cuda = false;
        bool ati = false;
        bool autoUpdate = false;
        int updateInterval = -1;
        bool navigatorMode = false;
        bool parserMode = false;
        bool showModeSelection = false;
    };

    void setupUi();
    QGroupBox* setupOutputGroup(QWidget* page);
    QGroupBox* setupDoneGroup(QWidget* page);
    QGroupBox* setupCPUGroup(QWidget* page);
    QGroupBox* setupGPUGroup(QWidget* page);
    QGroupBox* setupUpdateGroup(QWidget* page);
    QWidget* setupDVDPage();
    void addCPUBoxes();
    void adaptToProduct();
    void retranslateUi();
    void fillListsAndLinks();
    void rememberLoadedValues();
    bool isChanged() const;
    // The return type is an enum nested in QDialogButtonBox, which a forward declaration cannot
    // provide; that is why this header includes the full class.
    QDialogButtonBox::StandardButton askSaveChanges();
    void setCPUAffinityChecks(int mask);
    int checkedCPUAffinity() const;
    void setOutputFolderIfWritable(const QString& folder);
    void refuseFolder(const QString& shownPath);
    void restoreDefaults();

    // The widget pointers start as null, so none of them may be used before the form has been
    // built.
    QTabWidget* tabWidget = nullptr;
    QWidget* pageGeneral = nullptr;
    QWidget* pageDVD = nullptr;
    QGroupBox* groupBox = nullptr;
    QLabel* lblOutputFolder = nullptr;
    QLineEdit* editOutputFolder = nullptr;
    QPushButton* btnOutputFolderBrowse = nullptr;
    QPushButton* btnOutputFolderOpen = nullptr;
    QLabel* lblSnapshotFolder = nullptr;
    QLineEdit* editSnapshotFolder = nullptr;
    QPushButton* btnSnapshotFolderBrowse = nullptr;
    QPushButton* btnSnapshotFolderOpen = nullptr;
    QLabel* lblSnapshotFormat = nullptr;
    QComboBox* cmbSnapshotType = nullptr;
    QGroupBox* groupBox_2 = nullptr;
    QLabel* lblDoneAction = nullptr;
    QComboBox* cmbConvertionDoneAction = nullptr;
    QGroupBox* groupBoxCPU = nullptr;
    QLabel* lblCPUAffinity = nullptr;
    QGridLayout* layoutCPUAffinity = nullptr;
    // Held as a list because the number of boxes is not fixed in the class, unlike the single
    // named widgets around it.
    QList<QCheckBox*> m_cpuBoxes;
    QGroupBox* grpCUDASetting = nullptr;
    QCheckBox* chkCUDAFlag = nullptr;
    QCheckBox* chkATIFlag = nullptr;
    QLabel* lblCUDALogo = nullptr;
    QLabel* lblATILogo = nullptr;
    QLabel* lblCUDALink = nullptr;
    QGroupBox* groupUpdateSetting = nullptr;
    QCheckBox* chkAutoUpdate = nullptr;
    QComboBox* cmbUpdateInterval = nullptr;
    QGroupBox* groupBox_4 = nullptr;
    QRadioButton* rBtnNavigatorMode = nullptr;
    QRadioButton* rBtnParserMode = nullptr;
    QCheckBox* chkBoxShowModeSel = nullptr;
    QFrame* frmButtonBoxBackGround = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    Loaded m_loaded;
};
