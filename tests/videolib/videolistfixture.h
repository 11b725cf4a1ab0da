#pragma once

// A real video list for the tests: the model on a profile catalogue, and rows
// of files the engine probes.

#include <QImage>
#include <QModelIndex>
#include <QSize>
#include <QString>
#include <QtGlobal>

#include <memory>

#include "codeclinerecords.h"
#include "ffvideoitem.h"
#include "ffvideomodel.h"
#include "ffvideomodelitemcontainer.h"
#include "presetrymodel.h"

namespace videolistfixture {

inline const char* const kNameColumn[] = {FfVideoModelItem::ffvideo_column_name, nullptr};

inline std::unique_ptr<FfVideoModel> newModel(PresetryModel& profiles, const char* const columns[] = kNameColumn)
{
    auto model = std::make_unique<FfVideoModel>();
    model->setShownColumns(columns);
    model->setProfileModel(&profiles);
    return model;
}

// The row of the file with an output of the profile, appended to the list;
// null when the file does not load, with the reason in error, or warned about
// without one.
inline FfVideoItem* addFile(FfVideoModel& model, const QString& path, const QModelIndex& profile,
                            QString* error = nullptr)
{
    auto* item = new FfVideoItem(&model, nullptr);
    QString reason;
    if (!item->loadFile(path, reason, false, profile)) {
        if (error)
            *error = reason;
        else
            qWarning("%s: %s", qPrintable(path), qPrintable(reason));
        delete item;
        return nullptr;
    }
    model.virtualRootItem()->modelInsertItems({item}, -1);
    return item;
}

// What the engine's probe gives for a video of that length and frame, with
// one stereo sound stream or none; for rows whose file need not exist.
inline AVFileMediaInfo videoProbe(double duration, QSize frame, bool sound = true)
{
    AVFileMediaInfo info;
    info.duration = duration;
    info.videoCount = 1;
    info.video[0].width = frame.width();
    info.video[0].height = frame.height();
    info.audioCount = sound ? 1 : 0;
    info.audio[0].channels = 2;
    return info;
}

// The row of a file with that probe and an output of the profile, appended
// to the list; null when the row refuses it.
inline FfVideoItem* addProbedFile(FfVideoModel& model, const QString& path, const QModelIndex& profile,
                                  const AVFileMediaInfo& info)
{
    auto* item = new FfVideoItem(&model, nullptr);
    if (!item->loadFromInfo(path, profile, &info, QImage(), false)) {
        delete item;
        return nullptr;
    }
    model.virtualRootItem()->modelInsertItems({item}, -1);
    return item;
}

}  // namespace videolistfixture
