#include "core/controller/backupcommands.h"

#include <QPointer>

#include "core/controller/currentselection.h"
#include "core/controller/devicemodel.h"
#include "core/devices/abstractdevice.h"
#include "core/devices/backupdevice.h"
#include "core/devices/deviceitem.h"
#include "core/devices/deviceitemkind.h"
#include "core/devices/deviceitemmodel.h"
#include "core/library/abstractplaylist.h"
#include "core/services/userprompter.h"

BackupCommands::BackupCommands(DeviceModel& model, CurrentSelection& selection)
    : m_model(model)
    , m_selection(selection)
{
}

void BackupCommands::deleteCurrentBackup()
{
    AbstractPlaylist* playlist = m_selection.playlist();
    if (!playlist || !playlist->device())
        return;
    // Removing any other list here would take its files along unasked: only backups go this way.
    const int kind = playlist->type();
    if (kind != KindSMSBackup && kind != KindContactsBackup && kind != KindCallListBackup)
        return;
    const QString text = DeviceModel::tr("Delete the \"%1\". Are you sure?").arg(playlist->displayName());
    const QPointer<AbstractPlaylist> asked = playlist;
    if (UserPrompter::instance()->question(m_model.parentWidget(), DeviceModel::tr("Delete Backup Item"), text,
                                           QDialogButtonBox::Yes | QDialogButtonBox::No)
        != QDialogButtonBox::Yes)
        return;
    // The question ran an event loop: the Backup rows may have been listed
    // anew, and only the item the user was asked about goes.
    if (!asked || asked != m_selection.playlist() || !asked->device())
        return;
    DeviceItemModel* tree = m_model.treeModel();
    DeviceItem* deviceRow = tree->deviceRow(playlist->device());
    QStandardItem* next = nullptr;
    // With the wait, the Backup rows are back in the tree when it returns.
    tree->removePlaylistAndSelect(playlist, 1, &next, true);
    m_selection.forgetPlaylist();
    emit m_model.expandDeviceItem(deviceRow);
    if (!next || next == deviceRow)
        next = tree->item(0);
    emit m_model.selectDeviceItem(next);
}

void BackupCommands::relistAndSelect(const QString& folder)
{
    BackupDevice* backup = m_model.backupDevice();
    if (!backup)
        return;
    m_selection.forgetPlaylist();
    DeviceItemModel* tree = m_model.treeModel();
    tree->setSelectBackupPath(tree->deviceRow(backup), folder);
}
