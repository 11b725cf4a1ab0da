/*
 * Reads a DVD's title tables with libdvdread and refines the chapter times with libdvdnav. open()
 * loads the disc's main table, which readTitleSet() needs; that method then opens one title set,
 * describes its video, and builds each title from DvdTitleMap, navigatorTimes() and readStreams().
 * The disc handles stay open between calls until close(), while a title set's handle lives for one
 * call. Cancellation is checked before the slow steps and between titles.
 */
#include "dvddiscreader.h"

#include <QFile>
#include <QFileInfo>

#include <cstdarg>
#include <cstring>

#include <dvdnav/dvdnav.h>
#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>
#include <dvdread/ifo_types.h>

#include "dvdtitlemap.h"

namespace {

// The libraries' own messages (a damaged table, a missing backup) would go
// to the terminal; the reason each call gives is what callers report.
void quietRead(void*, dvd_logger_level_t, const char*, va_list)
{
}
void quietNav(void*, dvdnav_logger_level_t, const char*, va_list)
{
}
const dvd_logger_cb kQuietRead = {quietRead};
const dvdnav_logger_cb kQuietNav = {quietNav};

int formatCode(int ifoFormat)
{
    // The table's codes are mapped to the records' own numbers; 0 stands for a format not listed
    // here.
    switch (ifoFormat) {
    case 0:
        return 1;  // AC-3
    case 2:
        return 2;  // MPEG-1
    case 3:
        return 3;  // MPEG-2
    case 4:
        return 4;  // LPCM
    case 6:
        return 5;  // DTS
    default:
        return 0;
    }
}

// The stream id MPEG program streams give the packets of a physical stream.
int audioStreamId(int ifoFormat, int physical)
{
    // For physical stream 2 this gives 0x82 for AC-3, 0x8a for DTS, 0xa2 for LPCM and 0x1c2 for
    // MPEG audio.
    switch (ifoFormat) {
    case 0:
        return 0x80 + physical;
    case 6:
        return 0x88 + physical;
    case 4:
        return 0xa0 + physical;
    default:
        return 0x1c0 + physical;
    }
}

void copyLanguage(uint16_t code, char* field)
{
    // The code holds two ASCII letters, the first in the high byte: 0x656e gives "en". Anything
    // but two lower-case letters, 0 included, leaves the field empty.
    std::memset(field, 0, kCodeclineLanguageSize);
    const char a = char(code >> 8);
    const char b = char(code & 0xff);
    if (a >= 'a' && a <= 'z' && b >= 'a' && b <= 'z') {
        field[0] = a;
        field[1] = b;
    }
}

int sampleRate(int frequencyCode)
{
    // Every code other than 1 is taken as 48 kHz.
    return frequencyCode == 1 ? 96000 : 48000;
}

}  // namespace

// The flag and the context are borrowed and must outlive the reader. A null flag means the work
// cannot be canceled, a null progress that none is reported.
DvdDiscReader::DvdDiscReader(const std::atomic<bool>* canceled, MenuProgress progress, void* context)
    : m_canceled(canceled)
    , m_progress(progress)
    , m_context(context)
{
}

DvdDiscReader::~DvdDiscReader()
{
    close();
}

void DvdDiscReader::close()
{
    // Each pointer is reset, so closing twice does no harm. The table goes before the disc handle
    // it was opened from, and clearing m_navTried gives the next disc its own try at the
    // navigator.
    if (m_nav)
        dvdnav_close(m_nav);
    m_nav = nullptr;
    m_navTried = false;
    if (m_vmg)
        ifoClose(m_vmg);
    m_vmg = nullptr;
    if (m_dvd)
        DVDClose(m_dvd);
    m_dvd = nullptr;
}

bool DvdDiscReader::canceled(QString* reason) const
{
    // The reason is written only when the answer is true, so callers can return at once and
    // otherwise keep their own text.
    if (!m_canceled || !m_canceled->load())
        return false;
    *reason = QStringLiteral("canceled");
    return true;
}

