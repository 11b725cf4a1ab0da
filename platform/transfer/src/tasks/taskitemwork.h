#pragma once

#include <QString>

#include <functional>

#include "tasklist.h"

class DeviceBatch;

// Does one item of a task list: a copy to the PC, an import into a device,
// a removal from a device or a My Cache file into the media library folder.
// Device changes are only noted in the batch; the caller writes them.
class TaskItemWork
{
public:
    // Bytes done of the item's total; may block while the task is paused.
    using Progress = std::function<void(qint64 done, qint64 total)>;

    TaskItemWork(DeviceBatch* batch, Progress progress);

    // True when the item succeeded; otherwise reason() says why.
    bool run(int type, taskitem_st* item);
    const QString& reason() const { return m_reason; }

private:
    bool exportTrack(taskitem_st* item);
    bool exportAlbumPhoto(taskitem_st* item);
    bool exportCameraItem(taskitem_st* item, bool picture);
    bool importFile(taskitem_st* item);
    bool importPicture(taskitem_st* item);
    bool deleteTrack(taskitem_st* item);
    bool deletePhoto(taskitem_st* item);
    bool cacheToLibrary(taskitem_st* item);
    bool copyToPc(const QString& source, const QString& target, bool replace);
    bool writeToPc(const QByteArray& data, const QString& target, bool replace);
    bool fail(const QString& reason);

    DeviceBatch* m_batch;
    Progress m_progress;
    QString m_reason;
};
