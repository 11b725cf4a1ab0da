/*
 * Builds the five-page preferences dialog in code, fills it from currentPreferences and the
 * application settings, and writes both back when it is accepted. The constructor only creates and
 * connects the widgets; loadPreferences() has to run afterwards, as it fills the fields, takes the
 * snapshots and hides what the product does not offer. Edits are found by comparing the widgets
 * partly with currentPreferences and partly with those snapshots. OK, Cancel and the window frame
 * share one saving path, which checks changed folders before it stores anything.
 */
#include "shell/preferencesdlg.h"

#include <algorithm>
#include <initializer_list>

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "codecline.h"
#include "zufileutils.h"
#include "zumessagebox.h"
#include "zuproductinfo.h"
#include "zuresourcemgr.h"
#include "zusettings.h"

#include "core/services/isoneof.h"
#include "core/services/sharedhelpers.h"
#include "core/services/userprompter.h"
#include "core/settings/accelerationsettings.h"
#include "core/settings/globalsettings.h"
#include "core/settings/preferencevalues.h"
#include "core/settings/productswitches.h"
#include "shell/preferencefoldercheck.h"
#include "shell/showcontentspage.h"

namespace {

// The media engine's answers, asked at most once per process.
bool cudaSupportTested = false;
bool cudaSupported = false;
bool atiSupportTested = false;
bool atiSupported = false;

// These are the names the values are stored under, so changing one, even the spelling in
// CovertReplaceRule, would lose the user's stored choice.
const QString kKeyInputContent = QStringLiteral("Preferences/Input Content");
const QString kKeyOutputRule = QStringLiteral("Preferences/Output Rule");
const QString kKeySubFolderRule = QStringLiteral("Preferences/Sub Folder Rule");
const QString kKeyCopyRule = QStringLiteral("Preferences/Copy Rule");
const QString kKeyConvertRule = QStringLiteral("Preferences/CovertReplaceRule");
const QString kKeyITunes = QStringLiteral("Preferences/iTunes Directory");
const QString kKeyPromptInfo = QStringLiteral("Preferences/PromptInfo");
const QString kKeyBackup = QStringLiteral("Preferences/Backup Directory");
const QString kKeyDestination = QStringLiteral("Preferences/Destination Directory");
const QString kKeyCache = QStringLiteral("Preferences/Cache Directory");
const QString kKeyShowModeSel = QStringLiteral("DVD/ShowModeSel");
const QString kKeyLoadingMode = QStringLiteral("DVD/DVDLoadingMode");

// The numbers stored for the DVD loading mode. On loading, a value other than the parser's counts
// as navigator.
const int kNavigatorMode = 3;
const int kParserMode = 2;
// Must be the data of an item in the interval box (1, 7 or 30), or restoring the defaults would
// select nothing.
const int kDefaultInterval = 7;

// Positions in m_folders. pageOfField in foldersAccepted() lists the pages in the same order, so
// both have to change together.
enum FolderIndex {
    FolderITunes = 0,
    FolderMyCache = 1,
    FolderDestination = 2,
    FolderBackup = 3
};

bool switchParam(const char* key)
{
    return productSwitchValue(ZuProductInfo::instance()->extendParam(QLatin1String(key)));
}

void store(const QString& key, const QVariant& value)
{
    ZuSettings::instance()->setApplicationParam(key, value);
}

// Creates a child widget with an object name, by which style sheets and findChild() can reach it.
// The parent owns it.
template <class W> W* named(QWidget* parent, const char* name)
{
    auto* widget = new W(parent);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// The widgets one under the other in the group box.
void stackInGroup(QGroupBox* group, std::initializer_list<QWidget*> widgets)
{
    auto* layout = new QVBoxLayout(group);
    for (QWidget* widget : widgets)
        layout->addWidget(widget);
}

QVBoxLayout* tightColumn(QWidget* owner)
{
    auto* layout = new QVBoxLayout(owner);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

// Puts the cursor at the start, so that a path too long for the field shows its beginning and not
// its end.
void showStart(QLineEdit* field, const QString& text)
{
    field->setText(text);
    field->setCursorPosition(0);
    field->deselect();
}

// Expects exactly four radios. With none checked the index is 0 and the result null, so a caller
// that reads only the index cannot tell this from the first radio being checked.
QRadioButton* firstChecked(QRadioButton* const* radios, int* index)
{
    for (int i = 0; i < 4; ++i) {
        if (radios[i]->isChecked()) {
            *index = i;
            return radios[i];
        }
    }
    *index = 0;
    return nullptr;
}

// Checks the radio at the rule's position. A rule outside 0 to 3, say 7, leaves all four
// unchecked.
void checkRule(QRadioButton* const* radios, int rule)
{
    if (rule < 0 || rule > 3) {
        // No radio at all: a group of auto-exclusive radios has to let go first.
        for (int i = 0; i < 4; ++i) {
            // Qt does not let the checked radio of an exclusive group be unchecked, so
            // exclusiveness is lifted for the change and put back afterwards.
            radios[i]->setAutoExclusive(false);
            radios[i]->setChecked(false);
            radios[i]->setAutoExclusive(true);
        }
        return;
    }
    radios[rule]->setChecked(true);
}

}  // namespace

preferencesdlg::preferencesdlg(QWidget* parent)
    : QDialog(parent)
{
    // The order matters: connecting needs the widgets, and the slots have to be connected before
    // loadPreferences() clicks the output radios, which relies on them.
    setupUi();
    connectSlots();
    m_stackedWidget->setCurrentIndex(PageGeneral);
    // The log folder is no preference: the field shows the default folder, cannot be edited, and
    // is neither compared nor saved.
    showStart(m_lineEditLog, defaultPreferences.logDirectory);
    m_lineEditLog->setReadOnly(true);
    setupAccelerationAndUpdate();
    retranslateUi();
}

preferencesdlg::~preferencesdlg() = default;

void preferencesdlg::setupUi()
{
    setObjectName(QStringLiteral("preferencesdlg"));
    resize(619, 517);
    auto* dialogLayout = tightColumn(this);
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    dialogLayout->addLayout(row);

    m_frmTabBar = named<QFrame>(this, "frmTabBar");
    m_frmTabBar->setMinimumWidth(98);
    auto* tabs = tightColumn(m_frmTabBar);
    // Makes one checkable tab button and adds it to the column. The buttons are in no exclusive
    // group, so showPage() keeps exactly one of them checked.
    auto tab = [this, tabs](const char* name) {
        auto* button = named<QToolButton>(m_frmTabBar, name);
        button->setCheckable(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        tabs->addWidget(button);
        return button;
    };
    m_btnGeneral = tab("btnGeneral");
    m_btnGeneral->setChecked(true);
    m_btnShowContents = tab("btnShowContents");
    m_btnFile = tab("btnFile");
    m_btnConvert = tab("btnConvert");
    m_btnOutput = tab("btnOutput");
    // The position in this array is the page number that showPage() receives, so it must match the
    // order of the pages added below and the Page constants.
    QToolButton* const order[5] = {m_btnGeneral, m_btnShowContents, m_btnFile, m_btnConvert, m_btnOutput};
    std::copy(std::begin(order), std::end(order), m_tabs);
    tabs->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    row->addWidget(m_frmTabBar);

    m_stackedWidget = named<QStackedWidget>(this, "stackedWidget");
    m_stackedWidget->setMinimumWidth(488);
    // Object names of each page and of the frame inside it, in tab order.
    const char* const pages[5][2] = {{"pgGeneral", "frmGeneral"},
                                     {"pgShowContents", "frmShowContents"},
                                     {"pgFile", "frmFile"},
                                     {"pgConvert", "frmConvert"},
                                     {"pgOutput", "frmOutput"}};
    QVBoxLayout* pageLayouts[5] = {};
    for (int i = 0; i < 5; ++i) {
        auto* page = named<QWidget>(m_stackedWidget, pages[i][0]);
        tightColumn(page);
        // Each page holds a single frame that carries the contents. The set-up functions build on
        // the frame, and showPage() shows or hides it along with the stack.
        m_pageFrames[i] = named<QFrame>(page, pages[i][1]);
        page->layout()->addWidget(m_pageFrames[i]);
        pageLayouts[i] = new QVBoxLayout(m_pageFrames[i]);
        m_stackedWidget->addWidget(page);
    }
    // The output page has to come after the general and the file page, because it gathers the
    // folder fields those two create.
    setupGeneralPage(pageLayouts[PageGeneral]);
    m_showContents = new ShowContentsPage(m_pageFrames[PageShowContents], this);
    setupFilePage(pageLayouts[PageFile]);
    setupConvertPage(pageLayouts[PageConvert]);
    setupOutputPage(pageLayouts[PageOutput]);
    // Added after all groups, so the spacer takes the spare height and the groups stay at the top
    // of their page.
    for (QVBoxLayout* layout : pageLayouts)
        layout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    row->addWidget(m_stackedWidget);

    auto* buttonFrame = named<QFrame>(this, "frmButtonBoxBackGround");
    buttonFrame->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* buttonLayout = new QVBoxLayout(buttonFrame);
    buttonLayout->setObjectName(QStringLiteral("verticalLayout_3"));
    buttonLayout->setContentsMargins(0, 0, 0, 0);
    m_buttonBox = named<QDialogButtonBox>(buttonFrame, "PredlgButtonBox");
    m_buttonBox->setOrientation(Qt::Horizontal);
    m_buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel
                                    | QDialogButtonBox::RestoreDefaults);
    buttonLayout->addWidget(m_buttonBox);
    dialogLayout->addWidget(buttonFrame);
}

namespace {

// A label, then a field with its browse and open buttons (no browse button
// when browseName is null).
QLineEdit* folderRow(QGroupBox* group, const char* labelName, QLabel** label, const char* editName,
                     const char* browseName, QToolButton** browse, const char* openName, QToolButton** open)
{
    // This layout stays on the group, so a caller can add more widgets below the row through
    // group->layout().
    auto* layout = new QVBoxLayout(group);
    *label = named<QLabel>(group, labelName);
    layout->addWidget(*label);
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    auto* edit = named<QLineEdit>(group, editName);
    row->addWidget(edit);
    // Without a name the browse pointer is not touched, so the log row can pass null for both.
    if (browseName) {
        *browse = named<QToolButton>(group, browseName);
        (*browse)->setIcon(group->style()->standardIcon(QStyle::SP_DirOpenIcon));
        row->addWidget(*browse);
    }
    *open = named<QToolButton>(group, openName);
    (*open)->setIcon(group->style()->standardIcon(QStyle::SP_DirLinkIcon));
    row->addWidget(*open);
    layout->addLayout(row);
    return edit;
}

// Four rule radios in a 2 x 2 grid right of a spacer column.
void ruleGrid(QGroupBox* group, QRadioButton** radios, const char* const names[4])
{
    auto* grid = new QGridLayout(group);
    grid->addItem(new QSpacerItem(20, 20, QSizePolicy::Fixed, QSizePolicy::Minimum), 0, 0);
    for (int i = 0; i < 4; ++i) {
        radios[i] = named<QRadioButton>(group, names[i]);
        // Radio 0 goes to row 0, column 1, and radio 3 to row 1, column 2 (3 / 2 = 1, 1 + 3 % 2 =
        // 2); column 0 holds the spacer.
        grid->addWidget(radios[i], i / 2, 1 + i % 2);
    }
}

}  // namespace

void preferencesdlg::setupGeneralPage(QVBoxLayout* layout)
{
    QWidget* frame = m_pageFrames[PageGeneral];
    m_grpDisplay = named<QGroupBox>(frame, "grpDisplay");
    m_chkTaskCompletedInfo = named<QCheckBox>(m_grpDisplay, "chkTaskCompletedInfo");
    m_chkConvertInfo = named<QCheckBox>(m_grpDisplay, "chkConvertInfo");
    stackInGroup(m_grpDisplay, {m_chkTaskCompletedInfo, m_chkConvertInfo});
    layout->addWidget(m_grpDisplay);

    m_gbiTunesTempFolder = named<QGroupBox>(frame, "gbiTunesTempFolder_2");
    m_editiTunes = folderRow(m_gbiTunesTempFolder, "prelblDestination_4", &m_lbliTunes, "EditiTunes",
                             "prebtnBrowseriTunes", &m_btnBrowseriTunes, "prebtnOpeniTunes", &m_btnOpeniTunes);
    // The folder stands in for iTunes, which does not run here; the page says so.
    m_lbliTunesNote = named<QLabel>(m_gbiTunesTempFolder, "lbliTunesNote");
    m_lbliTunesNote->setWordWrap(true);
    // Starts from the label's own palette and changes only the text colour, to the one used for
    // placeholder texts, so the note follows the current colour scheme.
    QPalette muted = m_lbliTunesNote->palette();
    muted.setColor(QPalette::WindowText, muted.color(QPalette::PlaceholderText));
    m_lbliTunesNote->setPalette(muted);
    m_gbiTunesTempFolder->layout()->addWidget(m_lbliTunesNote);
    layout->addWidget(m_gbiTunesTempFolder);

    m_gbLog = named<QGroupBox>(frame, "gbMyCache_2");
    m_lineEditLog = folderRow(m_gbLog, "prelblDestination_5", &m_lblLog, "lineEditLog", nullptr, nullptr,
                              "prebtnOpenLog", &m_btnOpenLog);
    layout->addWidget(m_gbLog);

    m_groupUpdateSetting = named<QGroupBox>(frame, "groupUpdateSetting");
    auto* update = new QHBoxLayout(m_groupUpdateSetting);
    m_chkAutoUpdate = named<QCheckBox>(m_groupUpdateSetting, "chkAutoUpdate");
    update->addWidget(m_chkAutoUpdate);
    update->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_cmbUpdateInterval = named<QComboBox>(m_groupUpdateSetting, "cmbUpdateInterval");
    update->addWidget(m_cmbUpdateInterval);
    layout->addWidget(m_groupUpdateSetting);
}

void preferencesdlg::setupFilePage(QVBoxLayout* layout)
{
    QWidget* frame = m_pageFrames[PageFile];
    m_gbMyCache = named<QGroupBox>(frame, "gbMyCache");
    m_editMyCacheFolder =
        folderRow(m_gbMyCache, "prelblDestination_3", &m_lblMyCache, "editMyCacheFolder", "prebtnBrowserMyCache",
                  &m_btnBrowserMyCache, "prebtnOpenMyCache", &m_btnOpenMyCache);
    layout->addWidget(m_gbMyCache);
    m_gbCopyRuleConvert = named<QGroupBox>(frame, "gbCopyRule_2");
    // The position of a radio is the rule number that is stored: 0 ask, 1 replace, 2 auto rename,
    // 3 skip. setupOutputPage() uses the same order, and the texts in retranslateUi() depend on
    // it.
    const char* const names[4] = {"rdbAskme_convert", "rdbReplace_convert", "rdbAutoRename_convert", "rdbSkip_convert"};
    ruleGrid(m_gbCopyRuleConvert, m_convertRules, names);
    layout->addWidget(m_gbCopyRuleConvert);
}

void preferencesdlg::setupConvertPage(QVBoxLayout* layout)
{
    QWidget* frame = m_pageFrames[PageConvert];
    m_grpDVDMode = named<QGroupBox>(frame, "groupBox_4");
    // Both radios have the group box as their parent, which makes them exclude each other without
    // a button group.
    m_rBtnNavigatorMode = named<QRadioButton>(m_grpDVDMode, "rBtnNavigatorMode");
    m_rBtnParserMode = named<QRadioButton>(m_grpDVDMode, "rBtnParserMode");
    m_chkBoxShowModeSel = named<QCheckBox>(m_grpDVDMode, "chkBoxShowModeSel");
    stackInGroup(m_grpDVDMode, {m_rBtnNavigatorMode, m_rBtnParserMode, m_chkBoxShowModeSel});
    layout->addWidget(m_grpDVDMode);

    m_grpCUDASetting = named<QGroupBox>(frame, "grpCUDASetting");
    auto* gpu = new QVBoxLayout(m_grpCUDASetting);
    auto* gpuRow = new QHBoxLayout;
    auto* flags = new QVBoxLayout;
    m_chkCUDAFlag = named<QCheckBox>(m_grpCUDASetting, "chkCUDAFlag");
    m_chkATIFlag = named<QCheckBox>(m_grpCUDASetting, "chkATIFlag");
    flags->addWidget(m_chkCUDAFlag);
    flags->addWidget(m_chkATIFlag);
    gpuRow->addLayout(flags);
    // Adds a spacer and then a column with a logo above a link. Both labels hold rich text and
    // open their links outside the program; the addresses are filled in by retranslateUi().
    auto logoColumn = [this, gpuRow](const char* logoName, QLabel** logo, const char* linkName, QLabel** link) {
        gpuRow->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        auto* column = new QVBoxLayout;
        *logo = named<QLabel>(m_grpCUDASetting, logoName);
        (*logo)->setAlignment(Qt::AlignCenter);
        *link = named<QLabel>(m_grpCUDASetting, linkName);
        for (QLabel* label : {*logo, *link}) {
            label->setTextFormat(Qt::RichText);
            label->setOpenExternalLinks(true);
            column->addWidget(label);
        }
        gpuRow->addLayout(column);
    };
    logoColumn("lblCUDALogo", &m_lblCUDALogo, "lblCUDALink", &m_lblCUDALink);
    logoColumn("lblATILogo", &m_lblATILogo, "lblATILink", &m_lblATILink);
    gpu->addLayout(gpuRow);
    // Takes the place of the switches when neither of them can be used;
    // setupAccelerationAndUpdate() decides which of them show.
    m_lblNoGPU = named<QLabel>(m_grpCUDASetting, "lblNoGPU");
    m_lblNoGPU->setWordWrap(true);
    gpu->addWidget(m_lblNoGPU);
    layout->addWidget(m_grpCUDASetting);
}

void preferencesdlg::setupOutputPage(QVBoxLayout* layout)
{
    QWidget* frame = m_pageFrames[PageOutput];
    m_gbSettings = named<QGroupBox>(frame, "gbSettings");
    auto* settings = new QVBoxLayout(m_gbSettings);
    m_rdbOutToFolder = named<QRadioButton>(m_gbSettings, "rdbOutToFolder");
    m_rdbCreateSubfolder = named<QRadioButton>(m_gbSettings, "rdbCreateSubfolder");
    settings->addWidget(m_rdbOutToFolder);
    settings->addWidget(m_rdbCreateSubfolder);
    m_cbGenre = named<QCheckBox>(m_gbSettings, "cbGenre");
    m_cbArtist = named<QCheckBox>(m_gbSettings, "cbArtist");
    m_cbAlbum = named<QCheckBox>(m_gbSettings, "cbAlbum");
    // The fixed spacer indents the three boxes below the radio they belong to.
    for (QCheckBox* box : {m_cbGenre, m_cbArtist, m_cbAlbum}) {
        auto* indented = new QHBoxLayout;
        indented->addItem(new QSpacerItem(20, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
        indented->addWidget(box);
        settings->addLayout(indented);
    }
    layout->addWidget(m_gbSettings);

    m_gbCopyRule = named<QGroupBox>(frame, "gbCopyRule");
    const char* const names[4] = {"rdbAskme", "rdbReplace", "rdbAutoRename", "rdbSkip"};
    ruleGrid(m_gbCopyRule, m_copyRules, names);
    layout->addWidget(m_gbCopyRule);

    m_gbOutput = named<QGroupBox>(frame, "gbOutput");
    m_lineEditDestination = folderRow(m_gbOutput, "prelblDestination", &m_lblDestination, "lineEditDestination",
                                      "prebtnBrowser2", &m_btnBrowser2, "prebtnOpen2", &m_btnOpen2);
    layout->addWidget(m_gbOutput);
    m_gbTemporary = named<QGroupBox>(frame, "gbTemporary");
    m_lineEditTempDir = folderRow(m_gbTemporary, "lblTempDir", &m_lblTempDir, "lineEditTempDir", "prebtnBrowser",
                                  &m_btnBrowser, "prebtnOpen", &m_btnOpen);
    layout->addWidget(m_gbTemporary);

    // The four fields come from three pages, and this is the last of those to be built. Their
    // loaded texts are filled in later, by loadPreferences().
    m_folders[FolderITunes].edit = m_editiTunes;
    m_folders[FolderMyCache].edit = m_editMyCacheFolder;
    m_folders[FolderDestination].edit = m_lineEditDestination;
    m_folders[FolderBackup].edit = m_lineEditTempDir;
}

// Runs at construction and again on each language change. It sets labels, titles and tool tips but
// leaves the folder fields alone, so an edit in progress is kept.
void preferencesdlg::retranslateUi()
{
    setWindowTitle(tr("Preferences"));
    m_btnGeneral->setText(tr("General"));
    m_btnShowContents->setText(tr("Show Contents"));
    m_btnFile->setText(tr("My Cache"));
    m_btnConvert->setText(tr("Rip/Convert"));
    m_btnOutput->setText(tr("Output"));

    m_grpDisplay->setTitle(tr("Display"));
    m_chkTaskCompletedInfo->setText(tr("Shut task process window when task is completed."));
    m_chkConvertInfo->setText(tr("Pop up prompt window when importing files that need to convert."));
    m_gbiTunesTempFolder->setTitle(tr("iTunes Temporary Folder"));
    m_lbliTunesNote->setText(iTunesAbsentNote());
    m_lbliTunes->setText(tr("Local Destination:"));
    m_btnBrowseriTunes->setToolTip(tr("Select Folder"));
    m_btnOpeniTunes->setToolTip(tr("Open folder"));
    m_gbLog->setTitle(tr("Log"));
    m_lblLog->setText(tr("Local Destination:"));
    m_btnOpenLog->setToolTip(tr("Open folder"));
    m_groupUpdateSetting->setTitle(tr("Update Settings"));
    m_chkAutoUpdate->setText(tr("Check for Updates Automatically:"));

    m_showContents->retranslate();

    m_gbMyCache->setTitle(tr("My Cache"));
    m_lblMyCache->setText(tr("Local Destination:"));
    m_btnBrowserMyCache->setToolTip(tr("Select Folder"));
    m_btnOpenMyCache->setToolTip(tr("Open folder"));
    m_gbCopyRuleConvert->setTitle(tr("File Conflict Resolution"));
    m_gbCopyRule->setTitle(tr("File Conflict Resolution"));
    // QT_TR_NOOP only marks the texts for translation; tr() looks them up in the loop, once for
    // each of the two rule groups.
    const char* const ruleTexts[4] = {QT_TR_NOOP("Ask me"), QT_TR_NOOP("Replace"), QT_TR_NOOP("Auto Rename"),
                                      QT_TR_NOOP("Skip")};
    for (int i = 0; i < 4; ++i) {
        m_convertRules[i]->setText(tr(ruleTexts[i]));
        m_copyRules[i]->setText(tr(ruleTexts[i]));
    }

    m_grpDVDMode->setTitle(tr("DVD Loading Mode"));
    m_rBtnNavigatorMode->setText(tr("DVD Navigator Mode (Recommended)"));
    m_rBtnParserMode->setText(tr("DVD Parser Mode"));
    m_chkBoxShowModeSel->setText(tr("Show mode selection when loading DVD"));
    m_grpCUDASetting->setTitle(tr("GPU"));
    m_chkCUDAFlag->setText(tr("Enable NVIDIA GPU Acceleration"));
    m_chkATIFlag->setText(tr("Enable AMD APP Acceleration"));
    const QString root = ZuResourceMgr::instance()->productResourceRoot();
    const QString cudaUrl = ZuProductInfo::instance()->extendParam(QStringLiteral("aboutCUDAUrl"));
    const QString atiUrl = ZuProductInfo::instance()->extendParam(QStringLiteral("aboutATIUrl"));
    m_lblCUDALogo->setText(QStringLiteral("<a href=\"%1\"><img src=\"%2/about_cuda.png\" /></a>").arg(cudaUrl, root));
    m_lblATILogo->setText(QStringLiteral("<a href=\"%1\"><img src=\"%2/about_ati.png\" /></a>").arg(atiUrl, root));
    m_lblCUDALink->setText(QStringLiteral("<a href=\"%1\">%2</a>").arg(cudaUrl, tr("Learn more...")));
    m_lblATILink->setText(QStringLiteral("<a href=\"%1\">%2</a>").arg(atiUrl, tr("Learn more...")));
    m_lblNoGPU->setText(tr("No graphics card of this computer can speed up conversion."));

    m_gbSettings->setTitle(tr("Folder Organization"));
    m_rdbOutToFolder->setText(tr("Output to one general folder"));
    m_rdbCreateSubfolder->setText(tr("Create sub folder by:"));
    m_cbGenre->setText(tr("Genre"));
    m_cbArtist->setText(tr("Artist"));
    m_cbAlbum->setText(tr("Album"));
    m_gbOutput->setTitle(tr("Output"));
    m_lblDestination->setText(tr("Directory:"));
    m_btnBrowser2->setToolTip(tr("Select output folder"));
    m_btnOpen2->setToolTip(tr("Open output folder"));
    m_gbTemporary->setTitle(tr("iPhones Backup"));
    m_lblTempDir->setText(tr("Directory:"));
    m_btnBrowser->setToolTip(tr("Select backup folder"));
    m_btnOpen->setToolTip(tr("Open backup folder"));
    // Has to come last, as it replaces some of the texts set above.
    applyProductTexts();
}

void preferencesdlg::applyProductTexts()
{
    if (ProductType != ProductRingtoneMaker)
        return;
    m_btnFile->setText(tr("Option"));
    m_gbMyCache->setTitle(tr("Directory"));
    m_btnConvert->setText(tr("DVD"));
}

void preferencesdlg::connectSlots()
{
    for (QToolButton* tab : m_tabs)
        connect(tab, &QToolButton::clicked, this, &preferencesdlg::onChangeDisplayPage);
    // Connected to clicked, which setChecked() does not emit. Code that wants the boxes enabled or
    // disabled along with the radio has to call click(), as loadOutputRule() does.
    connect(m_rdbOutToFolder, &QRadioButton::clicked, this, &preferencesdlg::onOutputToFolderChecked);
    connect(m_rdbCreateSubfolder, &QRadioButton::clicked, this, &preferencesdlg::onCreateSubFolderChecked);
    // toggled also fires when code changes a box, so the rule that one box stays checked is
    // applied there too, not only to the user's clicks.
    connect(m_cbGenre, &QCheckBox::toggled, this, &preferencesdlg::onCheckBoxGenreToggled);
    connect(m_cbArtist, &QCheckBox::toggled, this, &preferencesdlg::onCheckBoxArtistToggled);
    connect(m_cbAlbum, &QCheckBox::toggled, this, &preferencesdlg::onCheckBoxAlbumToggled);
    // OK and Cancel reach this slot as well, which ignores them; their work hangs on accepted and
    // rejected.
    connect(m_buttonBox, &QDialogButtonBox::clicked, this, &preferencesdlg::onButtonBoxClicked);
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &preferencesdlg::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &preferencesdlg::reject);
    connect(m_btnBrowseriTunes, &QToolButton::clicked, this, &preferencesdlg::onBrowseriTunesClicked);
    connect(m_btnOpeniTunes, &QToolButton::clicked, this, &preferencesdlg::onOpeniTunesClicked);
    connect(m_btnOpenLog, &QToolButton::clicked, this, &preferencesdlg::onOpenLogClicked);
    connect(m_btnBrowser, &QToolButton::clicked, this, &preferencesdlg::onBtnBrowseClicked);
    connect(m_btnOpen, &QToolButton::clicked, this, &preferencesdlg::onBtnFolderOpenClicked);
    connect(m_btnBrowser2, &QToolButton::clicked, this, &preferencesdlg::onBtnBrowseClicked2);
    connect(m_btnOpen2, &QToolButton::clicked, this, &preferencesdlg::onBtnFolderOpenClicked2);
}

void preferencesdlg::setupAccelerationAndUpdate()
{
    if (QPushButton* ok = m_buttonBox->button(QDialogButtonBox::Ok))
        ok->setDefault(true);
    const bool showCUDA = switchParam("showCUDAControls");
    const bool showATI = switchParam("showATIControls");
    // The hardware is asked only when the product shows the control, and the answer is kept for
    // later dialogs.
    if (showCUDA && !cudaSupportTested) {
        cudaSupported = Codecline::isCUDASystemSupported();
        cudaSupportTested = true;
    }
    if (showATI && !atiSupportTested) {
        atiSupported = Codecline::isATISystemSupported();
        atiSupportTested = true;
    }
    // The product offers neither kind of acceleration, so the whole group goes, including the note
    // about missing graphics cards.
    if (!showCUDA && !showATI) {
        m_grpCUDASetting->hide();
    } else {
        // A switch this machine cannot use is left out; the group then says why.
        const bool cuda = showCUDA && cudaSupported;
        const bool ati = showATI && atiSupported;
        for (QWidget* widget : {static_cast<QWidget*>(m_chkCUDAFlag), static_cast<QWidget*>(m_lblCUDALogo),
                                static_cast<QWidget*>(m_lblCUDALink)})
            widget->setVisible(cuda);
        for (QWidget* widget : {static_cast<QWidget*>(m_chkATIFlag), static_cast<QWidget*>(m_lblATILogo),
                                static_cast<QWidget*>(m_lblATILink)})
            widget->setVisible(ati);
        // The enabled state doubles as the mark for a usable switch: loading, saving and restoring
        // defaults all test it and pass over a disabled box.
        m_chkCUDAFlag->setEnabled(cuda);
        m_chkATIFlag->setEnabled(ati);
        m_lblNoGPU->setVisible(!cuda && !ati);
    }
    if (!ZuProductInfo::instance()->isSupportAutoUpdate())
        m_groupUpdateSetting->hide();

    m_cmbUpdateInterval->clear();
    // The item data is the interval in days, and that is the value stored. Items are found by this
    // data, so their order in the box is free.
    m_cmbUpdateInterval->addItem(QIcon(), tr("Every Day"), 1);
    m_cmbUpdateInterval->addItem(QIcon(), tr("Every Week"), 7);
    m_cmbUpdateInterval->addItem(QIcon(), tr("Every Month"), 30);

    connect(m_btnBrowserMyCache, &QToolButton::clicked, this, &preferencesdlg::onBrowserMyCacheClicked);
    connect(m_btnOpenMyCache, &QToolButton::clicked, this, &preferencesdlg::onOpenMyCacheClicked);
    connect(m_chkAutoUpdate, &QCheckBox::stateChanged, this, &preferencesdlg::onChkAutoUpdateStateChanged);
}

void preferencesdlg::loadOutputRule(int rule)
{
    // click() instead of setChecked(), so that the connected slots run and enable or disable the
    // sub-folder boxes. A rule other than 0 or 1 changes nothing.
    if (rule == 0)
        m_rdbOutToFolder->click();
    else if (rule == 1)
        m_rdbCreateSubfolder->click();
}

void preferencesdlg::checkCopyRule(int rule)
{
    checkRule(m_copyRules, rule);
}

void preferencesdlg::checkConvertRule(int rule)
{
    checkRule(m_convertRules, rule);
}

// Gives 0 when no radio is checked, as after loading a rule outside 0 to 3.
int preferencesdlg::copyRuleChecked() const
{
    int index = 0;
    firstChecked(m_copyRules, &index);
    return index;
}

int preferencesdlg::convertRuleChecked() const
{
    int index = 0;
    firstChecked(m_convertRules, &index);
    return index;
}

// Fills every page from currentPreferences, then from the application settings, and at last hides
// what the product lacks. The widgets must be complete, so it cannot run before the constructor
// has finished.
void preferencesdlg::loadPreferences()
{
    const PreferenceValues& c = currentPreferences;
    m_showContents->load(c.inputContent);
    // The positions in subFolderRule are 0 artist, 1 album and 2 genre, which is not the order on
    // screen. Saving and comparing use the same positions.
    m_cbArtist->setChecked(c.subFolderRule[0]);
    m_cbAlbum->setChecked(c.subFolderRule[1]);
    m_cbGenre->setChecked(c.subFolderRule[2]);
    loadOutputRule(c.outputRule);
    checkCopyRule(c.copyRule);
    showStart(m_lineEditTempDir, c.backupDirectory);
    showStart(m_lineEditDestination, c.destinationDirectory);
    showStart(m_editiTunes, c.iTunesDirectory);
    // In promptInfo, 0 stands for closing the task window and 1 for the convert prompt.
    m_chkConvertInfo->setChecked(c.promptInfo[1]);
    m_chkTaskCompletedInfo->setChecked(c.promptInfo[0]);
    checkConvertRule(c.covertReplaceRule);
    loadExtraSettings();
    adaptToProduct();
    // Comes after all four fields are filled, the cache field by loadExtraSettings().
    // foldersAccepted() later skips a field whose text still equals the one kept here.
    for (FolderField& field : m_folders)
        field.loaded = field.edit->text();
}

void preferencesdlg::loadExtraSettings()
{
    // For the ringtone product this field stands for the destination directory, as its output page
    // is hidden; for the others it is the cache folder. saveExtraSettings() makes the same choice.
    const QString folder = ProductType == ProductRingtoneMaker ? currentPreferences.destinationDirectory
                                                               : currentPreferences.cacheDirectory;
    showStart(m_editMyCacheFolder, ZuFileUtils::makeOSLikePath(folder));
    // A box that is disabled stays unchecked whatever is stored, and saving passes over it, so the
    // stored value survives.
    if (m_chkCUDAFlag->isEnabled())
        m_chkCUDAFlag->setChecked(isCUDAAccelerationEnabled());
    if (m_chkATIFlag->isEnabled())
        m_chkATIFlag->setChecked(isATIAccelerationEnabled());
    ZuSettings* settings = ZuSettings::instance();
    const bool autoUpdate = settings->appAutoUpdateEnabled();
    m_chkAutoUpdate->setChecked(autoUpdate);
    // Set directly, because the box emits no state change when the loaded value equals the one it
    // already had.
    m_cmbUpdateInterval->setEnabled(autoUpdate);
    // An interval that is not in the list gives -1, which selects nothing; saving then leaves the
    // stored interval alone.
    m_cmbUpdateInterval->setCurrentIndex(m_cmbUpdateInterval->findData(settings->appUpdateCheckInterval()));
    m_chkBoxShowModeSel->setCheckState(settings->applicationParam(kKeyShowModeSel, true).toBool() ? Qt::Checked
                                                                                                  : Qt::Unchecked);
    const int mode = settings->applicationParam(kKeyLoadingMode, kNavigatorMode).toInt();
    (mode == kParserMode ? m_rBtnParserMode : m_rBtnNavigatorMode)->setChecked(true);

    // Taken from the widgets and not from the stored values, so that a path rewritten by
    // makeOSLikePath() or a switch left out does not look like a change by the user.
    m_snapshotFolder = m_editMyCacheFolder->text();
    m_snapshotCUDA = m_chkCUDAFlag->isChecked();
    m_snapshotATI = m_chkATIFlag->isChecked();
    m_snapshotNavigator = m_rBtnNavigatorMode->isChecked();
    m_snapshotParser = m_rBtnParserMode->isChecked();
    m_snapshotShowMode = m_chkBoxShowModeSel->checkState() != Qt::Unchecked;
    m_snapshotAutoUpdate = m_chkAutoUpdate->checkState() == Qt::Checked;
    m_snapshotInterval = m_cmbUpdateInterval->currentIndex();
}

// Hides the tabs and groups the product does not offer. It only hides and never shows again, so it
// suits one product per dialog. Hidden fields keep their loaded values and still take part in
// comparing and saving.
void preferencesdlg::adaptToProduct()
{
    m_btnShowContents->setProperty("roundedCorner", QString());
    QList<QWidget*> hidden;
    switch (ProductType) {
    case ProductTransfer:
        hidden = {m_btnConvert, m_btnFile, m_gbiTunesTempFolder, m_chkConvertInfo};
        break;
    case ProductTransferLite:
        // As for the transfer product, and without the backup folder.
        hidden = {m_btnConvert, m_btnFile, m_gbiTunesTempFolder, m_chkConvertInfo, m_gbTemporary};
        break;
    case ProductPhoneTransfer:
    case ProductContactsTransfer:
        // What remains is the contents page, the update settings and, on the output page, the
        // output and backup folders.
        hidden = {m_grpDisplay, m_gbiTunesTempFolder, m_gbLog, m_btnConvert, m_btnFile, m_gbSettings, m_gbCopyRule};
        break;
    case ProductFull:
    case ProductManager:
        hidden = {m_gbOutput, m_gbTemporary};
        break;
    case ProductBooks:
        hidden = {m_btnFile, m_btnShowContents, m_btnConvert, m_chkConvertInfo, m_gbOutput, m_gbTemporary};
        break;
    case ProductRingtoneMaker:
        // The output page goes with its tab; the destination is edited in the folder field of the
        // file page instead.
        hidden = {m_gbiTunesTempFolder, m_btnShowContents, m_btnOutput, m_gbOutput, m_gbTemporary};
        break;
    case ProductManagerNoITunes:
        hidden = {m_btnFile,    m_btnConvert, m_chkConvertInfo, m_gbiTunesTempFolder,
                  m_gbSettings, m_gbOutput,   m_gbTemporary};
        m_showContents->hideSeparators();
        break;
    default:
        break;
    }
    for (QWidget* widget : hidden)
        widget->hide();
    applyProductTexts();
}

// Copies the widgets into currentPreferences and stores each value under its key. It does no
// checking of its own, so it is to be reached through saveIfFoldersAccepted().
void preferencesdlg::savePreferences()
{
    PreferenceValues& c = currentPreferences;
    const QByteArray content = m_showContents->savedBytes();
    // Copies as many bytes as savedBytes() returns, so that number must fit the inputContent
    // array.
    std::copy(content.constBegin(), content.constEnd(), c.inputContent);
    store(kKeyInputContent, content);
    // Stored as 0 for the general folder and 1 in any other case; preferencesChanged() maps the
    // radios in the same way.
    c.outputRule = m_rdbOutToFolder->isChecked() ? 0 : 1;
    store(kKeyOutputRule, c.outputRule);
    c.subFolderRule[0] = m_cbArtist->isChecked() ? 1 : 0;
    c.subFolderRule[1] = m_cbAlbum->isChecked() ? 1 : 0;
    c.subFolderRule[2] = m_cbGenre->isChecked() ? 1 : 0;
    // The rule is stored as raw bytes of a fixed length, so zero bytes inside it are kept.
    store(kKeySubFolderRule, QByteArray(c.subFolderRule, PreferenceValues::SubFolderRuleSize));
    c.copyRule = copyRuleChecked();
    store(kKeyCopyRule, c.copyRule);
    c.covertReplaceRule = convertRuleChecked();
    store(kKeyConvertRule, c.covertReplaceRule);
    // This product shows only the conflict rule of the file page, so that one choice has to serve
    // for copying too and replaces the value stored just above.
    if (ProductType == ProductRingtoneMaker) {
        c.copyRule = c.covertReplaceRule;
        store(kKeyCopyRule, c.copyRule);
    }
    c.iTunesDirectory = m_editiTunes->text();
    store(kKeyITunes, c.iTunesDirectory);
    c.promptInfo[0] = m_chkTaskCompletedInfo->isChecked() ? 1 : 0;
    c.promptInfo[1] = m_chkConvertInfo->isChecked() ? 1 : 0;
    store(kKeyPromptInfo, QByteArray(c.promptInfo, PreferenceValues::PromptInfoSize));
    c.backupDirectory = m_lineEditTempDir->text();
    store(kKeyBackup, c.backupDirectory);
    // For the ringtone product saveExtraSettings() has already stored the destination from the
    // file page. Without this test the old text of the hidden output field would overwrite it.
    if (ProductType != ProductRingtoneMaker) {
        c.destinationDirectory = m_lineEditDestination->text();
        store(kKeyDestination, c.destinationDirectory);
    }
    // Emitted last, when both save functions have stored their values, so a listener reads the new
    // state.
    emit resetpreparms();
}

void preferencesdlg::saveExtraSettings()
{
    if (ProductType == ProductRingtoneMaker) {
        currentPreferences.destinationDirectory = m_editMyCacheFolder->text();
        store(kKeyDestination, currentPreferences.destinationDirectory);
    } else {
        currentPreferences.cacheDirectory = m_editMyCacheFolder->text();
        store(kKeyCache, currentPreferences.cacheDirectory);
    }
    // A switch this machine cannot use is left as it is stored.
    if (m_chkCUDAFlag->isEnabled())
        setCUDAAccelerationEnabled(m_chkCUDAFlag->isChecked());
    if (m_chkATIFlag->isEnabled())
        setATIAccelerationEnabled(m_chkATIFlag->isChecked());
    ZuSettings* settings = ZuSettings::instance();
    settings->setAppAutoUpdateEnabled(m_chkAutoUpdate->isChecked());
    // With automatic updates off, or with no interval selected, the interval stored before is
    // kept.
    if (m_chkAutoUpdate->isChecked() && m_cmbUpdateInterval->currentIndex() >= 0)
        settings->setAppUpdateCheckInterval(m_cmbUpdateInterval->currentData().toInt());
    store(kKeyShowModeSel, m_chkBoxShowModeSel->isChecked());
    store(kKeyLoadingMode, m_rBtnNavigatorMode->isChecked() ? kNavigatorMode : kParserMode);
}

// Covers the values held in currentPreferences only. askSaveChanges() compares the others with the
// snapshots and calls this at the end.
bool preferencesdlg::preferencesChanged() const
{
    const PreferenceValues& c = currentPreferences;
    if (m_showContents->differsFrom(c.inputContent))
        return true;
    if ((m_rdbOutToFolder->isChecked() ? 0 : 1) != c.outputRule)
        return true;
    // The stored bytes are turned into bool first, so any value but 0 counts as checked.
    if (m_cbArtist->isChecked() != bool(c.subFolderRule[0]) || m_cbAlbum->isChecked() != bool(c.subFolderRule[1])
        || m_cbGenre->isChecked() != bool(c.subFolderRule[2]))
        return true;
    if (copyRuleChecked() != c.copyRule || convertRuleChecked() != c.covertReplaceRule)
        return true;
    if (m_editiTunes->text() != c.iTunesDirectory)
        return true;
    if (m_chkConvertInfo->isChecked() != bool(c.promptInfo[1])
        || m_chkTaskCompletedInfo->isChecked() != bool(c.promptInfo[0]))
        return true;
    return m_lineEditTempDir->text() != c.backupDirectory || m_lineEditDestination->text() != c.destinationDirectory;
}

// Answers No without asking when nothing has changed, so callers can treat "unchanged" and "do not
// save" alike. Otherwise the result is the button the user chose: Yes, No or Cancel.
int preferencesdlg::askSaveChanges()
{
    // The interval counts only when updates were on at loading. If they were off and still are,
    // the box is disabled; if they were switched on since, the changed check box already counts.
    const bool changed = m_editMyCacheFolder->text() != m_snapshotFolder || m_chkCUDAFlag->isChecked() != m_snapshotCUDA
        || m_chkATIFlag->isChecked() != m_snapshotATI || m_chkAutoUpdate->isChecked() != m_snapshotAutoUpdate
        || m_rBtnNavigatorMode->isChecked() != m_snapshotNavigator || m_rBtnParserMode->isChecked() != m_snapshotParser
        || (m_chkBoxShowModeSel->checkState() != Qt::Unchecked) != m_snapshotShowMode
        || (m_snapshotAutoUpdate && m_cmbUpdateInterval->currentIndex() != m_snapshotInterval) || preferencesChanged();
    if (!changed)
        return QDialogButtonBox::No;
    return ZuMessageBox::question(
        this, tr("Preferences"), tr("You have changed some settings. Do you want to save the changes before exiting?"),
        QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel, QDialogButtonBox::Yes);
}

bool preferencesdlg::foldersAccepted()
{
    // The page that holds each field, in the order of FolderIndex.
    const int pageOfField[4] = {PageGeneral, PageFile, PageOutput, PageOutput};
    for (int i = 0; i < 4; ++i) {
        const QString text = m_folders[i].edit->text();
        // An unchanged folder is not checked, so one that was stored earlier and is out of reach
        // now, such as a drive not plugged in, does not keep the user from saving other settings.
        if (text == m_folders[i].loaded)
            continue;
        const PreferenceFolderCheck::Verdict verdict = PreferenceFolderCheck::check(text);
        if (verdict == PreferenceFolderCheck::Accepted)
            continue;
        // Stops at the first refused folder: its page is brought up, the reason shown, and the
        // field gets the focus for correction.
        showPage(pageOfField[i]);
        ZuMessageBox::information(this, tr("Preferences"), PreferenceFolderCheck::reason(verdict, text));
        m_folders[i].edit->setFocus();
        return false;
    }
    return true;
}

// All folders are checked before anything is written, so a refusal leaves both the settings and
// currentPreferences untouched. The order of the two saves matters for the ringtone product's
// destination, which the first one stores.
bool preferencesdlg::saveIfFoldersAccepted()
{
    if (!foldersAccepted())
        return false;
    saveExtraSettings();
    savePreferences();
    return true;
}

// A refused folder keeps the dialog open, with the field to correct in focus.
void preferencesdlg::accept()
{
    if (saveIfFoldersAccepted())
        QDialog::accept();
}

// Reached by Cancel and by Escape. Yes saves and closes as accepted, No closes as rejected, and
// Cancel in the question leaves the dialog open.
void preferencesdlg::reject()
{
    switch (askSaveChanges()) {
    case QDialogButtonBox::Yes:
        if (saveIfFoldersAccepted())
            QDialog::accept();
        break;
    case QDialogButtonBox::No:
        QDialog::reject();
        break;
    default:
        break;
    }
}

void preferencesdlg::closeEvent(QCloseEvent* event)
{
    // The base class handler is not called: it would call reject(), and that would ask the same
    // question a second time.
    switch (askSaveChanges()) {
    case QDialogButtonBox::Yes:
        if (!saveIfFoldersAccepted()) {
            // An ignored event keeps the window open, here so that the refused folder can be
            // corrected.
            event->ignore();
            return;
        }
        // Sets the result to Accepted, so closing with Yes looks to the caller like pressing OK.
        done(QDialog::Accepted);
        event->accept();
        break;
    case QDialogButtonBox::No:
        event->accept();
        break;
    default:
        event->ignore();
        break;
    }
}

void preferencesdlg::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}

void preferencesdlg::showPage(int page)
{
    for (int i = 0; i < 5; ++i) {
        // Checks the current tab again as well, since a click on it has just unchecked it.
        m_tabs[i]->setChecked(i == page);
        m_pageFrames[i]->setVisible(i == page);
    }
    m_stackedWidget->setCurrentIndex(page);
}

void preferencesdlg::onChangeDisplayPage()
{
    for (int page = 0; page < 5; ++page) {
        // Finds the page by the button that sent the signal, so a direct call of this slot changes
        // nothing.
        if (sender() == m_tabs[page])
            showPage(page);
    }
}

void preferencesdlg::onOutputToFolderChecked()
{
    // The boxes are disabled but keep their checks, so the choice is there again when the user
    // goes back to sub folders.
    for (QCheckBox* box : {m_cbArtist, m_cbAlbum, m_cbGenre})
        box->setEnabled(false);
}

void preferencesdlg::onCreateSubFolderChecked()
{
    for (QCheckBox* box : {m_cbArtist, m_cbAlbum, m_cbGenre})
        box->setEnabled(true);
}

// Keeps at least one sub-folder box checked by checking the one just cleared again if it was the
// last. With only Album checked, clearing it gives a count of 0 and Album comes back. That emits
// toggled once more, but the nested call counts 1 and stops.
void preferencesdlg::keepOneSubFolder(QCheckBox* toggled)
{
    int checked = 0;
    for (QCheckBox* box : {m_cbArtist, m_cbAlbum, m_cbGenre})
        checked += box->isChecked() ? 1 : 0;
    if (checked == 0)
        toggled->setChecked(true);
}

void preferencesdlg::onCheckBoxGenreToggled()
{
    keepOneSubFolder(m_cbGenre);
}

void preferencesdlg::onCheckBoxArtistToggled()
{
    keepOneSubFolder(m_cbArtist);
}

void preferencesdlg::onCheckBoxAlbumToggled()
{
    keepOneSubFolder(m_cbAlbum);
}

void preferencesdlg::onButtonBoxClicked(QAbstractButton* button)
{
    // The button has neither the accept nor the reject role, so the dialog stays open and only the
    // page in view is reset.
    if (m_buttonBox->standardButton(button) == QDialogButtonBox::RestoreDefaults)
        restoreDefaults(m_stackedWidget->currentIndex());
}

// Changes the widgets of one page and stores nothing; the defaults take effect when the dialog is
// saved, and can still be cancelled.
void preferencesdlg::restoreDefaults(int page)
{
    const PreferenceValues& d = defaultPreferences;
    switch (page) {
    case PageGeneral:
        showStart(m_editiTunes, d.iTunesDirectory);
        m_chkConvertInfo->setChecked(d.promptInfo[1]);
        m_chkTaskCompletedInfo->setChecked(d.promptInfo[0]);
        m_chkAutoUpdate->setChecked(true);
        m_cmbUpdateInterval->setCurrentIndex(m_cmbUpdateInterval->findData(kDefaultInterval));
        break;
    case PageShowContents:
        m_showContents->load(d.inputContent);
        break;
    case PageFile:
        checkConvertRule(d.covertReplaceRule);
        // Goes the way of a picked folder, so the default is checked too, and if it is refused the
        // reason is shown and the field keeps its text.
        takeChosenFolder(m_editMyCacheFolder,
                         ProductType == ProductRingtoneMaker ? d.destinationDirectory : d.cacheDirectory, true, true);
        break;
    case PageConvert:
        // Only switches usable on this machine are reset: the NVIDIA one to on, the AMD one to
        // off.
        if (m_chkCUDAFlag->isEnabled())
            m_chkCUDAFlag->setChecked(true);
        if (m_chkATIFlag->isEnabled())
            m_chkATIFlag->setChecked(false);
        m_chkBoxShowModeSel->setCheckState(Qt::Checked);
        m_rBtnNavigatorMode->setChecked(true);
        break;
    case PageOutput:
        m_cbArtist->setChecked(d.subFolderRule[0]);
        m_cbAlbum->setChecked(d.subFolderRule[1]);
        m_cbGenre->setChecked(d.subFolderRule[2]);
        loadOutputRule(d.outputRule);
        checkCopyRule(d.copyRule);
        showStart(m_lineEditTempDir, d.backupDirectory);
        showStart(m_lineEditDestination, d.destinationDirectory);
        break;
    default:
        break;
    }
}

// Puts a picked folder into the field if it passes the check; otherwise the reason is shown and
// the field stays as it was. An empty choice, as from a cancelled picker, does nothing. The two
// flags select whether the path is converted before the check, and which title the message has.
void preferencesdlg::takeChosenFolder(QLineEdit* field, const QString& chosen, bool converted, bool productTitle)
{
    if (chosen.isEmpty())
        return;
    const QString folder = converted ? ZuFileUtils::makeOSLikePath(chosen) : chosen;
    // The folder already in the field is taken without a check, so picking it again brings up no
    // message.
    if (folder == field->text())
        return;
    const PreferenceFolderCheck::Verdict verdict = PreferenceFolderCheck::check(folder);
    if (verdict == PreferenceFolderCheck::Accepted) {
        // Converted here in either case, so the field shows the system's form of the path
        // whichever way the folder came.
        showStart(field, ZuFileUtils::makeOSLikePath(folder));
        return;
    }
    const QString title = productTitle ? ZuProductInfo::instance()->productName() : tr("Preferences");
    ZuMessageBox::information(this, title, PreferenceFolderCheck::reason(verdict, folder), QDialogButtonBox::Ok);
}

void preferencesdlg::onBrowseriTunesClicked()
{
    const QString chosen =
        UserPrompter::instance()->chooseFolder(this, tr("Select Output Folder"), m_editiTunes->text());
    takeChosenFolder(m_editiTunes, chosen, true, true);
}

void preferencesdlg::onBtnBrowseClicked()
{
    const auto answer = ZuMessageBox::question(
        this, tr("Preferences"), tr("The directory change may cause failed to load the former backup files. Continue?"),
        QDialogButtonBox::Yes | QDialogButtonBox::No, QDialogButtonBox::NoButton);
    // The picker is opened from a timer, after this slot has returned and the question box is
    // gone.
    if (answer == QDialogButtonBox::Yes)
        QTimer::singleShot(1, this, &preferencesdlg::SelectBackupFolder);
}

void preferencesdlg::SelectBackupFolder()
{
    const QString chosen =
        UserPrompter::instance()->chooseFolder(this, tr("Select Backup Folder"), m_lineEditTempDir->text());
    takeChosenFolder(m_lineEditTempDir, chosen, false, false);
}

void preferencesdlg::onBtnBrowseClicked2()
{
    const QString chosen =
        UserPrompter::instance()->chooseFolder(this, tr("Select Folder"), m_lineEditDestination->text());
    takeChosenFolder(m_lineEditDestination, chosen, false, false);
}

void preferencesdlg::onBrowserMyCacheClicked()
{
    const QString chosen =
        UserPrompter::instance()->chooseFolder(this, tr("Select Output Folder"), m_editMyCacheFolder->text());
    takeChosenFolder(m_editMyCacheFolder, chosen, true, true);
}

void preferencesdlg::openFolder(const QString& folder)
{
    // A folder may be named in the preferences before it exists, so it is made first to give the
    // file manager something to open.
    if (!QDir(folder).exists())
        QDir().mkpath(folder);
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

void preferencesdlg::onOpeniTunesClicked()
{
    // Opens the folder now in the field, even when it has not been saved yet; the other open
    // buttons with an editable field do the same.
    openFolder(m_editiTunes->text());
}

void preferencesdlg::onOpenLogClicked()
{
    openFolder(defaultPreferences.logDirectory);
}

void preferencesdlg::onBtnFolderOpenClicked()
{
    openFolder(m_lineEditTempDir->text());
}

void preferencesdlg::onBtnFolderOpenClicked2()
{
    openFolder(m_lineEditDestination->text());
}

void preferencesdlg::onOpenMyCacheClicked()
{
    openFolder(m_editMyCacheFolder->text());
}

void preferencesdlg::onChkAutoUpdateStateChanged(int state)
{
    // Also runs when code changes the box, so restoring the defaults enables the interval along
    // with it.
    m_cmbUpdateInterval->setEnabled(state == Qt::Checked);
}
