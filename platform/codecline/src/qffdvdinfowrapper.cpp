/*
 * Reads DVD title sets through the engine's reader and answers questions about the one loaded
 * last. loadDVD opens the disc, load_ifo fills m_set with one title set using the mode from
 * set_parse_mode, and the getters look only at m_set. That object exists for the wrapper's whole
 * life and is emptied rather than deleted, so the getters need no null check.
 */
#include "qffdvdinfowrapper.h"

#include <cstring>

#include "enginedvdreader.h"
#include "enginemodule.h"
#include "engineops.h"

QFFDVDInfoWrapper::QFFDVDInfoWrapper(QObject* parent)
    : QObject(parent)
    , m_set(new EngineDvdTitleSet)
{
}

QFFDVDInfoWrapper::~QFFDVDInfoWrapper()
{
    // releaseSrc writes to *m_set, so it has to run before the delete.
    releaseSrc();
    delete m_set;
}

// Static so that it can serve as a plain callback; self is the pointer that loadDVD registered.
void QFFDVDInfoWrapper::menuProgress(void* self, int current, int total)
{
    emit static_cast<QFFDVDInfoWrapper*>(self)->displayDVDMenu(current, total);
}

bool QFFDVDInfoWrapper::loadDVD(const QString& root)
{
    // The former disc is dropped first, so a failed load leaves neither a reader nor old titles
    // behind.
    releaseSrc();
    const CodeclineEngineOps* ops = EngineModule::ops();
    if (!ops) {
        m_error = EngineModule::unavailable();
        return false;
    }
    // The reader is given the address of m_canceled and a pointer to this object, so it must not
    // outlive the wrapper.
    m_reader = ops->createDvdReader(&m_canceled, &QFFDVDInfoWrapper::menuProgress, this);
    if (!m_reader->open(root, &m_error)) {
        releaseSrc();
        return false;
    }
    return true;
}

void QFFDVDInfoWrapper::set_parse_mode(int mode)
{
    // Takes effect at the next load_ifo; a title set already loaded stays as it is.
    m_mode = mode;
}

// The former set is emptied before anything can fail, so its titles cannot be mistaken for those
// of the new number.
bool QFFDVDInfoWrapper::load_ifo(int number)
{
    *m_set = EngineDvdTitleSet();
    if (!m_reader) {
        m_error = QStringLiteral("no DVD is loaded");
        return false;
    }
    return m_reader->readTitleSet(number, m_mode, m_set, &m_error);
}

int QFFDVDInfoWrapper::get_title_num() const
{
    return int(m_set->titles.size());
}

int QFFDVDInfoWrapper::get_title_id(int title) const
{
    // The argument is an index into the loaded set, while the result is the id stored with that
    // title; -1 means no such title.
    return title >= 0 && title < m_set->titles.size() ? m_set->titles.at(title).id : -1;
}

double QFFDVDInfoWrapper::get_title_time(int title) const
{
    return title >= 0 && title < m_set->titles.size() ? m_set->titles.at(title).seconds : 0;
}

int QFFDVDInfoWrapper::get_title_parts_num(int title) const
{
    return title >= 0 && title < m_set->titles.size() ? int(m_set->titles.at(title).parts.size()) : 0;
}

double QFFDVDInfoWrapper::get_title_part_time(int title, int part) const
{
    if (title < 0 || title >= m_set->titles.size())
        return 0;
    const QList<double>& parts = m_set->titles.at(title).parts;
    return part >= 0 && part < parts.size() ? parts.at(part) : 0;
}

bool QFFDVDInfoWrapper::get_video_info(dvd_video_info_s* info) const
{
    // Video is described once for the whole title set, hence no title index.
    if (!m_set->hasVideo || !info)
        return false;
    *info = m_set->video;
    return true;
}

int QFFDVDInfoWrapper::get_audio_stream_cnt(int title) const
{
    return title >= 0 && title < m_set->titles.size() ? int(m_set->titles.at(title).audio.size()) : 0;
}

bool QFFDVDInfoWrapper::get_audio_stream_info(int title, int stream, dvd_audio_info_s* info) const
{
    if (title < 0 || title >= m_set->titles.size() || !info)
        return false;
    const auto& audio = m_set->titles.at(title).audio;
    if (stream < 0 || stream >= audio.size())
        return false;
    *info = audio.at(stream);
    return true;
}

int QFFDVDInfoWrapper::get_subp_stream_cnt(int title) const
{
    return title >= 0 && title < m_set->titles.size() ? int(m_set->titles.at(title).subtitles.size()) : 0;
}

bool QFFDVDInfoWrapper::get_subp_stream_info(int title, int stream, dvd_subtitle_info_s* info) const
{
    if (title < 0 || title >= m_set->titles.size() || !info)
        return false;
    const auto& subtitles = m_set->titles.at(title).subtitles;
    if (stream < 0 || stream >= subtitles.size())
        return false;
    *info = subtitles.at(stream);
    return true;
}

void QFFDVDInfoWrapper::setUserCanceled(bool canceled)
{
    // An atomic store, so another thread can set it while load_ifo is running. The flag keeps its
    // value until the next call here.
    m_canceled.store(canceled);
}

void QFFDVDInfoWrapper::releaseSrc()
{
    delete m_reader;
    // load_ifo takes the null as "no DVD loaded", and a second release does no harm.
    m_reader = nullptr;
    *m_set = EngineDvdTitleSet();
}
