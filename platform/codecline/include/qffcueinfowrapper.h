#pragma once

// The tracks of a CUE sheet: which audio file each plays from, where in that
// file it starts and how long it lasts, with its title and performer.
//
// A sheet is outside input. Its file names never lead out of the sheet's
// folder: an absolute name or one that climbs out with ".." stands for the
// file of that name in the sheet's folder, and a track that names no file is
// refused rather than given a path of its own. Tracks are counted from 0.

#include "codeclineexport.h"

#include <QList>
#include <QObject>
#include <QString>

class CODECLINE_EXPORT QFFCUEInfoWrapper : public QObject
{
    Q_OBJECT
public:
    enum TextKind {
        Title = 0,
        Performer = 1
    };

    // Reads the sheet at once, through the engine (the sheet's parser and the
    // probes of its audio); a sheet that cannot be read holds no track.
    explicit QFFCUEInfoWrapper(const QString& cuePath, QObject* parent = nullptr);
    ~QFFCUEInfoWrapper() override;

    bool isValid() const { return m_error.isEmpty(); }
    // Why the sheet gave no tracks; empty when it was read.
    QString errorString() const { return m_error; }

    int getTrackNumber() const { return int(m_tracks.size()); }
    // The absolute path of the track's audio, inside the sheet's folder; empty
    // for a refused track or one out of range.
    QString getTrackFileName(int track) const;
    bool isTrackRefused(int track) const;
    // Seconds from the beginning of the track's file.
    double getTrackStart(int track) const;
    // Seconds. Where the sheet leaves it open (the last track of a file), the
    // audio's duration less the track's start; 0 when the audio is unreadable.
    double getTrackLength(int track) const;
    // Seconds of the track's file before the track begins: what a caller that
    // probed the file itself takes off its duration to get the track's length.
    double getTrackLastLength(int track) const;
    // `kind` is a TextKind. Track -1 gives the sheet's own title or performer;
    // a track without one answers empty.
    QString getTitlePerformer(int track, int kind) const;

private:
    struct Track
    {
        QString path;
        bool refused = false;
        double start = 0;
        double length = 0;
        QString title;
        QString performer;
    };

    const Track* trackAt(int track) const;

    QList<Track> m_tracks;
    QString m_title;
    QString m_performer;
    QString m_error;
};
