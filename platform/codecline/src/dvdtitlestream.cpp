/*
 * Presents the cells of a DVD title, or of one chapter, as one continuous byte stream that can be
 * read and sought. open() must succeed first: it finds the title set, maps the title with
 * DvdTitleMap, opens the set's video files and lays the cells end to end as spans. read() turns
 * the stream position into a span and a disc sector, while seek() merely moves that position.
 */
#include "dvdtitlestream.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdarg>
#include <cstring>

#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>
#include <dvdread/ifo_types.h>

namespace {

// m_block is declared with 2048 bytes and takes one such block, so the two sizes must agree.
constexpr int kBlock = DVD_VIDEO_LB_LEN;
// Blocks read at once where a read asks for many.
constexpr int kBlocksAtOnce = 64;

void quiet(void*, dvd_logger_level_t, const char*, va_list)
{
}
const dvd_logger_cb kQuiet = {quiet};

}  // namespace

// The file was opened through m_dvd and so is closed before it. Either pointer is still null when
// open() stopped early.
DvdTitleStream::~DvdTitleStream()
{
    if (m_file)
        DVDCloseFile(m_file);
    if (m_dvd)
        DVDClose(m_dvd);
}

bool DvdTitleStream::open(const QString& root, int title, int chapter, QString* reason)
{
    // One trailing slash is dropped, but the root folder "/" stays as it is.
    const QString folder = root.endsWith(QLatin1Char('/')) && root.size() > 1 ? root.chopped(1) : root;
    if (!QFileInfo::exists(folder)) {
        *reason = QStringLiteral("there is no folder %1").arg(root);
        return false;
    }
    m_dvd = DVDOpen2(nullptr, &kQuiet, QFile::encodeName(folder).constData());
    if (!m_dvd) {
        *reason = QStringLiteral("%1 is no DVD that can be read").arg(root);
        return false;
    }
    // The title set count is copied out and the handle closed before the checks, so the error
    // returns below have no IFO to release.
    ifo_handle_t* vmg = ifoOpen(m_dvd, 0);
    int titleSet = 0;
    int titleInSet = 0;
    const bool located = vmg && DvdTitleMap::locate(vmg, title, &titleSet, &titleInSet);
    const int setCount = vmg && vmg->vmgi_mat ? vmg->vmgi_mat->vmg_nr_of_title_sets : 0;
    if (vmg)
        ifoClose(vmg);
    if (!located || titleSet > setCount) {
        *reason = QStringLiteral("the DVD %1 has no title %2").arg(root).arg(title);
        return false;
    }
    ifo_handle_t* vts = ifoOpen(m_dvd, titleSet);
    DvdTitleMap map;
    const bool mapped = vts && map.read(vts, titleInSet, reason);
    if (vts)
        ifoClose(vts);
    if (!mapped) {
        // map.read() has already given its own reason; one is missing only when the IFO did not
        // open.
        if (!vts)
            *reason = QStringLiteral("title set %1 of %2 cannot be read").arg(titleSet).arg(root);
        return false;
    }
    if (chapter > map.chapters().size()) {
        *reason = QStringLiteral("title %1 has no chapter %2").arg(title).arg(chapter);
        return false;
    }
    m_file = DVDOpenFile(m_dvd, titleSet, DVD_READ_TITLE_VOBS);
    if (!m_file) {
        *reason = QStringLiteral("the video of title %1 cannot be read").arg(title);
        return false;
    }
    const ssize_t fileBlocks = DVDFileSize(m_file);
    for (const DvdTitleMap::Cell& cell : map.cells(chapter)) {
        // A cell beyond the video files is damage in the tables; it is not read.
        if (fileBlocks <= 0 || cell.lastSector >= uint32_t(fileBlocks))
            continue;
        const uint32_t sectors = cell.lastSector - cell.firstSector + 1;
        // The offset is the size so far, so spans are sorted, without gaps, and start at 0, as the
        // search in read() needs. Example: sectors 100 to 109 and 500 to 504 get offsets 0 and
        // 20480, and the size becomes 30720.
        m_spans.push_back(Span {cell.firstSector, sectors, m_size});
        m_size += int64_t(sectors) * kBlock;
    }
    if (m_spans.empty()) {
        *reason = QStringLiteral("title %1 has no video on the disc").arg(title);
        return false;
    }
    double start = 0;
    const auto& chapters = map.chapters();
    // Starts count from the beginning of this stream, so a single chapter starts at 0.
    for (int c = 0; c < chapters.size(); ++c) {
        if (chapter == 0 || chapter == c + 1) {
            m_chapters.append(Chapter {start, chapters.at(c).seconds});
            start += chapters.at(c).seconds;
        }
    }
    m_seconds = start;
    return true;
}

// Returns the bytes delivered, 0 at the end, or -1 when a block fails before anything was
// delivered. After a partial read the position stands at the failed block.
int DvdTitleStream::read(unsigned char* buffer, int size)
{
    int done = 0;
    while (done < size && m_position < m_size) {
        const int64_t block = m_position / kBlock;
        const int within = int(m_position % kBlock);
        // The span holding the block.
        auto span = std::upper_bound(m_spans.begin(), m_spans.end(), m_position,
                                     [](int64_t pos, const Span& s) { return pos < s.offset; });
        // The search gives the first span that starts after the position, so the one before it
        // holds the position.
        --span;
        // With the spans 100 to 109 and 500 to 504, position 24576 is block 12, the second span
        // starts at block 10, and sector 502 is read.
        const int64_t blockInSpan = block - span->offset / kBlock;
        const int whole = (size - done) / kBlock;
        if (within == 0 && whole > 0) {
            // Straight into the caller's buffer, as many blocks as fit and the span has.
            const int count = int(std::min<int64_t>({whole, kBlocksAtOnce, span->sectors - blockInSpan}));
            const ssize_t got =
                DVDReadBlocks(m_file, int(span->firstSector + blockInSpan), size_t(count), buffer + done);
            if (got <= 0)
                return done > 0 ? done : -1;
            done += int(got) * kBlock;
            m_position += int64_t(got) * kBlock;
            continue;
        }
        // The cache is keyed by the block's number in the stream, not its sector, so it stays
        // usable across seeks.
        if (m_cachedBlock != block) {
            if (DVDReadBlocks(m_file, int(span->firstSector + blockInSpan), 1, m_block) != 1)
                return done > 0 ? done : -1;
            m_cachedBlock = block;
        }
        // Stops at the block's end: 100 bytes wanted at offset 2000 copy 48 here and 52 in the
        // next round.
        const int count = std::min(kBlock - within, size - done);
        std::memcpy(buffer + done, m_block + within, size_t(count));
        done += count;
        m_position += count;
    }
    return done;
}

bool DvdTitleStream::seek(int64_t offset)
{
    // The end itself is a valid target; read() then returns 0.
    if (offset < 0 || offset > m_size)
        return false;
    m_position = offset;
    return true;
}