bool DvdDiscReader::open(const QString& root, QString* reason)
{
    // A reader can be used for several discs; the one before is let go first, even if the new one
    // then fails to open.
    close();
    if (canceled(reason))
        return false;
    // libdvdread takes a folder holding VIDEO_TS, the VIDEO_TS folder itself or a device.
    m_root = root.endsWith(QLatin1Char('/')) && root.size() > 1 ? root.chopped(1) : root;
    // libdvdread reports a missing path on the terminal itself.
    if (!QFileInfo::exists(m_root)) {
        *reason = QStringLiteral("there is no folder %1").arg(root);
        return false;
    }
    m_dvd = DVDOpen2(nullptr, &kQuietRead, QFile::encodeName(m_root).constData());
    if (!m_dvd) {
        *reason = QStringLiteral("%1 is no DVD that can be read").arg(root);
        return false;
    }
    // Number 0 is the disc's main table; the title sets count from 1.
    m_vmg = ifoOpen(m_dvd, 0);
    if (!m_vmg || !m_vmg->tt_srpt || !m_vmg->vmgi_mat) {
        *reason = QStringLiteral("the title table of %1 cannot be read").arg(root);
        // Leaves nothing half open, so a later readTitleSet() finds no table and says that no DVD
        // is open.
        close();
        return false;
    }
    return true;
}

bool DvdDiscReader::navigatorTimes(int number, EngineDvdTitle* title)
{
    // The navigator is opened when first needed and tried once for each disc, so a disc it cannot
    // open does not cost a new attempt for every title.
    if (!m_navTried) {
        m_navTried = true;
        if (dvdnav_open2(&m_nav, nullptr, &kQuietNav, QFile::encodeName(m_root).constData()) != DVDNAV_STATUS_OK)
            m_nav = nullptr;
    }
    if (!m_nav)
        return false;
    uint64_t* times = nullptr;
    uint64_t duration = 0;
    // Gives the end of each chapter, counted from the title's start in ticks of 90 kHz, in an
    // array the caller has to free.
    const uint32_t count = dvdnav_describe_title_chapters(m_nav, number, &times, &duration);
    if (count == 0 || !times) {
        free(times);
        return false;
    }
    QList<double> parts;
    uint64_t previous = 0;
    for (uint32_t i = 0; i < count; ++i) {
        // Ends of 27000000 and 54000000 make two chapters of 300 seconds. An end before the
        // previous one would wrap around in unsigned arithmetic, so it becomes a chapter of length
        // 0.
        const uint64_t end = times[i] < previous ? previous : times[i];
        parts.append(double(end - previous) / 90000.0);
        previous = end;
    }
    free(times);
    // The navigator counts the chapters it can play; a table it reads
    // differently from the IFO's keeps the IFO's.
    if (parts.size() != title->parts.size())
        return false;
    // The title is changed only from here on; each return of false above leaves the times from the
    // tables in place.
    title->parts = parts;
    title->seconds = double(duration) / 90000.0;
    return true;
}

void DvdDiscReader::readStreams(const ifo_handle_t* vts, int titleInSet, EngineDvdTitle* title) const
{
    const vtsi_mat_t* mat = vts->vtsi_mat;
    // The program chain of the title's first chapter says which physical
    // stream each listed stream is.
    const pgc_t* chain = nullptr;
    // Titles and program chains are numbered from 1, their arrays from 0. The caller has already
    // checked that the tables used here exist.
    const ttu_t& ttu = vts->vts_ptt_srpt->title[titleInSet - 1];
    if (ttu.nr_of_ptts > 0 && ttu.ptt && ttu.ptt[0].pgcn >= 1 && ttu.ptt[0].pgcn <= vts->vts_pgcit->nr_of_pgci_srp)
        chain = vts->vts_pgcit->pgci_srp[ttu.ptt[0].pgcn - 1].pgc;
    // The table has room for 8 audio streams, and for 32 subtitle streams below; a larger count
    // must not read past it.
    const int audioCount = qMin<int>(mat->nr_of_vts_audio_streams, 8);
    for (int k = 0; k < audioCount; ++k) {
        const audio_attr_t& attr = mat->vts_audio_attr[k];
        int physical = k;
        // The top bit marks the entry as in use and the three bits from bit 8 name the stream:
        // 0x8200 is stream 2, which for AC-3 has the id 0x82. Without a marked entry the place in
        // the list serves as the number.
        if (chain && (chain->audio_control[k] & 0x8000))
            physical = (chain->audio_control[k] >> 8) & 0x07;
        dvd_audio_info_s info;
        info.format = formatCode(attr.audio_format);
        // Stored as one less than the number of channels: 5 means 6.
        info.channels = attr.channels + 1;
        info.sampleRate = sampleRate(attr.sample_frequency);
        info.streamId = audioStreamId(attr.audio_format, physical);
        copyLanguage(attr.lang_type == 1 ? attr.lang_code : 0, info.language);
        title->audio.append(info);
    }
    const bool wide = mat->vts_video_attr.display_aspect_ratio == 3;
    const int subpCount = qMin<int>(mat->nr_of_vts_subp_streams, 32);
    for (int j = 0; j < subpCount; ++j) {
        const subp_attr_t& attr = mat->vts_subp_attr[j];
        int physical = j;
        // The entry holds a separate stream number for each display shape, the one for 4:3 from
        // bit 24 and the one for wide from bit 16. With 0x80010203 a wide title uses stream 1, id
        // 0x21, and a 4:3 title stream 0, id 0x20.
        if (chain && (chain->subp_control[j] & 0x80000000u))
            physical = int((chain->subp_control[j] >> (wide ? 16 : 24)) & 0x1f);
        dvd_subtitle_info_s info;
        info.streamId = 0x20 + physical;
        copyLanguage(attr.type == 1 ? attr.lang_code : 0, info.language);
        title->subtitles.append(info);
    }
}

