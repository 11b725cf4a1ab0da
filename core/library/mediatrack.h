#pragma once

#include "core/library/abstracttrack.h"

class IIPod;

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

    QString exportName() const override = 0;
    QString sourcePath() const override = 0;
    tasklist_st* buildExportTask(tasklist_st** place, const QString& target, bool toiTunes) override = 0;
    // A type 7 node naming the track, its list and its device.
    tasklist_st* buildDeleteTask(tasklist_st** head) override;
    // Stores the title; true.
    bool setTitle(const QString& title) override;
    void reloadInfo() override = 0;
    virtual bool isTagEditable() const = 0;

    // folder + "/" + the cleaned title ("Unknown" when nothing is left) + "."
    // + the suffix of the device path (".Unknown" without one).
    QString fileNameWithSuffix(const QString& folder, const QString& devicePath) const;

protected:
    // Recomputes the size and duration texts from the numbers.
    void updateTexts();
    // The device object of the list's connected device, or null.
    IIPod* playlistIPod() const;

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
