#pragma once

#include <functional>

#include <QList>
#include <QMap>
#include <QModelIndex>
#include <QString>
#include <QStringList>

#include "core/services/installedservice.h"

class FfVideoModel;
class IIPod;
class QWidget;
struct tasklist_st;

// Runs task lists and imports in the task dialog, which the layers above
// provide and install. This base runs nothing; it is what instance() gives
// while none is installed.
class TaskSessionLauncher : public InstalledService<TaskSessionLauncher>
{
public:
    // One import as the task dialog runs it: the conversions first, then one
    // transfer of the converted and the plain files to every target.
    struct ImportSession
    {
        // Alive until the session has ended.
        QList<IIPod*> targets;
        // The photo album and the playlist the files join; empty and 0 for none.
        QString album;
        qint64 playlistId = 0;
        QStringList transferFiles;
        QStringList convertFiles;
        // Checked items of a video list, prepared for conversion (their
        // output names set), converted into outputFolder before the transfer.
        // The list is borrowed and outlives the session.
        FfVideoModel* videoModel = nullptr;
        QList<QModelIndex> videoItems;
        QString outputFolder;
        double totalLength = 0;
        // Files the user asked for that are left out, counted as not imported.
        QStringList unreadableFiles;
        QStringList unsupportedFiles;
        // The title each source file is to bear (device-to-device copies); null otherwise.
        QMap<QString, QString>* fileNameMap = nullptr;
        // Converted outputs go to My Cache and iTunes rather than to a device.
        bool cacheMode = false;
        // Told the converted outputs as soon as the conversions have ended.
        std::function<void(const QStringList&)> converted;
        // Told as soon as the transfer has ended and the devices' databases
        // are written, while the dialog still shows the result.
        std::function<void()> transferred;
    };

    // Checked items of a video list converted into a folder, no device
    // involved: the outputs stay there.
    struct ConversionSession
    {
        FfVideoModel* videoModel = nullptr;
        QList<QModelIndex> videoItems;
        QString outputFolder;
        double totalLength = 0;
        // The outputs go on to iTunes once My Cache has them.
        bool toiTunes = false;
        // Told the converted outputs as soon as the conversions have ended.
        std::function<void(const QStringList&)> converted;
    };

    virtual ~TaskSessionLauncher() = default;

    // Runs the list until the dialog closes; the list stays the caller's.
    // `leftOut` names what the user asked for that is not in the list (gone
    // meanwhile, or unable to go this way): it counts as not done, and a run
    // of it alone (a null list) still shows the result. False when nothing ran.
    virtual bool runTaskList(tasklist_st* list, bool toiTunes, QWidget* parent, const QStringList& leftOut);
    // Runs the import until the dialog closes; the lists it built are freed.
    virtual void runImport(const ImportSession& session, QWidget* parent);
    // Runs the conversion until the dialog closes.
    virtual void runConversion(const ConversionSession& session, QWidget* parent);
};