bool DvdDiscReader::readTitleSet(int number, int mode, EngineDvdTitleSet* set, QString* reason)
{
    *set = EngineDvdTitleSet();
    if (!m_vmg) {
        *reason = QStringLiteral("no DVD is open");
        return false;
    }
    if (canceled(reason))
        return false;
    // VTS_01 to VTS_99 are all a disc can name.
    const int setCount = qMin<int>(m_vmg->vmgi_mat->vmg_nr_of_title_sets, 99);
    if (number < 1 || number > setCount) {
        *reason = QStringLiteral("the disc has no title set %1").arg(number);
        return false;
    }
    // Mode 2 relies on the tables alone and reports no progress; the other modes do both.
    const bool navigator = mode != 2;
    if (navigator && m_progress)
        m_progress(m_context, number, setCount);
    // From here on each way out has to close this handle.
    ifo_handle_t* vts = ifoOpen(m_dvd, number);
    if (!vts || !vts->vtsi_mat || !vts->vts_ptt_srpt || !vts->vts_pgcit) {
        if (vts)
            ifoClose(vts);
        *reason = QStringLiteral("title set %1 cannot be read").arg(number);
        return false;
    }
    const video_attr_t& video = vts->vtsi_mat->vts_video_attr;
    set->hasVideo = true;
    set->video.pal = video.video_format == 1;
    const int lines = set->video.pal ? 576 : 480;
    // Indexed by the picture size code. Code 3 is the size with half the lines, 352x288 for PAL
    // and 352x240 otherwise.
    static const int widths[] = {720, 704, 352, 352};
    set->video.width = widths[video.picture_size & 3];
    set->video.height = video.picture_size == 3 ? lines / 2 : lines;
    set->video.aspectNum = video.display_aspect_ratio == 3 ? 16 : 4;
    set->video.aspectDen = video.display_aspect_ratio == 3 ? 9 : 3;

    const QList<int> titles = DvdTitleMap::titlesOfSet(m_vmg, number);
    for (int id : titles) {
        // Titles read before a cancellation stay in the set, though the call returns false.
        if (canceled(reason)) {
            ifoClose(vts);
            return false;
        }
        int titleSet = 0;
        int titleInSet = 0;
        DvdTitleMap map;
        QString why;
        if (!DvdTitleMap::locate(m_vmg, id, &titleSet, &titleInSet) || !map.read(vts, titleInSet, &why))
            continue;  // a title the tables cannot place is not offered
        EngineDvdTitle title;
        title.id = id;
        title.seconds = map.seconds();
        for (const DvdTitleMap::Chapter& chapter : map.chapters())
            title.parts.append(chapter.seconds);
        // The times from the tables are in place first, so the result does not matter: the
        // navigator either replaces them or leaves them alone.
        if (navigator)
            navigatorTimes(id, &title);
        readStreams(vts, titleInSet, &title);
        set->titles.append(title);
    }
    ifoClose(vts);
    return true;
}
