#pragma once

// Rows of a real video list for the editor's tests: generated media probed by
// the engine, each with an output of an AVI profile of a chosen frame,
// display aspect and bit rate.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QModelIndex>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>

#include "ffvideoitem.h"
#include "ffvideomodel.h"
#include "ffvideomodelitemcontainer.h"
#include "presetryitem.h"
#include "presetrymodel.h"

namespace editorfixture {

inline const char* const kColumns[] = {FfVideoModelItem::ffvideo_column_name, nullptr};

// MPEG-4 pictures with AC-3 sound in AVI, encoders FFmpeg always has.
inline QModelIndex addAviProfile(PresetryModel& profiles, const QString& name, QSize frame, int aspectNumerator,
                                 int aspectDenominator, int bitRate = 400000)
{
    PresetryItem values(0, QString());
    values.extension = QStringLiteral(".avi");
    values.formatName = QStringLiteral("avi");
    values.videoCodec = QStringLiteral("mpeg4");
    values.width = frame.width();
    values.height = frame.height();
    values.videoBitrate = bitRate;
    values.frameRate = 25000;
    values.aspectNumerator = aspectNumerator;
    values.aspectDenominator = aspectDenominator;
    values.audioCodec = QStringLiteral("ac3");
    values.audioSampleRate = 44100;
    values.audioBitrate = 128000;
    values.audioChannels = 2;
    return profiles.addUserProfile(name, values);
}

inline std::unique_ptr<FfVideoModel> newModel(PresetryModel& profiles)
{
    auto model = std::make_unique<FfVideoModel>();
    model->setShownColumns(kColumns);
    model->setProfileModel(&profiles);
    return model;
}

// The row of the file, appended to the list; null (with a warning) when the
// file does not load.
inline QModelIndex addRow(FfVideoModel& model, const QString& path, const QModelIndex& profile)
{
    auto* item = new FfVideoItem(&model, nullptr);
    QString error;
    if (!item->loadFile(path, error, false, profile)) {
        qWarning("%s: %s", qPrintable(path), qPrintable(error));
        delete item;
        return QModelIndex();
    }
    model.virtualRootItem()->modelInsertItems({item}, -1);
    return model.itemIndex(item);
}

inline bool waitFor(const std::function<bool()>& done, int ms = 15000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

template <class T> T* child(QObject* parent, const char* name)
{
    T* found = parent->findChild<T*>(QLatin1String(name));
    if (!found)
        qFatal("no child %s", name);
    return found;
}

}  // namespace editorfixture
