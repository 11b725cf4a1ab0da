/*
 * Sets up a virtual iPhone for SMS tests in a fixed order: the media files, the phone's folder and
 * databases that refer to them, then the device layer that finds the phone. Each step returns
 * false at its first failure with the reason in error. A failure after Initialize_IPodBase leaves
 * the layer running, so the caller has to shut it down in that case too.
 */
#pragma once

#include <QDir>
#include <QSize>
#include <QString>
#include <QTest>

#include "mediagen.h"
#include "phonedatabases.h"
#include "phonedevicefixture.h"
#include "transfer.h"
#include "virtualdevice.h"

// A virtual iPhone in <dir>/phone whose newest conversation holds a picture
// and a video (<dir>/media/IMG_0001.jpg and clip.mp4, made by FFmpeg's
// libraries), announced to the device layer, which the caller shuts down.
inline bool startSmsPhone(const QString& dir, ReadyDevices* devices, QString* phone, QString* error)
{
    const QString picture = dir + QStringLiteral("/media/IMG_0001.jpg");
    const QString video = dir + QStringLiteral("/media/clip.mp4");
    QDir().mkpath(dir + QStringLiteral("/media"));
    if (!mediagen::writePicture(picture, QSize(64, 48), Qt::red, QString(), error)
        || !mediagen::writeVideo(video, 400, QSize(64, 48), 10, {}, error))
        return false;

    *phone = dir + QStringLiteral("/phone");
    vdevice::Options options;
    options.model = vdevice::Model::IPhone;
    vdevice::PhoneContent content;
    content.pictures = {picture};
    content.video = video;
    if (!vdevice::createSkeleton(*phone, options, error)
        || !vdevice::writePhoneDatabases(*phone, content, nullptr, error))
        return false;

    // Has to be set before the layer is initialized on the next line.
    qputenv("TRANSFER_DEVICE_PATHS", phone->toUtf8());
    Initialize_IPodBase(nullptr);
    GetIPodMedium()->addListener(devices);
    if (!GetIPodMedium()->readyCheck1() || !GetIPodMedium()->readyCheck2()) {
        *error = QStringLiteral("the device layer did not get ready");
        return false;
    }
    // Runs the event loop while it waits, for at most 20 seconds, and returns as soon as the
    // listener has a device.
    if (!QTest::qWaitFor([devices] { return devices->current() != nullptr; }, 20000)) {
        *error = QStringLiteral("the virtual iPhone was not announced");
        return false;
    }
    return true;
}
