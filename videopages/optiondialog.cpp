/*
 * Shows the preferences form and moves its values between the widgets, ZuSettings and the
 * ConverterOptionHolder. The constructor builds the form once, fills its texts and lists, then
 * hides what the product does not offer; it loads no values. loadOptions() must run before each
 * showing, because it fills the widgets and ends by recording them in m_loaded, which isChanged()
 * compares against when the user leaves. Edits stay in the widgets until accept(), or a Yes in
 * reject() or closeEvent(), calls saveOptions(). The plain getters and setters at the end bypass
 * the form and go straight to the holder or to GraphicsSupport.
 */
#include "videopages/optiondialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QEvent>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <bitset>
#include <cmath>

#include "zufileutils.h"
#include "zumessagebox.h"
#include "zuproductinfo.h"
#include "zuresourcemgr.h"
#include "zusettings.h"

#include "core/services/userprompter.h"
#include "videopages/converteroptionholder.h"
#include "videopages/graphicssupport.h"

namespace {

// Upper bound of convertThreadCount(), however many processors are selected.
constexpr int kMaxConvertThreads = 8;
constexpr int kCPUColumns = 4;
// Unscaled width: adaptToProduct() multiplies it by the zoom factor.
constexpr int kRowLabelWidth = 100;
// The two mode numbers are written to the settings as they are, so changing them would change the
// meaning of values already stored. On loading, a number other than kParserMode counts as
// navigator mode.
constexpr int kNavigatorMode = 3;
constexpr int kParserMode = 2;

const QString kDoneActionKey = QStringLiteral("Conversion/DoneAction");
const QString kShowModeSelKey = QStringLiteral("DVD/ShowModeSel");
const QString kLoadingModeKey = QStringLiteral("DVD/DVDLoadingMode");
// These English texts serve twice: as the source for tr() and as the list data that is stored.
// That keeps the stored action independent of the language, but rewording one means that a value
// stored earlier no longer matches its list entry.
const char* const kNoAction = QT_TRANSLATE_NOOP("OptionDialog", "No Action");
const char* const kShutDown = QT_TRANSLATE_NOOP("OptionDialog", "Shut Down");

// The parent given here owns the widget, so nothing in this dialog deletes its widgets itself.
template <class W> W* named(QWidget* parent, const char* name)
{
    auto* widget = new W(parent);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Only a value that reads as the number 1 counts as on. Surrounding blanks are accepted, but a
// word such as "true" is off, since toInt() gives 0 for text that is not a number.
bool productSwitch(const char* key)
{
    return ZuProductInfo::instance()->extendParam(QLatin1String(key)).trimmed().toInt() == 1;
}

QString productParam(const char* key)
{
    return ZuProductInfo::instance()->extendParam(QLatin1String(key));
}

ConverterOptionHolder* holder()
{
    return ConverterOptionHolder::instance();
}

// The labels made here sit in different group boxes; adaptToProduct() gives them a common minimum
// width so that the fields beside them line up.
QLabel* rowLabel(QWidget* parent, const char* name)
{
    QLabel* label = named<QLabel>(parent, name);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// The label opens its link in the browser by itself, so no slot is connected for it.
QLabel* linkLabel(QWidget* parent, const char* name)
{
    QLabel* label = named<QLabel>(parent, name);
    label->setAlignment(Qt::AlignCenter);
    label->setTextFormat(Qt::RichText);
    label->setOpenExternalLinks(true);
    return label;
}

// A skin without the logo shows none, rather than a missing picture.
QString logoLink(const QString& url, const QString& picture)
{
    const QString path = ZuResourceMgr::instance()->productResourceRoot() + QLatin1Char('/') + picture;
    if (!QFile::exists(path))
        return QString();
    // Both values go into one arg() call, which replaces the markers in a single pass. With two
    // chained calls, a "%2" inside the address would be taken for the marker of the picture.
    return QStringLiteral("<a href=\"%1\"><img src=\"%2\" /></a>").arg(url, path);
}

// Shows a long path from its beginning: selected backwards, the cursor ends
// at the start.
void showFromStart(QLineEdit* edit, const QString& text)
{
    edit->setText(text);
    edit->setSelection(int(text.size()), -int(text.size()));
}

// Gives -1 when no entry matches. Passed on to setCurrentIndex(), that leaves the list without a
// selection, which saveOptions() reads as "do not store".
int findDataNoCase(const QComboBox* box, const QString& data)
{
    for (int i = 0; i < box->count(); ++i) {
        if (box->itemData(i).toString().compare(data, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// MatchFixedString compares the whole text and ignores case, so "jpeg" finds "JPEG" but "JPE"
// finds nothing and gives -1.
int findTextNoCase(const QComboBox* box, const QString& text)
{
    return box->findText(text, Qt::MatchFixedString);
}

}  // namespace

// The order matters: setupUi() creates the layout that addCPUBoxes() fills, and the processor
// boxes must exist before fillListsAndLinks() gives them their texts. adaptToProduct() comes after
// both, since it hides or removes what they have built.
OptionDialog::OptionDialog(QWidget* parent)
    : QDialog(parent)
{
    setupUi();
    addCPUBoxes();
    retranslateUi();
    fillListsAndLinks();
    buttonBox->button(QDialogButtonBox::Ok)->setDefault(true);
    tabWidget->setCurrentWidget(pageGeneral);
    adaptToProduct();

    connect(btnOutputFolderBrowse, &QPushButton::clicked, this, &OptionDialog::onOutputFolderBrowseClicked);
    connect(btnOutputFolderOpen, &QPushButton::clicked, this, &OptionDialog::onOutputFolderOpenClicked);
    connect(btnSnapshotFolderBrowse, &QPushButton::clicked, this, &OptionDialog::onSnapshotFolderBrowseClicked);
    connect(btnSnapshotFolderOpen, &QPushButton::clicked, this, &OptionDialog::onSnapshotFolderOpenClicked);
    connect(chkAutoUpdate, &QCheckBox::stateChanged, this, &OptionDialog::onChkAutoUpdateStateChanged);
    // Needed besides accepted and rejected: Restore Defaults has a reset role, for which the
    // button box emits neither of those two signals.
    connect(buttonBox, &QDialogButtonBox::clicked, this, &OptionDialog::onButtonBoxClicked);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &OptionDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &OptionDialog::reject);
}

OptionDialog::~OptionDialog() = default;

void OptionDialog::setupUi()
{
    setObjectName(QStringLiteral("OptionDialog"));
    resize(514, 451);
    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout"));
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // Ties the dialog to its layout's size hint: the user cannot resize it, and it shrinks when
    // adaptToProduct() hides groups. This overrides the size requested above.
    outer->setSizeConstraint(QLayout::SetFixedSize);

    tabWidget = named<QTabWidget>(this, "tabWidget");
    pageGeneral = named<QWidget>(tabWidget, "pageGeneral");
    auto* general = new QVBoxLayout(pageGeneral);
    general->setObjectName(QStringLiteral("verticalLayout_2"));
    general->setSizeConstraint(QLayout::SetFixedSize);
    general->addWidget(setupOutputGroup(pageGeneral));
    general->addWidget(setupDoneGroup(pageGeneral));
    general->addWidget(setupCPUGroup(pageGeneral));
    general->addWidget(setupGPUGroup(pageGeneral));
    general->addWidget(setupUpdateGroup(pageGeneral));
    // The tabs start without titles; retranslateUi() sets them, as it does the other fixed texts.
    tabWidget->addTab(pageGeneral, QString());
    tabWidget->addTab(setupDVDPage(), QString());
    outer->addWidget(tabWidget);

    frmButtonBoxBackGround = named<QFrame>(this, "frmButtonBoxBackGround");
    auto* strip = new QHBoxLayout(frmButtonBoxBackGround);
    strip->setObjectName(QStringLiteral("horizontalLayout"));
    buttonBox = named<QDialogButtonBox>(frmButtonBoxBackGround, "buttonBox");
    buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::RestoreDefaults);
    strip->addWidget(buttonBox);
    outer->addWidget(frmButtonBoxBackGround);
}

QGroupBox* OptionDialog::setupOutputGroup(QWidget* page)
{
    groupBox = named<QGroupBox>(page, "groupBox");
    auto* grid = new QGridLayout(groupBox);
    grid->setObjectName(QStringLiteral("gridLayout"));
    lblOutputFolder = rowLabel(groupBox, "lblOutputFolder");
    editOutputFolder = named<QLineEdit>(groupBox, "editOutputFolder");
    // Read-only, so a path gets in only through loading, Browse or Restore Defaults, and no typed
    // path can slip past the writable test.
    editOutputFolder->setReadOnly(true);
    editOutputFolder->setMinimumWidth(200);
    btnOutputFolderBrowse = named<QPushButton>(groupBox, "btnOutputFolderBrowse");
    btnOutputFolderOpen = named<QPushButton>(groupBox, "btnOutputFolderOpen");
    grid->addWidget(lblOutputFolder, 0, 0);
    grid->addWidget(editOutputFolder, 0, 1);
    grid->addWidget(btnOutputFolderBrowse, 0, 2);
    grid->addWidget(btnOutputFolderOpen, 0, 3);

    lblSnapshotFolder = rowLabel(groupBox, "lblSnapshotFolder");
    editSnapshotFolder = named<QLineEdit>(groupBox, "editSnapshotFolder");
    editSnapshotFolder->setReadOnly(true);
    btnSnapshotFolderBrowse = named<QPushButton>(groupBox, "btnSnapshotFolderBrowse");
    btnSnapshotFolderOpen = named<QPushButton>(groupBox, "btnSnapshotFolderOpen");
    grid->addWidget(lblSnapshotFolder, 1, 0);
    grid->addWidget(editSnapshotFolder, 1, 1);
    grid->addWidget(btnSnapshotFolderBrowse, 1, 2);
    grid->addWidget(btnSnapshotFolderOpen, 1, 3);

    lblSnapshotFormat = rowLabel(groupBox, "lblSnapshotFormat");
    cmbSnapshotType = named<QComboBox>(groupBox, "cmbSnapshotType");
    grid->addWidget(lblSnapshotFormat, 2, 0);
    grid->addWidget(cmbSnapshotType, 2, 1, Qt::AlignLeft);
    return groupBox;
}

QGroupBox* OptionDialog::setupDoneGroup(QWidget* page)
{
    groupBox_2 = named<QGroupBox>(page, "groupBox_2");
    auto* row = new QHBoxLayout(groupBox_2);
    row->setObjectName(QStringLiteral("horizontalLayout_2"));
    lblDoneAction = rowLabel(groupBox_2, "lblDoneAction");
    cmbConvertionDoneAction = named<QComboBox>(groupBox_2, "cmbConvertionDoneAction");
    row->addWidget(lblDoneAction);
    row->addWidget(cmbConvertionDoneAction);
    row->addStretch(1);
    return groupBox_2;
}

QGroupBox* OptionDialog::setupCPUGroup(QWidget* page)
{
    groupBoxCPU = named<QGroupBox>(page, "groupBoxCPU");
    auto* row = new QHBoxLayout(groupBoxCPU);
    row->setObjectName(QStringLiteral("horizontalLayout_3"));
    lblCPUAffinity = rowLabel(groupBoxCPU, "lblCPUAffinity");
    // The boxes beside this label can fill several rows, so it is aligned with the first row
    // instead of the middle.
    lblCPUAffinity->setAlignment(Qt::AlignRight | Qt::AlignTop);
    row->addWidget(lblCPUAffinity);
    // Created without a parent and left empty: addLayout() hands it over to the row, and
    // addCPUBoxes() fills it later.
    layoutCPUAffinity = new QGridLayout;
    layoutCPUAffinity->setObjectName(QStringLiteral("layoutCPUAffinity"));
    row->addLayout(layoutCPUAffinity);
    row->addStretch(1);
    return groupBoxCPU;
}

QGroupBox* OptionDialog::setupGPUGroup(QWidget* page)
{
    grpCUDASetting = named<QGroupBox>(page, "grpCUDASetting");
    auto* row = new QHBoxLayout(grpCUDASetting);
    row->setObjectName(QStringLiteral("horizontalLayout_4"));
    auto* flags = new QVBoxLayout;
    flags->setObjectName(QStringLiteral("verticalLayout_3"));
    chkCUDAFlag = named<QCheckBox>(grpCUDASetting, "chkCUDAFlag");
    chkATIFlag = named<QCheckBox>(grpCUDASetting, "chkATIFlag");
    flags->addWidget(chkCUDAFlag);
    flags->addWidget(chkATIFlag);
    row->addLayout(flags);
    row->addStretch(1);
    auto* logos = new QVBoxLayout;
    logos->setObjectName(QStringLiteral("verticalLayout_4"));
    auto* logoRow = new QHBoxLayout;
    logoRow->setObjectName(QStringLiteral("horizontalLayout_5"));
    lblCUDALogo = linkLabel(grpCUDASetting, "lblCUDALogo");
    lblATILogo = linkLabel(grpCUDASetting, "lblATILogo");
    logoRow->addWidget(lblCUDALogo);
    logoRow->addWidget(lblATILogo);
    logos->addLayout(logoRow);
    lblCUDALink = linkLabel(grpCUDASetting, "lblCUDALink");
    logos->addWidget(lblCUDALink);
    row->addLayout(logos);
    return grpCUDASetting;
}

QGroupBox* OptionDialog::setupUpdateGroup(QWidget* page)
{
    groupUpdateSetting = named<QGroupBox>(page, "groupUpdateSetting");
    auto* row = new QHBoxLayout(groupUpdateSetting);
    row->setObjectName(QStringLiteral("horizontalLayout_6"));
    chkAutoUpdate = named<QCheckBox>(groupUpdateSetting, "chkAutoUpdate");
    cmbUpdateInterval = named<QComboBox>(groupUpdateSetting, "cmbUpdateInterval");
    row->addWidget(chkAutoUpdate);
    row->addWidget(cmbUpdateInterval);
    row->addStretch(1);
    return groupUpdateSetting;
}

QWidget* OptionDialog::setupDVDPage()
{
    pageDVD = named<QWidget>(tabWidget, "pageDVD");
    auto* layout = new QVBoxLayout(pageDVD);
    layout->setObjectName(QStringLiteral("verticalLayout_5"));
    groupBox_4 = named<QGroupBox>(pageDVD, "groupBox_4");
    auto* modes = new QVBoxLayout(groupBox_4);
    modes->setObjectName(QStringLiteral("verticalLayout_6"));
    // Radio buttons with the same parent exclude each other, so these two need no button group.
    // Moving one to another parent would allow both to be checked.
    rBtnNavigatorMode = named<QRadioButton>(groupBox_4, "rBtnNavigatorMode");
    rBtnParserMode = named<QRadioButton>(groupBox_4, "rBtnParserMode");
    chkBoxShowModeSel = named<QCheckBox>(groupBox_4, "chkBoxShowModeSel");
    modes->addWidget(rBtnNavigatorMode);
    modes->addWidget(rBtnParserMode);
    modes->addWidget(chkBoxShowModeSel);
    layout->addWidget(groupBox_4);
    layout->addStretch(1);
    return pageDVD;
}

// Processor 0's box always exists; the others follow the processor count,
// four to a row.
void OptionDialog::addCPUBoxes()
{
    // With 6 processors, box 5 lands in row 1, column 1 (5 / 4 and 5 % 4). The position in
    // m_cpuBoxes is also the bit number in the affinity mask, so the order of appending must stay
    // the processor order.
    const int count = std::max(1, holder()->affinityProcessorCount());
    for (int i = 0; i < count; ++i) {
        auto* box = new QCheckBox(groupBoxCPU);
        box->setObjectName(QStringLiteral("chkCPUAffinity%1").arg(i));
        layoutCPUAffinity->addWidget(box, i / kCPUColumns, i % kCPUColumns);
        connect(box, &QCheckBox::stateChanged, this, &OptionDialog::onCUPAffinityStateChanged);
        m_cpuBoxes.append(box);
    }
}

// Runs once, from the constructor. It only hides, disables or detaches: the widgets all stay
// alive, so loading, saving and comparing can use them without asking what the product offers.
void OptionDialog::adaptToProduct()
{
    // removeTab() does not delete the page. Its radio buttons and check box keep their values and
    // still take part in loadOptions() and saveOptions().
    if (!productSwitch("enableDVDInput"))
        tabWidget->removeTab(tabWidget->indexOf(pageDVD));
    if (!productSwitch("showCPUAccelControls"))
        groupBoxCPU->hide();
    const bool cuda = productSwitch("showCUDAControls");
    const bool ati = productSwitch("showATIControls");
    if (!cuda && !ati) {
        grpCUDASetting->hide();
    } else {
        chkCUDAFlag->setVisible(cuda);
        lblCUDALogo->setVisible(cuda);
        // The enabled state is more than looks: loadOptions(), saveOptions() and restoreDefaults()
        // test it before they touch the switch. Disabling it here is what keeps the stored value
        // unchanged on a machine that cannot use the card.
        chkCUDAFlag->setEnabled(cuda && GraphicsSupport::isCUDASystemSupported());
        chkATIFlag->setVisible(ati);
        lblATILogo->setVisible(ati);
        chkATIFlag->setEnabled(ati && GraphicsSupport::isATISystemSupported());
    }
    if (!ZuProductInfo::instance()->isSupportAutoUpdate())
        groupUpdateSetting->hide();

    // At a zoom of 1.5 the width becomes 150. It is a minimum, so a longer translation can still
    // widen its label.
    const int labelWidth = int(std::lround(kRowLabelWidth * ZuResourceMgr::getZoomDPI()));
    for (QLabel* label : {lblOutputFolder, lblSnapshotFolder, lblSnapshotFormat, lblDoneAction, lblCPUAffinity})
        label->setMinimumWidth(labelWidth);
}

// Sets the fixed texts only; list entries, links and processor names belong to
// fillListsAndLinks(). Both have to run after a language change.
void OptionDialog::retranslateUi()
{
    setWindowTitle(tr("Preferences"));
    tabWidget->setTabText(tabWidget->indexOf(pageGeneral), tr("General"));
    // The DVD tab may have been removed by adaptToProduct(), in which case indexOf() gives -1.
    if (tabWidget->indexOf(pageDVD) >= 0)
        tabWidget->setTabText(tabWidget->indexOf(pageDVD), tr("DVD"));
    groupBox->setTitle(tr("Output"));
    lblOutputFolder->setText(tr("Output Folder:"));
    btnOutputFolderBrowse->setText(tr("Browse"));
    btnOutputFolderOpen->setText(tr("Open"));
    lblSnapshotFolder->setText(tr("Snapshot Folder:"));
    btnSnapshotFolderBrowse->setText(tr("Browse"));
    btnSnapshotFolderOpen->setText(tr("Open"));
    lblSnapshotFormat->setText(tr("Snapshot Format:"));
    groupBox_2->setTitle(tr("Conversion Done"));
    lblDoneAction->setText(tr("Action:"));
    groupBoxCPU->setTitle(tr("CPU"));
    lblCPUAffinity->setText(tr("CPU Affinity:"));
    grpCUDASetting->setTitle(tr("GPU"));
    chkCUDAFlag->setText(tr("Enable NVIDIA GPU Acceleration"));
    chkATIFlag->setText(tr("Enable AMD APP Acceleration"));
    groupUpdateSetting->setTitle(tr("Update Settings"));
    chkAutoUpdate->setText(tr("Check for Updates Automatically:"));
    groupBox_4->setTitle(tr("DVD Loading Mode"));
    rBtnNavigatorMode->setText(tr("DVD Navigator Mode (Recommended)"));
    rBtnParserMode->setText(tr("DVD Parser Mode"));
    chkBoxShowModeSel->setText(tr("Show mode selection when loading DVD"));
}

// Refilled on a language change too: the choices stay as they were.
void OptionDialog::fillListsAndLinks()
{
    // clear() drops the selection, and adding to an empty list selects its first entry, so the
    // index is kept and set again. On the first run it is -1, which leaves the lists without a
    // selection until loadOptions() chooses one. This relies on the entries keeping their number
    // and order.
    const int format = cmbSnapshotType->currentIndex();
    cmbSnapshotType->clear();
    // Not translated, because saveOptions() stores the shown text itself.
    cmbSnapshotType->addItems({QStringLiteral("BMP"), QStringLiteral("PNG"), QStringLiteral("JPEG")});
    cmbSnapshotType->setCurrentIndex(format);

    const int action = cmbConvertionDoneAction->currentIndex();
    cmbConvertionDoneAction->clear();
    // The user sees the translation, while the data holds the English text that goes into the
    // settings.
    cmbConvertionDoneAction->addItem(tr(kNoAction), QLatin1String(kNoAction));
    cmbConvertionDoneAction->addItem(tr(kShutDown), QLatin1String(kShutDown));
    cmbConvertionDoneAction->setCurrentIndex(action);

    const int interval = cmbUpdateInterval->currentIndex();
    cmbUpdateInterval->clear();
    // The data is the interval in days, which is the number that gets stored.
    cmbUpdateInterval->addItem(tr("Every Day"), 1);
    cmbUpdateInterval->addItem(tr("Every Week"), 7);
    cmbUpdateInterval->addItem(tr("Every Month"), 30);
    cmbUpdateInterval->setCurrentIndex(interval);

    const QString cudaUrl = productParam("aboutCUDAUrl");
    lblCUDALogo->setText(logoLink(cudaUrl, QStringLiteral("about_cuda.png")));
    lblATILogo->setText(logoLink(productParam("aboutATIUrl"), QStringLiteral("about_ati.png")));
    lblCUDALink->setText(QStringLiteral("<a href=\"%1\">%2</a>").arg(cudaUrl, tr("Learn more...")));
    for (int i = 0; i < m_cpuBoxes.size(); ++i)
        m_cpuBoxes.at(i)->setText(tr("CPU %1").arg(i));
}

// Qt sends LanguageChange when a translator is installed or removed, so an open dialog changes its
// language without losing the user's unsaved choices.
void OptionDialog::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        retranslateUi();
        fillListsAndLinks();
    }
}

// Fills the form from the stored values. A value that no list entry matches leaves that list
// without a selection instead of falling back to some entry, so that saving does not replace it
// unasked.
void OptionDialog::loadOptions()
{
    ZuSettings* settings = ZuSettings::instance();
    showFromStart(editOutputFolder, ZuFileUtils::makeOSLikePath(settings->outputVideoDir()));
    showFromStart(editSnapshotFolder, ZuFileUtils::makeOSLikePath(settings->snapshotDir()));
    cmbSnapshotType->setCurrentIndex(findTextNoCase(cmbSnapshotType, settings->snapshotFormat()));
    const QString action = settings->applicationParam(kDoneActionKey, QLatin1String(kNoAction)).toString();
    cmbConvertionDoneAction->setCurrentIndex(findDataNoCase(cmbConvertionDoneAction, action));

    setCPUAffinityChecks(holder()->cpuAffinity());
    // A disabled switch is not loaded and keeps its current state. rememberLoadedValues() reads
    // that same state, so it does not show up as a change.
    if (chkCUDAFlag->isEnabled())
        chkCUDAFlag->setChecked(holder()->isCUDAEnabled());
    if (chkATIFlag->isEnabled())
        chkATIFlag->setChecked(holder()->isATIEnabled());

    const bool autoUpdate = settings->appAutoUpdateEnabled();
    chkAutoUpdate->setChecked(autoUpdate);
    // Set directly as well as through the slot: stateChanged comes only when the state really
    // changes, so an already unchecked box would leave the list enabled.
    cmbUpdateInterval->setEnabled(autoUpdate);
    // A stored interval of 14, for example, matches none of 1, 7 and 30, so the list shows
    // nothing.
    cmbUpdateInterval->setCurrentIndex(cmbUpdateInterval->findData(settings->appUpdateCheckInterval()));

    chkBoxShowModeSel->setChecked(settings->applicationParam(kShowModeSelKey, true).toBool());
    const bool parser = settings->applicationParam(kLoadingModeKey, kNavigatorMode).toInt() == kParserMode;
    // Qt refuses to uncheck the checked button of an exclusive pair, so the call with true does
    // the work: it unchecks the other button whichever of the two lines it comes from.
    rBtnParserMode->setChecked(parser);
    rBtnNavigatorMode->setChecked(!parser);
    // Must stay last: the snapshot is taken from the finished form, and a widget filled after it
    // would look like an edit by the user.
    rememberLoadedValues();
}

// Reads the widgets rather than the settings, so converted paths and missing selections compare
// equal to themselves. The processor mask is the exception: it is kept as the holder gives it, and
// isChanged() trims it.
void OptionDialog::rememberLoadedValues()
{
    m_loaded.outputFolder = editOutputFolder->text();
    m_loaded.snapshotFolder = editSnapshotFolder->text();
    m_loaded.snapshotFormat = cmbSnapshotType->currentIndex();
    m_loaded.doneAction = cmbConvertionDoneAction->currentIndex();
    m_loaded.cpuMask = holder()->cpuAffinity();
    m_loaded.cuda = chkCUDAFlag->isChecked();
    m_loaded.ati = chkATIFlag->isChecked();
    m_loaded.autoUpdate = chkAutoUpdate->isChecked();
    m_loaded.updateInterval = cmbUpdateInterval->currentIndex();
    m_loaded.navigatorMode = rBtnNavigatorMode->isChecked();
    m_loaded.parserMode = rBtnParserMode->isChecked();
    m_loaded.showModeSelection = chkBoxShowModeSel->isChecked();
}

// What cannot be shown is left as it is stored: a done action or an interval
// that no list entry matches, and the switch of a graphics card this machine
// cannot use.
void OptionDialog::saveOptions()
{
    ZuSettings* settings = ZuSettings::instance();
    settings->setOutputVideoDir(editOutputFolder->text());
    settings->setSnapshotDir(editSnapshotFolder->text());
    // A stored format outside the three listed leaves no selection, and currentText() would then
    // give an empty text to store.
    if (cmbSnapshotType->currentIndex() >= 0)
        settings->setSnapshotFormat(cmbSnapshotType->currentText());
    if (cmbConvertionDoneAction->currentIndex() >= 0)
        settings->setApplicationParam(kDoneActionKey, cmbConvertionDoneAction->currentData().toString());
    holder()->setCPUAffinity(checkedCPUAffinity());
    if (chkCUDAFlag->isEnabled())
        holder()->setCUDAEnabled(chkCUDAFlag->isChecked());
    if (chkATIFlag->isEnabled())
        holder()->setATIEnabled(chkATIFlag->isChecked());
    settings->setAppAutoUpdateEnabled(chkAutoUpdate->isChecked());
    // The interval is stored only while automatic updates are on; with them off, its list is
    // disabled and the earlier interval stays stored.
    if (chkAutoUpdate->isChecked() && cmbUpdateInterval->currentIndex() >= 0)
        settings->setAppUpdateCheckInterval(cmbUpdateInterval->currentData().toInt());
    settings->setApplicationParam(kShowModeSelKey, chkBoxShowModeSel->isChecked());
    settings->setApplicationParam(kLoadingModeKey, rBtnNavigatorMode->isChecked() ? kNavigatorMode : kParserMode);
}

// Compares the form with the snapshot, not with the settings. saveOptions() does not renew the
// snapshot, so after a save this still reports a change until loadOptions() runs again. A stored
// mask of 0xFF with a default mask of 0x0F is compared as 0x0F. The interval counts only if
// updates were on at loading; if they were off, switching them on is already a change.
bool OptionDialog::isChanged() const
{
    // Bits beyond the boxes were never shown, so they are no change.
    const int shownMask = m_loaded.cpuMask & holder()->defaultCPUAffinity();
    return editOutputFolder->text() != m_loaded.outputFolder || editSnapshotFolder->text() != m_loaded.snapshotFolder
        || cmbSnapshotType->currentIndex() != m_loaded.snapshotFormat
        || cmbConvertionDoneAction->currentIndex() != m_loaded.doneAction || checkedCPUAffinity() != shownMask
        || chkCUDAFlag->isChecked() != m_loaded.cuda || chkATIFlag->isChecked() != m_loaded.ati
        || chkAutoUpdate->isChecked() != m_loaded.autoUpdate
        || (m_loaded.autoUpdate && cmbUpdateInterval->currentIndex() != m_loaded.updateInterval)
        || rBtnNavigatorMode->isChecked() != m_loaded.navigatorMode
        || rBtnParserMode->isChecked() != m_loaded.parserMode
        || chkBoxShowModeSel->isChecked() != m_loaded.showModeSelection;
}

// Gives No without asking when nothing has changed, so callers treat "nothing to save" and
// "discard" alike. On Cancel both callers keep the dialog open.
QDialogButtonBox::StandardButton OptionDialog::askSaveChanges()
{
    if (!isChanged())
        return QDialogButtonBox::No;
    return ZuMessageBox::question(
        this, tr("Preferences"), tr("You have changed some settings. Do you want to save the changes before exiting?"),
        QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel, QDialogButtonBox::Yes);
}

// Saves without asking and without testing for changes, so OK writes the form even if it was not
// edited.
void OptionDialog::accept()
{
    saveOptions();
    QDialog::accept();
}

// Saved on the way out counts as accepted, so that the caller knows the
// settings changed.
void OptionDialog::reject()
{
    // Escape ends up here as well as the Cancel button, so both lead to the same question.
    const QDialogButtonBox::StandardButton answer = askSaveChanges();
    if (answer == QDialogButtonBox::Yes) {
        saveOptions();
        // done() rather than accept(), which would save a second time.
        done(QDialog::Accepted);
    } else if (answer == QDialogButtonBox::No) {
        // The class name is needed: a plain reject() would enter this override again.
        QDialog::reject();
    }
}

// Does not pass the event to QDialog, whose own handler calls reject(); that would reach the
// override above and ask the question a second time.
void OptionDialog::closeEvent(QCloseEvent* event)
{
    const QDialogButtonBox::StandardButton answer = askSaveChanges();
    if (answer == QDialogButtonBox::Yes) {
        saveOptions();
        done(QDialog::Accepted);
        event->accept();
    } else if (answer == QDialogButtonBox::No) {
        event->accept();
    } else {
        event->ignore();
    }
}

// Bit i of the mask belongs to box i. The unsigned type keeps the shift well defined when bit 31
// is set, and the mask has room for at most 32 boxes.
void OptionDialog::setCPUAffinityChecks(int mask)
{
    for (int i = 0; i < m_cpuBoxes.size(); ++i)
        m_cpuBoxes.at(i)->setChecked((quint32(mask) >> i) & 1U);
}

// The reverse mapping: with boxes 0 and 2 checked the result is 1 + 4 = 5. Bits without a box are
// absent from the result.
int OptionDialog::checkedCPUAffinity() const
{
    quint32 mask = 0;
    for (int i = 0; i < m_cpuBoxes.size(); ++i) {
        if (m_cpuBoxes.at(i)->isChecked())
            mask |= quint32(1) << i;
    }
    return int(mask);
}

// Refuses to clear the last checked box, since a mask of 0 would leave no processor. If only box 2
// is checked and the user clicks it, the mask falls to 0 and the box is checked again. That calls
// this slot once more, which then returns at the first test. sender() is valid only while a signal
// is being delivered, so this must not be called directly.
void OptionDialog::onCUPAffinityStateChanged(int)
{
    if (checkedCPUAffinity() != 0)
        return;
    if (auto* box = qobject_cast<QCheckBox*>(sender()))
        box->setChecked(true);
}

void OptionDialog::onChkAutoUpdateStateChanged(int state)
{
    cmbUpdateInterval->setEnabled(state == Qt::Checked);
}

void OptionDialog::refuseFolder(const QString& shownPath)
{
    ZuMessageBox::information(this, ZuProductInfo::instance()->productName(),
                              tr("\"%1\" is not writable. Please select another one.").arg(shownPath),
                              QDialogButtonBox::Ok);
}

// Used by Browse and by Restore Defaults. The path is converted first, because the field holds
// converted text and the comparison needs both in the same form. If the folder is refused, the
// field keeps its earlier path.
void OptionDialog::setOutputFolderIfWritable(const QString& folder)
{
    const QString native = ZuFileUtils::makeOSLikePath(folder);
    if (native.isEmpty() || native == editOutputFolder->text())
        return;
    if (ZuFileUtils::isFolderPathWritable(native))
        showFromStart(editOutputFolder, native);
    else
        refuseFolder(native);
}

void OptionDialog::onOutputFolderBrowseClicked()
{
    // The dialog starts from the shown folder, which may not be saved yet. An empty answer leaves
    // the field alone.
    const QString chosen = UserPrompter::instance()->chooseFolder(this, tr("Select Folder"), editOutputFolder->text());
    if (!chosen.isEmpty())
        setOutputFolderIfWritable(chosen);
}

// Applies the same writable test as for the output folder, but to the path as chosen; it is
// converted only for display.
void OptionDialog::onSnapshotFolderBrowseClicked()
{
    const QString chosen =
        UserPrompter::instance()->chooseFolder(this, tr("Select Snapshot Folder"), editSnapshotFolder->text());
    if (chosen.isEmpty() || chosen == editSnapshotFolder->text())
        return;
    if (ZuFileUtils::isFolderPathWritable(chosen))
        showFromStart(editSnapshotFolder, ZuFileUtils::makeOSLikePath(chosen));
    else
        refuseFolder(chosen);
}

void OptionDialog::onOutputFolderOpenClicked()
{
    // fromLocalFile() is needed because a plain QUrl would read the drive letter of a Windows path
    // as a scheme.
    QDesktopServices::openUrl(QUrl::fromLocalFile(editOutputFolder->text()));
}

void OptionDialog::onSnapshotFolderOpenClicked()
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(editSnapshotFolder->text()));
}

