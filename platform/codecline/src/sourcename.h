#pragma once

// What a source name given to the engine stands for.

#include <QByteArray>
#include <QString>

struct SourceName
{
    enum Kind {
        Invalid,
        File,
        DvdTitle,
        BluRayPlaylist,
        BluRayFile,
        Memory
    };

    Kind kind = Invalid;
    QString path;       // File: the file to open
    QByteArray memory;  // Memory: the registered bytes
    QString reason;     // Invalid: why

    // Names longer than a record's name field are refused rather than cut,
    // because a cut name may name another file.
    static SourceName parse(const QString& name);
};
