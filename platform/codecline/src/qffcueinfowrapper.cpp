/*
 * Reads a CUE sheet once, in the constructor, and copies its titles, performers and tracks into
 * members that the getters answer from. Track indexes count from 0, and an index outside the list
 * gives an empty or zero answer.
 */
#include "qffcueinfowrapper.h"

#include <QFileInfo>

#include "enginecuesheet.h"
#include "enginemodule.h"
#include "engineops.h"

QFFCUEInfoWrapper::QFFCUEInfoWrapper(const QString& cuePath, QObject* parent)
    : QObject(parent)
{
    const CodeclineEngineOps* ops = EngineModule::ops();
    if (!ops) {
        m_error = tr("The CUE sheet \"%1\" cannot be read: %2.")
                      .arg(QFileInfo(cuePath).fileName(), EngineModule::unavailable());
        // The track list stays empty here, so the getters give their defaults and m_error tells
        // why.
        return;
    }
    EngineCueSheet sheet;
    ops->readCueSheet(cuePath, &sheet);
    m_title = sheet.title;
    m_performer = sheet.performer;
    m_error = sheet.error;
    // Tracks are copied whether or not the sheet reported an error, so both can be present.
    for (const EngineCueSheet::Track& read : sheet.tracks) {
        Track track;
        track.path = read.path;
        track.refused = read.refused;
        track.start = read.start;
        track.length = read.length;
        track.title = read.title;
        track.performer = read.performer;
        m_tracks.append(track);
    }
}

QFFCUEInfoWrapper::~QFFCUEInfoWrapper() = default;

const QFFCUEInfoWrapper::Track* QFFCUEInfoWrapper::trackAt(int track) const
{
    // The pointer leads into m_tracks, so it holds only while that list is unchanged.
    return track >= 0 && track < m_tracks.size() ? &m_tracks.at(track) : nullptr;
}

QString QFFCUEInfoWrapper::getTrackFileName(int track) const
{
    const Track* t = trackAt(track);
    // A refused track gives an empty name, just as an unknown index does.
    return t && !t->refused ? t->path : QString();
}

bool QFFCUEInfoWrapper::isTrackRefused(int track) const
{
    const Track* t = trackAt(track);
    // An unknown index counts as refused.
    return !t || t->refused;
}

double QFFCUEInfoWrapper::getTrackStart(int track) const
{
    const Track* t = trackAt(track);
    return t ? t->start : 0;
}

double QFFCUEInfoWrapper::getTrackLength(int track) const
{
    const Track* t = trackAt(track);
    return t ? t->length : 0;
}

double QFFCUEInfoWrapper::getTrackLastLength(int track) const
{
    return getTrackStart(track);
}

QString QFFCUEInfoWrapper::getTitlePerformer(int track, int kind) const
{
    // -1 asks for the sheet's own title or performer, so it must be handled before trackAt, which
    // would turn it away.
    if (track == -1)
        return kind == Performer ? m_performer : kind == Title ? m_title : QString();
    const Track* t = trackAt(track);
    if (!t)
        return {};
    return kind == Performer ? t->performer : kind == Title ? t->title : QString();
}