// Called for OK and Cancel too, which are left to accept() and reject().
void OptionDialog::onButtonBoxClicked(QAbstractButton* button)
{
    if (button == buttonBox->button(QDialogButtonBox::RestoreDefaults))
        restoreDefaults();
}

// The form only: nothing is stored until OK or a Yes to the question.
void OptionDialog::restoreDefaults()
{
    ZuSettings* settings = ZuSettings::instance();
    // The default output folder has to pass the writable test, so the user may get a message here
    // while the other fields are still reset.
    setOutputFolderIfWritable(settings->defaultOutputRootDir() + QLatin1Char('/')
                              + ZuProductInfo::instance()->productNativeName() + QStringLiteral("/Video"));
    showFromStart(editSnapshotFolder, ZuFileUtils::makeOSLikePath(settings->defaultSnapshotDir()));
    cmbSnapshotType->setCurrentIndex(findTextNoCase(cmbSnapshotType, QStringLiteral("JPEG")));
    cmbConvertionDoneAction->setCurrentIndex(findDataNoCase(cmbConvertionDoneAction, QLatin1String(kNoAction)));
    setCPUAffinityChecks(holder()->defaultCPUAffinity());
    // As in loading and saving, the switch of a card that cannot be used is left alone.
    if (chkCUDAFlag->isEnabled())
        chkCUDAFlag->setChecked(true);
    if (chkATIFlag->isEnabled())
        chkATIFlag->setChecked(true);
    // Checking the box also enables the interval list through onChkAutoUpdateStateChanged(); 7
    // then selects the weekly entry.
    chkAutoUpdate->setChecked(true);
    cmbUpdateInterval->setCurrentIndex(cmbUpdateInterval->findData(7));
    chkBoxShowModeSel->setChecked(true);
    rBtnNavigatorMode->setChecked(true);
}

