/*
 * Shows the output folder, a box for transfer to iTunes and the transfer and backup buttons, and
 * changes them with the kind of the current item. The folder comes from the preferences or from
 * the browse button; a browsed path travels through DeviceModel, so other bars connected to it can
 * show it too. The state of the box is mirrored in toITunesChecked, and updateButtonStatus clears
 * it for photo, phone data and backup kinds and restores it afterwards. Phone data transfer and
 * backup leave as signals that carry the folder.
 */
#include "tracks/boptiontoolbarform.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "standardicons.h"
#include "zufileutils.h"
#include "zumessagebox.h"

#include "core/controller/devicemodel.h"
#include "core/devices/deviceitemkind.h"
#include "core/services/isoneof.h"
#include "core/services/sharedhelpers.h"
#include "core/services/userprompter.h"
#include "core/settings/preferencevalues.h"
#include "core/settings/productswitches.h"
#include "videopages/optiondialog.h"

namespace {

QToolButton* textButton(const char* name, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return button;
}

}  // namespace

BOptionToolBarForm::BOptionToolBarForm(QWidget* parent)
    : QFrame(parent)
{
    setupUi();
    DeviceModel* model = DeviceModel::instance();
    connect(model, &DeviceModel::PreferencesChanged, this, &BOptionToolBarForm::onSetDstDir);
    // DeviceModel relays the path from signal to signal, so this bar gets its own path back.
    // onChangeDisplayPath ignores a path already shown and emits nothing, which ends the round.
    connect(this, &BOptionToolBarForm::DisplayPathChange, model, &DeviceModel::ChangeDisplayPath4BOptionToolBar);
    connect(model, &DeviceModel::ChangeDisplayPath4BOptionToolBar, this, &BOptionToolBarForm::onChangeDisplayPath);
    connect(m_btnBrowser, &QToolButton::clicked, this, &BOptionToolBarForm::onBtnBrowseClicked);
    connect(m_btnOpenOutputFolder, &QToolButton::clicked, this, &BOptionToolBarForm::onBtnFolderOpenClicked);
    connect(m_btnTransferToPC, &QToolButton::clicked, model, &DeviceModel::onExportChecked2PC);
    connect(m_cbToiTunes, &QCheckBox::stateChanged, this, &BOptionToolBarForm::onToiTunesStateChanged);
    connect(m_btnIPhoneTransferToPC, &QToolButton::clicked, this, &BOptionToolBarForm::onPrepareIPhoneTransfer);
    connect(m_btnBackupToPC, &QToolButton::clicked, this, &BOptionToolBarForm::onPrepareBackup);
    onSetDstDir();
    // updateButtonStatus changes the enabled and checked state of the box but not its visibility,
    // so one hide here is enough.
    if (isPhoneTransferProduct(ProductType))
        m_cbToiTunes->hide();
}

