/*
 * Reads the stream lists of Blu-ray playlists and of single stream files through a reader that the
 * engine module supplies on first use. openBDDisc fills the list of playlist ids, openPlaylist
 * reads one id's streams into m_open, and the getters answer from there without calling the
 * reader. The stream file read by openBDFile is held apart in m_file, so a playlist and a file can
 * be open together.
 */
#include "qffbdinfowrapper.h"

#include "enginebdreader.h"
#include "enginemodule.h"
#include "engineops.h"

QFFBDInfoWrapper::QFFBDInfoWrapper(QObject* parent)
    : QObject(parent)
{
}

QFFBDInfoWrapper::~QFFBDInfoWrapper()
{
    closeBDFile();
    qDeleteAll(m_open);
    delete m_reader;
}

EngineBdReader* QFFBDInfoWrapper::reader()
{
    // The reader is made once and kept; while the engine is unavailable nothing is kept, so the
    // next call tries again.
    if (!m_reader) {
        const CodeclineEngineOps* ops = EngineModule::ops();
        if (!ops) {
            m_error = EngineModule::unavailable();
            return nullptr;
        }
        m_reader = ops->createBdReader();
    }
    return m_reader;
}

bool QFFBDInfoWrapper::openBDDisc(const QString& path)
{
    // qDeleteAll frees the values but leaves their pointers in the map, so clear() has to follow.
    // Playlists of the former disc must go because another disc can use the same ids.
    qDeleteAll(m_open);
    m_open.clear();
    m_playlists.clear();
    EngineBdReader* r = reader();
    return r && r->open(path, &m_playlists, &m_error);
}

QString QFFBDInfoWrapper::getPlaylistID(int index) const
{
    return index >= 0 && index < m_playlists.size() ? m_playlists.at(index) : QString();
}

bool QFFBDInfoWrapper::openPlaylist(const QString& id)
{
    // Tests m_reader rather than calling reader(): without an earlier open there is no disc to
    // read from.
    if (!m_reader)
        return false;
    // The read goes into a fresh object, so a failure leaves an already open playlist of the same
    // id as it was.
    auto* streams = new EngineBdStreams;
    if (!m_reader->readPlaylist(id, streams, &m_error)) {
        delete streams;
        return false;
    }
    // Reopening an id replaces its entry; insert() alone would overwrite the old pointer and leak
    // its object. For a new id take() gives null, which delete accepts.
    delete m_open.take(id);
    m_open.insert(id, streams);
    return true;
}

void QFFBDInfoWrapper::closePlaylist()
{
    // Closes all open playlists at once, not just the last one opened.
    qDeleteAll(m_open);
    m_open.clear();
}

int QFFBDInfoWrapper::getPlaylistVideoStreamCount(const QString& id) const
{
    const EngineBdStreams* s = m_open.value(id);
    return s ? s->videoCount : 0;
}

int QFFBDInfoWrapper::getPlaylistAudioStreamCount(const QString& id) const
{
    const EngineBdStreams* s = m_open.value(id);
    return s ? int(s->audio.size()) : 0;
}

bool QFFBDInfoWrapper::getPlaylistAudioStreamInfo(const QString& id, int stream, StreamInfo_s* info) const
{
    const EngineBdStreams* s = m_open.value(id);
    if (!s || !info || stream < 0 || stream >= s->audio.size())
        return false;
    *info = s->audio.at(stream);
    return true;
}

int QFFBDInfoWrapper::getPlaylistSubtitleStreamCount(const QString& id) const
{
    const EngineBdStreams* s = m_open.value(id);
    return s ? int(s->subtitles.size()) : 0;
}

bool QFFBDInfoWrapper::getPlaylistSubtitleStreamInfo(const QString& id, int stream, StreamInfo_s* info) const
{
    const EngineBdStreams* s = m_open.value(id);
    if (!s || !info || stream < 0 || stream >= s->subtitles.size())
        return false;
    *info = s->subtitles.at(stream);
    return true;
}

bool QFFBDInfoWrapper::openBDFile(const QString& path, const QString& name)
{
    // The former file is closed before anything can fail, so after a false return the file getters
    // report no streams.
    closeBDFile();
    EngineBdReader* r = reader();
    if (!r)
        return false;
    auto* streams = new EngineBdStreams;
    if (!r->readStreamFile(path, name, streams, &m_error)) {
        delete streams;
        return false;
    }
    m_file = streams;
    return true;
}

void QFFBDInfoWrapper::closeBDFile()
{
    delete m_file;
    // Both the destructor and openBDFile come through here, so the pointer must not survive its
    // object.
    m_file = nullptr;
}

int QFFBDInfoWrapper::getBDFileVideoStreamCount() const
{
    return m_file ? m_file->videoCount : 0;
}

int QFFBDInfoWrapper::getBDFileAudioStreamCount() const
{
    return m_file ? int(m_file->audio.size()) : 0;
}

bool QFFBDInfoWrapper::getBDFileAudioStreamInfo(int stream, StreamInfo_s* info) const
{
    if (!m_file || !info || stream < 0 || stream >= m_file->audio.size())
        return false;
    *info = m_file->audio.at(stream);
    return true;
}

int QFFBDInfoWrapper::getBDFileSubtitleStreamCount() const
{
    return m_file ? int(m_file->subtitles.size()) : 0;
}

bool QFFBDInfoWrapper::getBDFileSubtitleStreamInfo(int stream, StreamInfo_s* info) const
{
    if (!m_file || !info || stream < 0 || stream >= m_file->subtitles.size())
        return false;
    *info = m_file->subtitles.at(stream);
    return true;
}
