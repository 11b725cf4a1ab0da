#pragma once

// The playlists and stream files of a Blu-ray disc or folder and their
// streams. A playlist is named to the engine as "ubd:<path>/<number>", a
// stream file of BDMV/STREAM as "ubf:<path>/<number>"; stream ids are the
// transport-stream PIDs the probe of such a source reports.
//
// Playlists and clip files are outside input: a damaged one gives a failure,
// never a crash. Streams are counted from 0.

#include "codeclineexport.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>

#include "codeclinerecords.h"

class EngineBdReader;
struct EngineBdStreams;

class CODECLINE_EXPORT QFFBDInfoWrapper : public QObject
{
    Q_OBJECT
public:
    struct StreamInfo_s
    {
        int32_t streamId = 0;
        char codecName[kCodeclineCodecNameSize] = {};
        char language[kCodeclineLanguageSize] = {};  // ISO 639-2, not always ended by NUL
    };

    explicit QFFBDInfoWrapper(QObject* parent = nullptr);
    ~QFFBDInfoWrapper() override;

    // `path` holds BDMV (a folder or a mounted disc).
    bool openBDDisc(const QString& path);
    int getPlaylistCount() const { return int(m_playlists.size()); }
    // "00800.mpls"; empty out of range.
    QString getPlaylistID(int index) const;
    bool openPlaylist(const QString& id);
    void closePlaylist();
    int getPlaylistVideoStreamCount(const QString& id) const;
    int getPlaylistAudioStreamCount(const QString& id) const;
    bool getPlaylistAudioStreamInfo(const QString& id, int stream, StreamInfo_s* info) const;
    int getPlaylistSubtitleStreamCount(const QString& id) const;
    bool getPlaylistSubtitleStreamInfo(const QString& id, int stream, StreamInfo_s* info) const;

    // `name` is a file of `path`/BDMV/STREAM ("00012.m2ts").
    bool openBDFile(const QString& path, const QString& name);
    void closeBDFile();
    int getBDFileVideoStreamCount() const;
    int getBDFileAudioStreamCount() const;
    bool getBDFileAudioStreamInfo(int stream, StreamInfo_s* info) const;
    int getBDFileSubtitleStreamCount() const;
    bool getBDFileSubtitleStreamInfo(int stream, StreamInfo_s* info) const;

    QString errorString() const { return m_error; }

private:
    EngineBdReader* reader();

    EngineBdReader* m_reader = nullptr;
    QStringList m_playlists;
    QMap<QString, EngineBdStreams*> m_open;  // playlists opened, by id
    EngineBdStreams* m_file = nullptr;
    QString m_error;
};
