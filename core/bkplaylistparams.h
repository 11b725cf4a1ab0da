#pragma once

#include <QString>

// One backup found by the discovery; made by the worker, freed by the receiver.
struct Bkplaylistparams
{
    QString path;
    QString displayName;
    int kind = 0;  // 24 SMS, 25 contacts
};
