#pragma once

#include <QDialog>
#include <QSignalSpy>
#include <QStringList>
#include <QtTest>

#include <gpod/itdb.h>

#include "core/controller/devicemodel.h"
#include "core/devices/appledevice.h"
#include "tasks/addfileprocessingdlg.h"
#include "tasks/transferprogressform.h"
#include "virtualdevice.h"
#include "zutestseam.h"

// A virtual device shown by the controller, for the tests of the window's
// menus and tool bars, and what libgpod reads back from it.
namespace shelldevicefixture {

// An iPod video in the folder, arrived and with its support check ended (so
// commands run without the "Processing" wait); null on failure.
inline AppleDevice* startDevice(const QString& folder, const QString& name)
{
    vdevice::Options options;
    options.model = vdevice::Model::IPodVideo;
    options.name = name;
    QString error;
    if (!vdevice::createSkeleton(folder, options, &error)) {
        qWarning() << error;
        return nullptr;
    }
    qputenv("TRANSFER_DEVICE_PATHS", folder.toUtf8());
    DeviceModel* model = DeviceModel::instance();
    if (!model->init() || !QTest::qWaitFor([model] { return model->deviceCount() == 1; }, 15000))
        return nullptr;
    AppleDevice* device = model->appleDevices().value(0);
    if (!QTest::qWaitFor([device] { return device->importPermission() != 0; }, 15000))
        return nullptr;
    return device;
}

// Scans end on their own; a task dialog is closed once its task has ended.
inline void answerTaskDialogs()
{
    ZuTestSeam::setDialogResponder([](QDialog* frame, QWidget* content) {
        if (qobject_cast<AddFileProcessingDlg*>(content)) {
            QSignalSpy ended(frame, &QDialog::finished);
            return ended.wait(20000) ? int(QDialog::Accepted) : -1;
        }
        auto* form = qobject_cast<TransferProgressForm*>(content);
        if (!form)
            return 0;
        (void)QTest::qWaitFor([form] { return form->isTaskStarted() && !form->isTaskRunning(); }, 30000);
        QTest::qWait(50);
        return 1;
    });
}

// The sorted titles of the device's tracks by libgpod, and the member count
// of the playlist of that name (-1 when there is none).
inline QStringList trackTitles(const QString& folder, const QString& playlist = QString(), int* members = nullptr)
{
    QStringList titles;
    GError* error = nullptr;
    Itdb_iTunesDB* db = itdb_parse(folder.toUtf8().constData(), &error);
    if (error)
        g_error_free(error);
    if (!db)
        return titles;
    for (GList* node = db->tracks; node; node = node->next)
        titles << QString::fromUtf8(static_cast<Itdb_Track*>(node->data)->title);
    if (members) {
        *members = -1;
        for (GList* node = db->playlists; node; node = node->next) {
            auto* list = static_cast<Itdb_Playlist*>(node->data);
            if (QString::fromUtf8(list->name) == playlist)
                *members = int(g_list_length(list->members));
        }
    }
    itdb_free(db);
    titles.sort();
    return titles;
}

}  // namespace shelldevicefixture
