#pragma once

#include <QString>

#include "core/library/abstracttrack.h"

// A media track holding its fields in memory, as a device track holds what
// it read from the database. Its "source" can be changed to act as a tag edit
// that reloadInfo() then reads.
struct TrackFields
{
    QString title;
    QString artist;
    QString album;
    QString genre;
    qint64 size = 0;
    qint64 duration = 0;
};

inline TrackFields fields(const QString& title, const QString& artist, const QString& album, const QString& genre,
                          qint64 size = 1048576, qint64 duration = 60000)
{
    return TrackFields {title, artist, album, genre, size, duration};
}

class DataTrack : public AbstractTrack
{
    Q_OBJECT

public:
    DataTrack(AbstractPlaylist* playlist, qint64 id, const TrackFields& fields);

    qint64 id() const override;
    const QString& title() const override;
    int trackKind() const override;
    qint64 size() const override;
    qint64 duration() const override;
    int mediaType() const override;
    bool isMediaTrack() const override;
    const QString& artist() const override;
    const QString& album() const override;
    const QString& genre() const override;
    QString typeIcon() const override;
    bool setTitle(const QString& title) override;
    void reloadInfo() override;

    // What the next reloadInfo() reads, as if the file's tags were edited.
    TrackFields source;
    bool refuseRename = false;
    int renameCalls = 0;

private:
    qint64 m_id;
    TrackFields m_fields;
};

// A photo: not a media row.
class PictureTrack : public AbstractTrack
{
    Q_OBJECT

public:
    PictureTrack(AbstractPlaylist* playlist, qint64 id);

    qint64 id() const override;
    const QString& title() const override;
    int trackKind() const override;
    qint64 size() const override;
    qint64 duration() const override;

private:
    qint64 m_id;
    QString m_title;
};
