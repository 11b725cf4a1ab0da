#pragma once

// The engine module's answers that need no player or converter: probes of
// sources, facts of files and of FFmpeg itself, and the machine's encoding
// devices. Each call opens what it needs and shares no FFmpeg state, so calls
// on many threads run side by side.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

#include "codeclinefacts.h"

struct AVFileMediaInfo;

namespace enginefacts {

// The probe record of a source name; `reason` (may be null) says why not.
bool probe(const QString& source, AVFileMediaInfo* info, QString* reason);
bool probeWithThumbnail(const QString& source, AVFileMediaInfo* info, QSize box, double seconds, QImage* thumbnail);

bool cudaDevice();
bool amdDevice();

QList<CodeclineReadableFormat> readableFormats();
bool hasMuxer(const QByteArray& name);
bool hasEncoder(const QByteArray& name);
int codecIdOfName(const QByteArray& name);
QString codecLongName(int codecId);

bool readFileFacts(const QByteArray& path, CodeclineFileFacts* facts);
bool attachedPicture(const QByteArray& path, QByteArray* bytes, QSize* size);
QImage videoFrame(const QByteArray& path, QSize box);

}  // namespace enginefacts
