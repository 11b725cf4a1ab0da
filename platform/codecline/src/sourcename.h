#pragma once

// What a source name given to the engine stands for.

#include <QByteArray>
#include <QString>

#include <cstddef>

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
    QString path;       // File: the file to open; discs: the disc's root folder (or drive)
    int number = 0;     // DvdTitle: the title; BluRayPlaylist: the playlist; BluRayFile: the stream file
    int chapter = 0;    // DvdTitle: the chapter counted from 1; 0 for the whole title
    QByteArray memory;  // Memory: the registered bytes
    QString reason;     // Invalid: why

    // Names longer than a record's name field are refused rather than cut,
    // because a cut name may name another file.
    static SourceName parse(const QString& name);
    // The text of a record's name field. A field full to the last byte has no
    // end: it was cut, and the cut name may name another file.
    static bool fromField(const char* field, size_t size, QString* name);
};
