#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

class AbstractPlaylist;
class TrackSelectMsgData;
struct tasklist_st;

// One row of a device list: a song, a video, a photo, a cached file. The
// playlist owns the track; list models only point at it.
//
// Besides the identity every track has, the base carries what the media list
// shows of a row (artist, album, genre, the size and duration texts, the type
// icon) with neutral answers, so the list models work on any track without
// knowing where its fields come from. Media tracks override them.
class AbstractTrack : public QObject
{
    Q_OBJECT

public:
    explicit AbstractTrack(AbstractPlaylist* playlist, QObject* parent = nullptr);
    ~AbstractTrack() override;

    AbstractPlaylist* playlist() const;

    // 0 unchecked, 1 partly, 2 checked; 2 for a new track. No signal: the
    // list rows mirror it and the device remembers it.
    int checkState() const;
    void setCheckState(int state);
    // Goes up whenever any track's check state, size or duration may have
    // changed: copies of those facts taken at one value are still true.
    static quint64 factsGeneration();

    virtual qint64 id() const = 0;
    virtual const QString& title() const = 0;
    // First key under which the device remembers the check state:
    // 1 device media item, 2 camera shot or camera-roll picture, 3 album picture, 4 My Cache file.
    virtual int trackKind() const = 0;
    virtual qint64 size() const = 0;      // bytes
    virtual qint64 duration() const = 0;  // milliseconds
    virtual int mediaType() const;        // 0 here

    // A new play request the caller owns, or null (the base has none).
    virtual TrackSelectMsgData* previewData();
    // Path below an export folder, beginning with "/"; built only from
    // cleaned name parts, so it never leads outside that folder. Empty when
    // the track cannot be exported.
    virtual QString exportName() const;
    // Where the track's file can be read from the PC; empty when unknown.
    virtual QString sourcePath() const;
    // Appends the copy node of this track at *place (a list head or a next
    // link) for the target file; null when the track cannot go that way.
    virtual tasklist_st* buildExportTask(tasklist_st** place, const QString& target, bool toiTunes);
    // Appends the delete node of this track to the list; null when the track
    // cannot be deleted from its device.
    virtual tasklist_st* buildDeleteTask(tasklist_st** head);

    // True for tracks the media list shows (songs, videos, books, ringtones,
    // recordings, cached files); photos answer false and are left out there.
    virtual bool isMediaTrack() const;
    virtual const QString& artist() const;  // untrimmed tag text; empty here
    virtual const QString& album() const;
    virtual const QString& genre() const;
    virtual QString sizeText() const;      // formatSize(size())
    virtual QString durationText() const;  // formatDuration(duration())
    virtual QString typeIcon() const;      // icon file of the media type; empty here
    // Renames the track; false when refused (the base refuses).
    virtual bool setTitle(const QString& title);
    // Re-reads title, artist, album and genre from the track's source.
    virtual void reloadInfo();

    // "3.52M": bytes / 1048576 with two decimals.
    static QString formatSize(qint64 bytes);
    // "hh:mm:ss", rounded to the nearest second (500 ms up); empty for 0 or less.
    static QString formatDuration(qint64 milliseconds);

    // Item data carries the track as an unsigned 64-bit integer.
    static QVariant toObjectValue(const AbstractTrack* track);
    static AbstractTrack* fromObjectValue(const QVariant& value);

protected:
    tasklist_st* appendTaskNode(tasklist_st** head);
    // Subclasses call it when they change their size or duration.
    static void factsChanged();

private:
    AbstractPlaylist* m_playlist;
    int m_checkState;
};
