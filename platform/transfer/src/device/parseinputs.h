#pragma once

#include <QList>

#include "databasedigest.h"

// Every file one libgpod parse of a device folder reads, present or not, so
// that a change of any of them changes the digest: the model facts, the
// music database (compressed or not), play counts, on-the-go lists and the
// artwork; or the photo database.
class ParseInputs
{
public:
    static QList<DatabaseDigest::Input> music(const QString& root);
    static QList<DatabaseDigest::Input> photos(const QString& root);
    // The photo database's place, relative to the device folder: libgpod keeps it at the top of the
    // volume, not in the control folder.
    static QString photoDatabaseRelative();
};
