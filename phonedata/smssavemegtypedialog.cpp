/*
 * Builds a two-page dialog, SMS export modes or contact formats, with a folder row below.
 * showPage() picks the page, and chosenCode() turns the checked button into the result that
 * onDone() hands to done() once takeTypedFolder() has made and tested the folder. The folder is
 * shared with the program through toolbarOutputFolder, written when the dialog is built, after
 * browsing and on OK. For products that take the folder from the toolbar, the row is hidden and
 * that variable is left as it is.
 */
#include "phonedata/smssavemegtypedialog.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "standardicons.h"
#include "zufileutils.h"
#include "zumessagebox.h"

#include "core/services/sharedhelpers.h"
#include "core/settings/preferencevalues.h"
#include "core/settings/productswitches.h"
#include "core/settings/producttype.h"
#include "videopages/optiondialog.h"

namespace {

template <class T> T* named(QWidget* parent, const char* name)
{
    auto* widget = new T(parent);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QFrame* plainFrame(QWidget* parent, const char* name)
{
    auto* frame = named<QFrame>(parent, name);
    frame->setFrameShape(QFrame::NoFrame);
    frame->setFrameShadow(QFrame::Shadow(16));
    return frame;
}

// A page of the stack: the frame, holding one group box of options, which is returned.
QGroupBox* addOptionPage(QStackedWidget* stack, const char* pageName, QFrame* frame, const char* groupName)
{
    auto* page = named<QWidget>(stack, pageName);
    auto* pageLayout = new QVBoxLayout(page);
    // setupUi() passes frames without a parent; from here on the page owns the frame and deletes
    // it.
    frame->setParent(page);
    pageLayout->addWidget(frame);
    auto* frameLayout = new QVBoxLayout(frame);
    auto* group = named<QGroupBox>(frame, groupName);
    frameLayout->addWidget(group);
    // The layout installs itself on the group, and addOption() relies on finding it through
    // group->layout().
    new QVBoxLayout(group);
    // The stack numbers pages in the order they are added, so SMS must be added first and contacts
    // second to match SmsPage 0 and ContactPage 1.
    stack->addWidget(page);
    return group;
}

QRadioButton* addOption(QGroupBox* group, const char* name)
{
    auto* button = named<QRadioButton>(group, name);
    group->layout()->addWidget(button);
    return button;
}

}  // namespace

smsSaveMegTypeDialog::smsSaveMegTypeDialog(QWidget* parent)
    : QDialog(parent)
{
    setupUi();
    showPage(SmsPage);
    connect(m_btnBrowser, &QToolButton::clicked, this, &smsSaveMegTypeDialog::onBtnBrowseClicked);
    connect(m_btnOpenOutputFolder, &QToolButton::clicked, this, &smsSaveMegTypeDialog::onBtnFolderOpenClicked);
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &smsSaveMegTypeDialog::onDone);
    // A click on OK emits both clicked and accepted, so the clicked handler has to ignore every
    // button except Cancel.
    connect(m_buttonBox, &QDialogButtonBox::clicked, this, &smsSaveMegTypeDialog::onButtonBoxClicked);

    if (takesToolbarOutputFolder(ProductType)) {
        // These products write into the output-folder bar's folder: nothing to choose here.
        m_groupFolder->hide();
        m_leOutputFolder->hide();
        m_btnBrowser->hide();
        m_btnOpenOutputFolder->hide();
    } else {
        onSetDstDir();
    }
}

smsSaveMegTypeDialog::~smsSaveMegTypeDialog() = default;

