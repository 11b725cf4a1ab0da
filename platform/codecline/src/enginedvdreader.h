#pragma once

// A DVD as the engine module reads it for QFFDVDInfoWrapper.

#include <QList>
#include <QString>

#include <atomic>

#include "qffdvdinfowrapper.h"

struct EngineDvdTitle
{
    int id = 0;  // the disc's title number, from 1
    double seconds = 0;
    QList<double> parts;  // chapter lengths, seconds
    QList<dvd_audio_info_s> audio;
    QList<dvd_subtitle_info_s> subtitles;
};

struct EngineDvdTitleSet
{
    bool hasVideo = false;
    dvd_video_info_s video;
    QList<EngineDvdTitle> titles;  // by title number
};

class EngineDvdReader
{
public:
    // `menuProgress(context, current, total)` is called while the navigator
    // looks at a title set's menus.
    using MenuProgress = void (*)(void* context, int current, int total);

    virtual ~EngineDvdReader() = default;
    // Reads the disc's title table.
    virtual bool open(const QString& root, QString* reason) = 0;
    virtual bool readTitleSet(int number, int mode, EngineDvdTitleSet* set, QString* reason) = 0;
};
