#pragma once

#include <QDebug>
#include <QString>
#include <QTest>

#include "core/controller/devicemodel.h"
#include "core/devices/appledevice.h"
#include "core/settings/productswitches.h"
#include "phonedatabases.h"
#include "virtualdevice.h"

// Makes a virtual iPhone with the given number of contacts in the folder and
// starts the controller on it as the full product; the phone once the
// controller has it, or null (with a warning).
inline AppleDevice* startControllerOnPhone(const QString& folder, int contacts)
{
    isContainSMS = isContainContacts = isContainCalllist = true;
    ProductType = 3;
    vdevice::Options options;
    options.model = vdevice::Model::IPhone;
    vdevice::PhoneContent content;
    content.contacts = contacts;
    QString error;
    if (!vdevice::createSkeleton(folder, options, &error)
        || !vdevice::writePhoneDatabases(folder, content, nullptr, &error)) {
        qWarning() << error;
        return nullptr;
    }
    qputenv("TRANSFER_DEVICE_PATHS", folder.toUtf8());
    DeviceModel* model = DeviceModel::instance();
    if (!model->init() || !QTest::qWaitFor([model] { return model->deviceCount() == 1; }, 20000))
        return nullptr;
    return model->appleDevices().value(0);
}