void smsSaveMegTypeDialog::setupUi()
{
    setObjectName(QStringLiteral("smsSaveMegTypeDialog"));
    resize(420, 233);
    setMinimumSize(390, 169);
    // Without the title bar buttons the dialog is left through OK, Cancel or Escape; Escape runs
    // QDialog::reject(), whose result is 0 like that of Cancel.
    setWindowFlags(windowFlags()
                   & ~(Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);

    QFrame* mainZone = plainFrame(this, "frmMainZone");
    auto* mainLayout = new QVBoxLayout(mainZone);
    m_stackedWidget = named<QStackedWidget>(mainZone, "stackedWidget");
    mainLayout->addWidget(m_stackedWidget);

    m_groupSms = addOptionPage(m_stackedWidget, "pgSms", named<QFrame>(nullptr, "frmOption"), "groupBox");
    m_saveAll = addOption(m_groupSms, "saveallButton");
    m_saveText = addOption(m_groupSms, "savetextButton");
    m_saveBin = addOption(m_groupSms, "savebinButton");
    // Radio buttons with the same parent exclude each other, so one checked at the start means the
    // page has a choice and chosenCode() a code other than 0.
    m_saveAll->setChecked(true);

    m_groupContact = addOptionPage(m_stackedWidget, "pgContact", plainFrame(nullptr, "frmContact"), "groupBox_3");
    m_csvGoogle = addOption(m_groupContact, "rbCsv_google");
    m_csvHotmail = addOption(m_groupContact, "rbCsv_hotmail");
    m_csvYahoo = addOption(m_groupContact, "rbCsv_yahoo");
    m_csvOutlook = addOption(m_groupContact, "rbCsv_outlook");
    m_vcfWhole = addOption(m_groupContact, "rbVcf_whole");
    m_vcfSingle = addOption(m_groupContact, "rbVcf_single");
    m_csvGoogle->setChecked(true);

    m_groupFolder = named<QGroupBox>(mainZone, "groupBox_2");
    mainLayout->addWidget(m_groupFolder);
    auto* folderRow = new QHBoxLayout(m_groupFolder);
    m_leOutputFolder = named<QLineEdit>(m_groupFolder, "leOutputFolder");
    // A folder may be typed as well as chosen; OK checks it.
    m_leOutputFolder->setSizePolicy(QSizePolicy::Expanding, m_leOutputFolder->sizePolicy().verticalPolicy());
    m_btnBrowser = named<QToolButton>(m_groupFolder, "btnBrowser");
    m_btnBrowser->setIcon(StandardIcons::icon(style(), QStyle::SP_DirOpenIcon));
    m_btnOpenOutputFolder = named<QToolButton>(m_groupFolder, "btnOpenOutputFolder");
    folderRow->addWidget(m_leOutputFolder);
    folderRow->addWidget(m_btnBrowser);
    folderRow->addWidget(m_btnOpenOutputFolder);
    layout->addWidget(mainZone);

    QFrame* buttonBar = named<QFrame>(this, "frmButtonBoxBackGround");
    auto* buttonLayout = new QHBoxLayout(buttonBar);
    buttonLayout->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_buttonBox = named<QDialogButtonBox>(buttonBar, "buttonBox");
    m_buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttonLayout->addWidget(m_buttonBox);
    layout->addWidget(buttonBar);
    // Comes last because it sets texts on the widgets created above.
    retranslateUi();
}

void smsSaveMegTypeDialog::retranslateUi()
{
    setWindowTitle(tr("Select Output"));
    m_groupSms->setTitle(tr("Choose exporting mode:"));
    m_saveAll->setText(tr("Export all information"));
    m_saveText->setText(tr("Only export plain information (*.txt)"));
    m_saveBin->setText(tr("Only export multimedia information"));
    m_groupContact->setTitle(tr("Choose export type:"));
    m_vcfWhole->setText(tr("Export to vCard files(.vcf) for Outlook or Windows Contacts."));
    m_vcfSingle->setText(tr("Export to vCard single file for other address Books."));
    m_csvGoogle->setText(tr("Export to .csv file for Google Contacts."));
    m_csvHotmail->setText(tr("Export to .csv file for Hotmail Contacts."));
    m_csvYahoo->setText(tr("Export to .csv file for Yahoo Contacts."));
    m_csvOutlook->setText(tr("Export to .csv file for Outlook Contacts."));
    m_groupFolder->setTitle(tr("Choose output file directory"));
    m_btnBrowser->setToolTip(tr("Select output folder"));
    m_btnOpenOutputFolder->setText(tr("open"));
    m_btnOpenOutputFolder->setToolTip(tr("Open output folder"));
}

void smsSaveMegTypeDialog::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}

void smsSaveMegTypeDialog::showPage(int page)
{
    // Other numbers leave the current page standing.
    if (page == SmsPage || page == ContactPage)
        m_stackedWidget->setCurrentIndex(page);
}

void smsSaveMegTypeDialog::showFolder(const QString& folder)
{
    m_leOutputFolder->setText(folder);
    // A path longer than the field would otherwise show its end; this way its beginning is
    // visible.
    m_leOutputFolder->setCursorPosition(0);
}

QString smsSaveMegTypeDialog::defaultExportFolder()
{
    // Not the pickers' last folder: that is where files were last added from.
    const QString folder =
        toolbarOutputFolder.isEmpty() ? currentPreferences.destinationDirectory : toolbarOutputFolder;
    return ZuFileUtils::makeOSLikePath(folder);
}

// Shows the default folder and stores it as the shared one while the dialog is being built. If
// toolbarOutputFolder was empty, the Destination Directory becomes the shared folder here.
void smsSaveMegTypeDialog::onSetDstDir()
{
    const QString folder = defaultExportFolder();
    showFolder(folder);
    toolbarOutputFolder = folder;
}

