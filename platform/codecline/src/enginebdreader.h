#pragma once

// A Blu-ray disc or folder as the engine module reads it for QFFBDInfoWrapper.

#include <QList>
#include <QString>
#include <QStringList>

#include "qffbdinfowrapper.h"

struct EngineBdStreams
{
    int videoCount = 0;
    QList<QFFBDInfoWrapper::StreamInfo_s> audio;
    QList<QFFBDInfoWrapper::StreamInfo_s> subtitles;
    double seconds = 0;
};

class EngineBdReader
{
public:
    virtual ~EngineBdReader() = default;
    // The disc's playlists worth showing, as "00800.mpls", longest first.
    virtual bool open(const QString& path, QStringList* playlists, QString* reason) = 0;
    virtual bool readPlaylist(const QString& id, EngineBdStreams* streams, QString* reason) = 0;
    // A stream file of BDMV/STREAM, read by the MPEG-TS demuxer.
    virtual bool readStreamFile(const QString& path, const QString& name, EngineBdStreams* streams,
                                QString* reason) = 0;
};
