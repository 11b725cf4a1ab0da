#pragma once

#include <QDebug>
#include <QString>

#include "virtualdevice.h"

namespace skeletonfixture {

// Makes folder into an empty device of the model; the folder's path either
// way (a failure is logged, and the device then never arrives).
inline QString makeSkeleton(const QString& folder, vdevice::Model model)
{
    vdevice::Options options;
    options.model = model;
    QString error;
    if (!vdevice::createSkeleton(folder, options, &error))
        qWarning() << error;
    return folder;
}

}  // namespace skeletonfixture
