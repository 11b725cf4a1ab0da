/*
 * Keeps two independent switches in the settings store, the getter and setter of each sharing one
 * key constant. Because toBool() converts the stored value, the texts "false" and "0" read as off.
 */
#include "core/settings/accelerationsettings.h"

#include <QString>
#include <QVariant>

#include "zusettings.h"

namespace {

const QString kCUDAKey = QStringLiteral("Conversion/CUDAEnabled");
const QString kATIKey = QStringLiteral("Conversion/ATIEnabled");

}  // namespace

bool isCUDAAccelerationEnabled()
{
    return ZuSettings::instance()->applicationParam(kCUDAKey, true).toBool();
}

void setCUDAAccelerationEnabled(bool enabled)
{
    ZuSettings::instance()->setApplicationParam(kCUDAKey, QVariant(enabled));
}

bool isATIAccelerationEnabled()
{
    return ZuSettings::instance()->applicationParam(kATIKey, true).toBool();
}

void setATIAccelerationEnabled(bool enabled)
{
    ZuSettings::instance()->setApplicationParam(kATIKey, QVariant(enabled));
}
