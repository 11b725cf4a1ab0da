#pragma once

#include <QString>

#include "core/devices/deviceitemkind.h"

// One backup found by the discovery; made by the worker, freed by the receiver.
struct Bkplaylistparams
{
    QString path;
    QString displayName;
    int kind = KindNone;  // KindSMSBackup or KindContactsBackup
};
