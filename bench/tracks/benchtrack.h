/*
 * Declares a track whose answers come from its own members, so that reading a field needs no
 * device or database.
 */
#pragma once

#include <QString>

#include "core/abstracttrack.h"

// A media track with fields held in memory, standing for a device song.
class BenchTrack : public AbstractTrack
{
    Q_OBJECT

public:
    BenchTrack(AbstractPlaylist* playlist, qint64 id, const QString& title, const QString& artist, const QString& album,
               const QString& genre, qint64 size, qint64 duration);

    qint64 id() const override;
    // The text getters return references, which is why each text has a member of its own to refer
    // to.
    const QString& title() const override;
    int trackKind() const override;
    qint64 size() const override;
    qint64 duration() const override;
    int mediaType() const override;
    bool isMediaTrack() const override;
    const QString& artist() const override;
    const QString& album() const override;
    const QString& genre() const override;

private:
    // Set by the constructor alone; there are no setters.
    qint64 m_id;
    QString m_title;
    QString m_artist;
    QString m_album;
    QString m_genre;
    qint64 m_size;
    qint64 m_duration;
};