void BOptionToolBarForm::setupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("BOptionToolBarForm"));
    resize(456, 42);
    auto* outer = new QHBoxLayout(this);
    outer->setObjectName(QStringLiteral("horizontalLayout"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* column = new QVBoxLayout;
    column->setObjectName(QStringLiteral("verticalLayout_4"));
    auto* folderRow = new QHBoxLayout;
    folderRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    m_lblOpenFolderTip = new QLabel(this);
    m_lblOpenFolderTip->setObjectName(QStringLiteral("lblOpenFolderTip"));
    m_leOutputFolder = new QLineEdit(this);
    m_leOutputFolder->setObjectName(QStringLiteral("leOutputFolder"));
    m_leOutputFolder->setReadOnly(true);
    m_btnBrowser = new QToolButton(this);
    m_btnBrowser->setObjectName(QStringLiteral("btnBrowser"));
    m_btnBrowser->setIcon(StandardIcons::icon(style(), QStyle::SP_DirOpenIcon));
    m_btnOpenOutputFolder = new QToolButton(this);
    m_btnOpenOutputFolder->setObjectName(QStringLiteral("btnOpenOutputFolder"));
    m_btnOpenOutputFolder->setIcon(StandardIcons::icon(style(), QStyle::SP_DirLinkIcon));
    folderRow->addWidget(m_lblOpenFolderTip);
    folderRow->addWidget(m_leOutputFolder);
    folderRow->addWidget(m_btnBrowser);
    folderRow->addWidget(m_btnOpenOutputFolder);
    column->addLayout(folderRow);
    m_cbToiTunes = new QCheckBox(this);
    m_cbToiTunes->setObjectName(QStringLiteral("cbToiTunes"));
    column->addWidget(m_cbToiTunes);
    outer->addLayout(column);
    m_btnTransferToPC = textButton("btnTransfer_topc", this);
    m_btnIPhoneTransferToPC = textButton("btnIPhoneTransfer_topc", this);
    m_btnBackupToPC = textButton("btnBackup_topc", this);
    outer->addWidget(m_btnTransferToPC);
    outer->addWidget(m_btnIPhoneTransferToPC);
    outer->addWidget(m_btnBackupToPC);
    retranslateUi();
}

void BOptionToolBarForm::retranslateUi()
{
    m_lblOpenFolderTip->setText(tr("Output Folder:"));
    m_btnBrowser->setToolTip(tr("Select output folder"));
    m_btnOpenOutputFolder->setToolTip(tr("Open output folder"));
    m_cbToiTunes->setText(tr("Transfer to iTunes"));
    m_cbToiTunes->setToolTip(iTunesAbsentNote());
    m_btnTransferToPC->setToolTip(tr("Export checked files to computer"));
    m_btnTransferToPC->setText(tr("Transfer"));
    m_btnIPhoneTransferToPC->setToolTip(tr("Transfer SMS/Contacts to computer"));
    m_btnIPhoneTransferToPC->setText(tr("Transfer"));
    m_btnBackupToPC->setToolTip(tr("Backup SMS/Contacts in program"));
    m_btnBackupToPC->setText(tr("Backup"));
}

// setChecked(false) on a ticked box runs onToiTunesStateChanged, which writes false to
// toITunesChecked. The flag tells updateButtonStatus that this false is not the user's choice and
// must not be saved.
void BOptionToolBarForm::forceToiTunesOff()
{
    m_toiTunesForcedOff = true;
    m_cbToiTunes->setChecked(false);
}

// Two buttons are labelled Transfer, and each branch shows one of them: m_btnTransferToPC for
// files, m_btnIPhoneTransferToPC for phone data and backups. A kind not listed falls to the last
// branch, the one that gives the box its old state back.
void BOptionToolBarForm::updateButtonStatus()
{
    DeviceModel* model = DeviceModel::instance();
    const int devs = model->deviceCount();
    const int checked = model->checkedTrackCount();
    const int k = model->currentKind();

    m_cbToiTunes->setEnabled(devs > 0 && checked != 0);
    // With the box ticked, a move to KindCameraRoll saves true and clears the box. A second
    // refresh there skips this save, so true survives, and a move to KindMusic ticks the box
    // again. Without the test the second refresh would save false.
    if (!m_toiTunesForcedOff)
        m_savedToiTunesChecked = toITunesChecked;

    if (isOneOf(k, {KindCameraRoll, KindPhotoAlbum, KindCameraRoll2})) {
        m_btnTransferToPC->show();
        m_btnIPhoneTransferToPC->hide();
        m_btnBackupToPC->hide();
        m_cbToiTunes->setEnabled(false);
        forceToiTunesOff();
    } else if (isOneOf(k, {KindSMS, KindContacts, KindCallList, KindContacts2})) {
        m_btnTransferToPC->hide();
        m_btnIPhoneTransferToPC->show();
        m_btnBackupToPC->show();
        forceToiTunesOff();
    } else if (isOneOf(k,
                       {KindBackupDevice, KindSMSBackupsGroup, KindContactsBackupsGroup, KindCallListBackupsGroup,
                        KindSMSBackup, KindContactsBackup, KindCallListBackup})) {
        m_btnTransferToPC->hide();
        m_btnIPhoneTransferToPC->show();
        m_btnBackupToPC->hide();
        forceToiTunesOff();
    } else {
        m_btnTransferToPC->show();
        m_btnIPhoneTransferToPC->hide();
        m_btnBackupToPC->setVisible(isOneOf(k, {KindTipDevice, KindAppleDevice})
                                    && isPhoneTransferProduct(ProductType));
        if (m_toiTunesForcedOff) {
            m_cbToiTunes->setChecked(m_savedToiTunesChecked);
            m_toiTunesForcedOff = false;
        }
    }

    m_btnTransferToPC->setEnabled(devs > 0 && checked != 0);
    // Backup device and group entries show this button greyed, while a single backup such as
    // KindSMSBackup can be transferred. For kinds outside this list the call also ends a disabling
    // made by showPhoneDataButtons.
    m_btnIPhoneTransferToPC->setEnabled(
        !isOneOf(k, {KindBackupDevice, KindSMSBackupsGroup, KindContactsBackupsGroup, KindCallListBackupsGroup}));
    m_btnBackupToPC->setEnabled(model->currentDeviceHasPhoneData());
}

// Lasts until the next updateButtonStatus, which sets the same buttons again. A disableTransfer
// other than 1 leaves the enabled state as it was and does not switch the button on.
void BOptionToolBarForm::showPhoneDataButtons(int disableTransfer)
{
    if (!isPhoneTransferProduct(ProductType))
        return;
    m_btnTransferToPC->hide();
    m_btnIPhoneTransferToPC->show();
    m_btnBackupToPC->show();
    if (disableTransfer == 1)
        m_btnIPhoneTransferToPC->setEnabled(false);
}

void BOptionToolBarForm::showFolder(const QString& path)
{
    m_leOutputFolder->setText(path);
    // setText leaves the cursor at the end, which would scroll a long path to its tail; position 0
    // shows its start.
    m_leOutputFolder->setCursorPosition(0);
}

// Replaces a browsed folder too, so the next PreferencesChanged brings destinationDirectory back.
// The field gets the converted form, toolbarOutputFolder the preference text unchanged.
void BOptionToolBarForm::onSetDstDir()
{
    showFolder(ZuFileUtils::makeOSLikePath(currentPreferences.destinationDirectory));
    toolbarOutputFolder = currentPreferences.destinationDirectory;
}

void BOptionToolBarForm::onBtnBrowseClicked()
{
    const QString current = m_leOutputFolder->text();
    const QString answer = UserPrompter::instance()->chooseFolder(this, tr("Select Folder"), current);
    if (answer.isEmpty() || answer == current)
        return;
    // Tested before anything is stored, so after a refusal the field, the other bars and
    // toolbarOutputFolder keep the old folder.
    if (!ZuFileUtils::isFolderPathWritable(answer)) {
        ZuMessageBox::information(this, tr("Information"),
                                  tr("\"%1\" is not writable. Please select another one.").arg(answer));
        return;
    }
    const QString path = ZuFileUtils::makeOSLikePath(answer);
    showFolder(path);
    emit DisplayPathChange(path);
    if (!path.isEmpty()) {
        toolbarOutputFolder = path;
        OptionDialog::setLastVideoFolder(path);
    }
}

void BOptionToolBarForm::onChangeDisplayPath(QString path)
{
    if (!path.isEmpty() && path != m_leOutputFolder->text())
        showFolder(path);
}

void BOptionToolBarForm::onBtnFolderOpenClicked()
{
    const QString folder = m_leOutputFolder->text();
    // The shown folder may not exist yet, so it is made first to give the desktop something to
    // open.
    if (!QDir(folder).exists())
        QDir().mkpath(folder);
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

void BOptionToolBarForm::onToiTunesStateChanged(int)
{
    toITunesChecked = m_cbToiTunes->isChecked();
}

QString BOptionToolBarForm::shownFolderOrDestination() const
{
    // An empty field falls back to the preference, for both signals emitted below.
    const QString shown = m_leOutputFolder->text();
    return shown.isEmpty() ? currentPreferences.destinationDirectory : shown;
}

void BOptionToolBarForm::onPrepareIPhoneTransfer()
{
    emit onIPhoneTransferStartsignal(shownFolderOrDestination());
}

void BOptionToolBarForm::onPrepareBackup()
{
    emit onBackupStartsignal(shownFolderOrDestination());
}

void BOptionToolBarForm::changeEvent(QEvent* event)
{
    // The base class sees the event first. A language change then sets the tr() texts again and
    // leaves the folder in the field alone.
    QFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}
