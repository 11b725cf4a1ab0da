/*
 * Turns menu actions and tool-bar requests into exports of phone data to a folder or into backups.
 * Each entry point maps a kind code to three flags for SMS, contacts and call list, asks the user
 * for what it needs, prepares the folder and only then lets the track view do the writing.
 * Cancelling a dialog ends the command without a transfer. The view has to be set before a command
 * reaches it, as it is used without a null check.
 */
#include "shell/phonedatacommands.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QPointer>
#include <QWidget>

#include "core/controller/devicemodel.h"
#include "core/devices/appledevice.h"
#include "core/devices/deviceitemkind.h"
#include "core/services/isoneof.h"
#include "core/services/sharedhelpers.h"
#include "core/services/userprompter.h"
#include "core/settings/preferencevalues.h"
#include "core/settings/productswitches.h"
#include "phonedata/dialogcontacttransferlauncher.h"
#include "phonedata/smssavemegtypedialog.h"
#include "shell/mainwindowmenus.h"
#include "tracks/trackview.h"
#include "videopages/optiondialog.h"

namespace {

// Null when nothing is current or the current device is of another class; both callers stop then.
AppleDevice* currentAppleDevice()
{
    return qobject_cast<AppleDevice*>(DeviceModel::instance()->currentDevice());
}

// The entry of the menu standing for the kind, when it shows.
bool entryShown(const QMenu* menu, int kind)
{
    // The first entry with the code decides. A menu without such an entry counts as not showing
    // it.
    for (const QAction* action : menu->actions()) {
        if (MainWindowMenus::entryCode(action) == kind)
            return action->isVisible();
    }
    return false;
}

// The phone data a menu entry or a device's page stands for.
struct PhoneDataKinds
{
    bool sms = false;
    bool contacts = false;
    bool callList = false;

    // False when the kind is none of them.
    bool of(int kind)
    {
        // All three flags are written on each call, so none is left over from an earlier kind and
        // at most one is true.
        sms = kind == KindSMS;
        contacts = kind == KindContacts || kind == KindContacts2;
        callList = kind == KindCallList;
        return sms || contacts || callList;
    }
};

bool makeFolder(const QString& folder)
{
    // An empty folder is what a cancelled picker leaves, so the caller stops here without a
    // message.
    if (folder.isEmpty())
        return false;
    // Remembered before the folder is created, in the form it was given.
    OptionDialog::setLastVideoFolder(folder);
    const QString path = QDir(folder).absolutePath();
    return QDir(path).exists() || QDir().mkpath(path);
}

}  // namespace

PhoneDataCommands::PhoneDataCommands(QWidget* window, TrackView* view)
    : QObject(window)
    , m_window(window)
    , m_view(view)
{
}

void PhoneDataCommands::setView(TrackView* view)
{
    m_view = view;
}

int PhoneDataCommands::chooseExportType(bool contactsPage)
{
    return DialogContactTransferLauncher::runExportTypeDialog(
        m_window, contactsPage ? smsSaveMegTypeDialog::ContactPage : smsSaveMegTypeDialog::SmsPage);
}

QString PhoneDataCommands::chooseFolder(const QString& start)
{
    // These products write where the output-folder bar points, without asking.
    if (isOneOf(ProductType, {ProductTransfer, ProductPhoneTransfer, ProductContactsTransfer}))
        return start;
    // From the folder the bar shows, not from where files were last added.
    const QString from = start.isEmpty() ? smsSaveMegTypeDialog::defaultExportFolder() : start;
    return UserPrompter::instance()->chooseFolder(m_window, tr("Select Folder"), from);
}

