#pragma once

#include "abstracttrack.h"

// A song, video, book, ringtone, recording or cached file: the fields the
// media list shows, filled by the concrete track from its source.
class MediaTrack : public AbstractTrack
{
    Q_OBJECT

public:
    MediaTrack(AbstractPlaylist* playlist, QObject* parent = nullptr);
    ~MediaTrack() override;

    qint64 id() const override;
    const QString& title() const override;
    qint64 size() const override;
    qint64 duration() const override;
    int mediaType() const override;
    bool isMediaTrack() const override;
    const QString& artist() const override;
    const QString& album() const override;
    const QString& genre() const override;
    QString sizeText() const override;
    QString durationText() const override;
    QString typeIcon() const override;

    // The path under which the track's file can be read from the PC.
    virtual QString sourcePath() const = 0;
    virtual bool isTagEditable() const = 0;

protected:
    // Recomputes the size and duration texts from the numbers.
    void updateTexts();

    qint64 m_id;
    int m_mediaType;
    QString m_title;
    QString m_artist;
    QString m_album;
    QString m_genre;
    qint64 m_size;
    QString m_sizeText;
    qint64 m_duration;
    QString m_durationText;
};