// Asks the holder, not the check box, so an edit that has not been saved does not show here. The
// same holds for the loading mode and the thread count below.
bool OptionDialog::dvdShowModeSelection()
{
    return holder()->dvdShowModeSelection();
}

int OptionDialog::dvdLoadingMode()
{
    return holder()->dvdLoadingMode();
}

// One thread for each selected processor, between 1 and kMaxConvertThreads. The default mask cuts
// off stored bits outside it: a stored 0xF5 with a default of 0x3F leaves 0x35, which has four
// bits set, so the result is 4. Twelve usable bits give 8, and no common bit gives 1.
int OptionDialog::convertThreadCount()
{
    ConverterOptionHolder* options = holder();
    const int processors = options->affinityProcessorCount();
    if (processors <= 0)
        return 1;
    const quint32 usable = quint32(options->cpuAffinity()) & quint32(options->defaultCPUAffinity());
    const int selected = int(std::bitset<32>(usable).count());
    return std::clamp(selected, 1, kMaxConvertThreads);
}

// A separate holder query from affinityProcessorCount(), which sizes the row of boxes and guards
// convertThreadCount(); the two are not interchangeable.
int OptionDialog::processorCount()
{
    return holder()->processorCount();
}

bool OptionDialog::isCUDASystemSupported()
{
    return GraphicsSupport::isCUDASystemSupported();
}