void PhoneDataCommands::exportPhoneDataToPC(bool sms, bool contacts, bool callList)
{
    // Guarded across the questions below: the device may leave meanwhile,
    // and its lists are looked up once they are answered.
    const QPointer<AppleDevice> device = currentAppleDevice();
    if (!device)
        return;
    QString folder;
    // 3 is the type passed on when the type dialog is not asked, which here means a call list
    // alone.
    int type = 3;
    if (!sms && !contacts) {
        // The same three products as in chooseFolder(), which returns this start folder for them
        // unasked. For other products it is only where the picker opens.
        const QString start = isOneOf(ProductType, {ProductTransfer, ProductPhoneTransfer, ProductContactsTransfer})
            ? toolbarOutputFolder
            : currentPreferences.destinationDirectory;
        folder = chooseFolder(start);
    } else {
        // The contacts page opens only for contacts without SMS; when both are wanted the SMS page
        // does.
        type = chooseExportType(contacts && !sms);
        if (type == 0)
            return;
        // Read after the dialog has closed, because the dialog leaves the folder it showed there.
        folder = toolbarOutputFolder;
    }
    // The device is tested a second time because the dialogs above run an event loop, in which it
    // can be deleted; the QPointer is null then.
    if (!device || !makeFolder(folder))
        return;
    // A kind that was not asked for is passed on as null.
    phone_data_provider* smsData = sms ? TrackView::findPhoneDataPlaylist(device, KindSMS) : nullptr;
    phone_data_provider* contactData = contacts ? TrackView::findPhoneDataPlaylist(device, KindContacts) : nullptr;
    phone_data_provider* callData = callList ? TrackView::findPhoneDataPlaylist(device, KindCallList) : nullptr;
    m_view->transferPhoneDataToPC(device->iPod(), smsData, contactData, callData, folder, type);
}

void PhoneDataCommands::backupPhoneData(bool sms, bool contacts, bool callList)
{
    AppleDevice* device = currentAppleDevice();
    if (!device)
        return;
    const QString root = currentPreferences.backupDirectory;
    if (!QDir(root).exists())
        QDir().mkpath(root);
    QString result;
    // The backup nodes are refreshed only when the view reports success, with the result it filled
    // in.
    if (m_view->backupPhoneData(device, sms, contacts, callList, root, &result))
        DeviceModel::instance()->onUpdateBackupNodes(result);
}

void PhoneDataCommands::ExportIPHONES2PC(QAction* action)
{
    PhoneDataKinds kinds;
    if (kinds.of(MainWindowMenus::entryCode(action)))
        exportPhoneDataToPC(kinds.sms, kinds.contacts, kinds.callList);
}

void PhoneDataCommands::BackupIPHONES(QAction* action)
{
    const int code = MainWindowMenus::entryCode(action);
    // The entry for everything has no kind of its own: it backs up the kinds whose entries are
    // visible in the same menu. With SMS and contacts shown and the call list hidden, the call is
    // (true, true, false).
    if (code == MainWindowMenus::AllPhoneDataEntry) {
        const QMenu* menu = nullptr;
        // An action can belong to several objects, such as a menu and a tool bar; the first menu
        // is taken. An action in no menu does nothing.
        for (QObject* owner : action->associatedObjects()) {
            if (!menu)
                menu = qobject_cast<const QMenu*>(owner);
        }
        if (menu)
            backupPhoneData(entryShown(menu, KindSMS), entryShown(menu, KindContacts), entryShown(menu, KindCallList));
        return;
    }
    PhoneDataKinds kinds;
    if (kinds.of(code))
        backupPhoneData(kinds.sms, kinds.contacts, kinds.callList);
}

void PhoneDataCommands::onPrepareIPhoneTransferStart(QString folder)
{
    const int kind = DeviceModel::instance()->currentKind();
    // A device shows its contacts under either contact kind.
    const bool contacts = kind == KindContacts || kind == KindContacts2 || kind == KindContactsBackup;
    int type = 3;
    if (m_view->isSmsPage() || contacts) {
        type = chooseExportType(contacts);
        if (type == 0)
            return;
        // The folder from the dialog replaces the one passed in, which only the other branch uses,
        // as the start of its choice.
        folder = toolbarOutputFolder;
    } else {
        folder = chooseFolder(folder);
    }
    if (makeFolder(folder) && m_view->isPhoneDataPage())
        m_view->transferCurrentPhoneDataToPC(folder, type);
}

// The folder passed in is ignored: backups go below the backup directory of the preferences.
void PhoneDataCommands::onPrepareBackupStart(QString)
{
    PhoneDataKinds kinds;
    if (kinds.of(DeviceModel::instance()->currentKind()))
        backupPhoneData(kinds.sms, kinds.contacts, kinds.callList);
}
