#pragma once

#include <functional>

#include <QDialogButtonBox>
#include <QDir>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItem>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

#include <gpod/itdb.h>

#include "core/controller/devicemodel.h"
#include "core/devices/appledevice.h"
#include "core/devices/deviceitem.h"
#include "core/devices/deviceitemmodel.h"
#include "core/library/abstractplaylist.h"
#include "core/library/importconverter.h"
#include "core/settings/preferencevalues.h"
#include "core/settings/productswitches.h"
#include "devicefixture.h"
#include "dialogprompts.h"
#include "iipod.h"
#include "tasks/addfileprocessingdlg.h"
#include "tasks/selectdevicedialog.h"
#include "tasks/transferprogressform.h"
#include "zutestseam.h"

// What the import tests of the controller share: devices brought up as the
// application brings them up, every modal step of an import answered through
// the test seam, and the device's database read back by libgpod itself.
namespace importfixture {

// The titles of the modal dialogs the import showed, in order.
struct DialogLog
{
    QStringList titles;
    // Offered device names of the last target choice.
    QStringList offered;
    // The number of files each scan was given.
    QList<int> scanned;
    // Runs while the user chooses the target devices, before the choice.
    std::function<void()> whileChoosing;
};

// The product switches and answers both device tests start from: a full
// product with the media, playlist and photo nodes shown, every message OK.
inline void resetImportProduct()
{
    ProductType = 3;
    isContainCategories = isContainAllmedia = isContainMusic = isContainMovies = isContainPodcats = true;
    isContainPlaylist = isContainCustomPlaylist = isContainPhotos = isContainPictures = true;
    isContainIPhones = false;
    for (char& shown : currentPreferences.inputContent)
        shown = 1;
    dialogprompts::install();
    ZuTestSeam::reset();
    ZuTestSeam::setMessageResponder([](const ZuMessageRequest&) { return QDialogButtonBox::Ok; });
}

inline void endImportTest()
{
    DeviceModel::release();
    ZuTestSeam::reset();
    ImportConverter::setFactory({});
    ProductType = 0;
}

// Lets scans and transfers run to their end; a target choice ticks the row
// given (-1: the choice is cancelled); anything else is closed at once.
inline void answerImports(DialogLog* log, int chosenRow = 0)
{
    ZuTestSeam::setDialogResponder([log, chosenRow](QDialog* frame, QWidget* content) {
        log->titles << frame->windowTitle();
        if (auto* scan = qobject_cast<AddFileProcessingDlg*>(content)) {
            log->scanned << scan->progressMaximum();
            bool ended = false;
            QObject::connect(frame, &QDialog::finished, frame, [&ended] { ended = true; });
            QPointer<QWidget> watched(content);
            if (!QTest::qWaitFor([&] { return ended || !watched || !watched->isVisible(); }, 20000))
                qWarning() << "scan did not end";
            return int(QDialog::Accepted);
        }
        if (auto* form = qobject_cast<TransferProgressForm*>(content)) {
            if (!QTest::qWaitFor([form] { return form->isTaskStarted() && !form->isTaskRunning(); }, 30000))
                qWarning() << "task did not end";
            QTest::qWait(50);
            return 1;
        }
        if (auto* select = qobject_cast<SelectDeviceDialog*>(content)) {
            auto* rows = qobject_cast<QStandardItemModel*>(select->tableView()->model());
            log->offered.clear();
            for (int row = 0; rows && row < rows->rowCount(); ++row)
                log->offered << rows->index(row, rows->columnCount() - 1).data().toString();
            if (log->whileChoosing)
                log->whileChoosing();
            if (chosenRow < 0 || !rows)
                return int(QDialog::Rejected);
            for (int column = 0; column < rows->columnCount(); ++column) {
                if (QStandardItem* cell = rows->item(chosenRow, column); cell && cell->isCheckable())
                    cell->setCheckState(Qt::Checked);
            }
            select->onButtonBoxClicked(select->buttonBox()->button(QDialogButtonBox::Ok));
            return int(QDialog::Accepted);
        }
        return 0;
    });
}

inline QString copyFolder(const QString& from, const QString& to)
{
    return QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), from, to}) == 0 ? to : QString();
}

// Starts the controller on the folders and waits until every device is in
// the tree and its support check is over; each may then import.
inline bool startDevices(const QStringList& folders)
{
    qputenv("TRANSFER_DEVICE_PATHS", folders.join(QLatin1Char(':')).toUtf8());
    DeviceModel* model = DeviceModel::instance();
    if (!model->init())
        return false;
    if (!QTest::qWaitFor([&] { return model->deviceCount() == folders.size(); }, 20000))
        return false;
    model->waitForVersionCheck();
    for (AppleDevice* device : model->appleDevices())
        device->setPermissions(1, 1);
    return true;
}

inline AppleDevice* deviceAt(const QString& folder)
{
    for (AppleDevice* device : DeviceModel::instance()->appleDevices()) {
        if (QDir(devicefixture::devicePath(device->iPod())) == QDir(folder))
            return device;
    }
    return nullptr;
}

// Makes the list of that kind (or the device row for 28) of the device current.
inline AbstractPlaylist* selectKind(AppleDevice* device, int kind)
{
    DeviceModel* model = DeviceModel::instance();
    QStandardItem* row = model->treeModel()->deviceRow(device);
    QStandardItem* item = kind == 28 ? row : model->treeModel()->findKindItem(row, kind);
    if (!item)
        return nullptr;
    model->onDeviceItemSelected(item->index());
    return model->currentPlaylist();
}

// Track titles as a fresh parse of the device's database names them: of the
// whole library, or of the user playlist with that name.
inline QStringList databaseTitles(const QString& folder, const QString& playlist = QString())
{
    QStringList titles;
    GError* error = nullptr;
    Itdb_iTunesDB* db = itdb_parse(QFile::encodeName(folder).constData(), &error);
    if (!db) {
        qWarning() << "parse failed" << (error ? error->message : "");
        if (error)
            g_error_free(error);
        return titles;
    }
    GList* tracks = db->tracks;
    if (!playlist.isEmpty()) {
        Itdb_Playlist* list = itdb_playlist_by_name(db, QByteArray(playlist.toUtf8()).data());
        tracks = list ? list->members : nullptr;
    }
    for (GList* node = tracks; node; node = node->next)
        titles << QString::fromUtf8(static_cast<Itdb_Track*>(node->data)->title);
    itdb_free(db);
    titles.sort();
    return titles;
}

}  // namespace importfixture