void smsSaveMegTypeDialog::onBtnBrowseClicked()
{
    const QString start = m_leOutputFolder->text().trimmed();
    // The folder shown serves both as the starting point and as the unchanged answer, so picking
    // it again returns empty and nothing is stored.
    const QString chosen = chooseWritableFolder(this, start, start);
    if (chosen.isEmpty())
        return;
    const QString folder = ZuFileUtils::makeOSLikePath(chosen);
    showFolder(folder);
    if (!folder.isEmpty()) {
        toolbarOutputFolder = folder;
        OptionDialog::setLastVideoFolder(folder);
    }
}

QString smsSaveMegTypeDialog::chooseWritableFolder(QWidget* parent, const QString& start, const QString& unchanged)
{
    const QString chosen = QFileDialog::getExistingDirectory(
        parent, tr("Select Folder"), start, QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    // The test is for null, not empty: a caller that omits the last argument, as
    // SmsView::chooseExportFolder() does, gets the starting folder back when the user accepts it.
    if (chosen.isEmpty() || (!unchanged.isNull() && chosen == unchanged))
        return QString();
    if (!ZuFileUtils::isFolderPathWritable(chosen)) {
        ZuMessageBox::information(parent, tr("Information"),
                                  tr("\"%1\" is not writable. Please select another one.").arg(chosen),
                                  QDialogButtonBox::Ok);
        return QString();
    }
    return chosen;
}

void smsSaveMegTypeDialog::onBtnFolderOpenClicked()
{
    const QString folder = m_leOutputFolder->text();
    if (folder.isEmpty())
        return;
    // A typed folder may not exist yet, and the desktop can only open one that does.
    QDir().mkpath(folder);
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

// Maps the checked button of the current page to its result code; 0 means that nothing is chosen,
// which onDone() passes on just like a cancel.
int smsSaveMegTypeDialog::chosenCode() const
{
    if (m_stackedWidget->currentIndex() == SmsPage) {
        if (m_saveAll->isChecked())
            return SmsEverything;
        if (m_saveBin->isChecked())
            return SmsMediaOnly;
        return m_saveText->isChecked() ? SmsTextOnly : 0;
    }
    if (m_stackedWidget->currentIndex() != ContactPage)
        return 0;
    // These codes run from 1 to 6 and overlap the SMS codes 1 to 3, so the opener must know which
    // page it showed to read the result.
    const std::pair<QRadioButton*, int> options[] = {
        {m_vcfWhole, ContactVcfFiles},     {m_vcfSingle, ContactVcfSingleFile}, {m_csvGoogle, ContactCsvGoogle},
        {m_csvHotmail, ContactCsvHotmail}, {m_csvYahoo, ContactCsvYahoo},       {m_csvOutlook, ContactCsvOutlook}};
    int code = 0;
    for (const auto& [button, value] : options)
        if (button->isChecked())
            code = value;
    return code;
}

bool smsSaveMegTypeDialog::takeTypedFolder()
{
    // isHidden() tells whether hide() was called on the group, as the constructor does for toolbar
    // products; isVisible() would also depend on the dialog being on screen.
    if (m_groupFolder->isHidden())
        return true;
    // cleanPath() resolves the typed text, so "D:/out/../sms/" becomes "D:/sms", while "./"
    // becomes "." and is refused below because it names no folder.
    const QString folder = ZuFileUtils::makeOSLikePath(QDir::cleanPath(m_leOutputFolder->text().trimmed()));
    if (folder.isEmpty() || folder == QLatin1String(".")) {
        ZuMessageBox::information(this, tr("Information"), tr("Please choose the folder to export to."),
                                  QDialogButtonBox::Ok);
        return false;
    }
    // The folder is made before the write test, which needs something to test; mkpath() also
    // succeeds when the folder is already there.
    if (!QDir().mkpath(folder) || !ZuFileUtils::isFolderPathWritable(folder)) {
        ZuMessageBox::information(this, tr("Information"),
                                  tr("\"%1\" is not writable. Please select another one.").arg(folder),
                                  QDialogButtonBox::Ok);
        return false;
    }
    showFolder(folder);
    toolbarOutputFolder = folder;
    return true;
}

void smsSaveMegTypeDialog::onDone()
{
    const int code = chosenCode();
    // Returning without done() keeps the dialog open, so the user can correct the folder after the
    // message. With code 0 no folder is checked or created.
    if (code != 0 && !takeTypedFolder())
        return;
    done(code);
}

void smsSaveMegTypeDialog::onCancel()
{
    done(0);
}

void smsSaveMegTypeDialog::onButtonBoxClicked(QAbstractButton* button)
{
    // OK arrives here too and must pass through, or the dialog would end with 0 before onDone()
    // could give its code.
    if (button == m_buttonBox->button(QDialogButtonBox::Cancel))
        done(0);
}