// Writes to the holder at once, without the support test that guards the switch in saveOptions().
// The check box of an existing dialog does not follow until loadOptions() runs.
void OptionDialog::setCUDAEnabled(bool on)
{
    holder()->setCUDAEnabled(on);
}

bool OptionDialog::isATISystemSupported()
{
    return GraphicsSupport::isATISystemSupported();
}

// Asks about the hardware alone; the check box in the form is enabled by isATISystemSupported()
// instead.
bool OptionDialog::isATIHardwareSupported()
{
    return GraphicsSupport::isATIHardwareSupported();
}

bool OptionDialog::isATISupportShowAtStartUp()
{
    return holder()->isATISupportShowAtStartUp();
}

void OptionDialog::setATISupportShowAtStartUp(bool show)
{
    holder()->setATISupportShowAtStartUp(show);
}

// The last used paths from here on pass through unchecked in both directions. They have no widget
// in the form, so loading, saving and isChanged() do not involve them.
QString OptionDialog::lastVideoFilePath()
{
    return holder()->lastVideoFilePath();
}

void OptionDialog::setLastVideoFilePath(const QString& path)
{
    holder()->setLastVideoFilePath(path);
}

QString OptionDialog::lastVideoFolder()
{
    return holder()->lastVideoFolder();
}

void OptionDialog::setLastVideoFolder(const QString& folder)
{
    holder()->setLastVideoFolder(folder);
}

QString OptionDialog::lastDVDFolder()
{
    return holder()->lastDVDFolder();
}

void OptionDialog::setLastDVDFolder(const QString& folder)
{
    holder()->setLastDVDFolder(folder);
}

QString OptionDialog::lastDVDIfoPath()
{
    return holder()->lastDVDIfoPath();
}

void OptionDialog::setLastDVDIfoPath(const QString& path)
{
    holder()->setLastDVDIfoPath(path);
}

QString OptionDialog::lastBDFolder()
{
    return holder()->lastBDFolder();
}

void OptionDialog::setLastBDFolder(const QString& folder)
{
    holder()->setLastBDFolder(folder);
}

void OptionDialog::setLastBDPlaylist(const QString& playlist)
{
    holder()->setLastBDPlaylist(playlist);
}

int OptionDialog::videoViewShowMode()
{
    return holder()->videoViewShowMode();
}

// The mode is handed on as given, with no range check here.
void OptionDialog::setVideoViewShowMode(int mode)
{
    holder()->setVideoViewShowMode(mode);
}
