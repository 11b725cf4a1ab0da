/*
 * Turns a DVD's IFO tables into a list of chapters, each with its length and the sector ranges it
 * plays. A caller asks locate() with the disc-wide title number, opens the VTS IFO it names, and
 * hands the title's number within that set to read(). read() goes from chapter to program chain to
 * program to cells and stores plain copies, so the IFO handle may be closed afterwards. cells()
 * then answers from those copies.
 */
#include "dvdtitlemap.h"

#include <QSet>

#include <dvdread/ifo_types.h>

namespace {

// -1 for a byte that is no BCD number.
int bcd(uint8_t value)
{
    // The high nibble is the tens digit: 0x59 gives 59, while 0x5a has no decimal low digit and
    // gives -1.
    const int high = value >> 4;
    const int low = value & 0x0f;
    return high > 9 || low > 9 ? -1 : high * 10 + low;
}

double timeOf(const dvd_time_t& t)
{
    return DvdTitleMap::seconds(t.hour, t.minute, t.second, t.frame_u);
}

// An angle block plays one of its cells; the first stands for the block.
bool isOtherAngle(const cell_playback_t& cell)
{
    // Mode 1 marks the first cell of a block. Taking the others too would play and time the same
    // scene once per angle.
    return cell.block_type == 1 && cell.block_mode != 1;
}

}  // namespace

double DvdTitleMap::seconds(uint8_t hour, uint8_t minute, uint8_t second, uint8_t frames)
{
    const int h = bcd(hour);
    const int m = bcd(minute);
    const int s = bcd(second);
    // Without the mask the rate bits would be read as part of the tens digit.
    const int f = bcd(frames & 0x3f);
    if (h < 0 || m < 0 || s < 0 || f < 0)
        return 0;
    // The two high bits give the frame rate: 1 is 25 frames a second, 3 is 30000/1001.
    const int rate = frames >> 6;
    // Any other rate value drops the frames and keeps whole seconds. Example: 0x01, 0x02, 0x03,
    // 0x52 is rate 1 and frame 12, so 3600 + 120 + 3 + 12 / 25 = 3723.48.
    const double fps = rate == 1 ? 25.0 : rate == 3 ? 30000.0 / 1001.0 : 0.0;
    return h * 3600.0 + m * 60.0 + s + (fps > 0 ? f / fps : 0.0);
}

bool DvdTitleMap::locate(const ifo_handle_t* vmg, int number, int* titleSet, int* titleInSet)
{
    if (!vmg || !vmg->tt_srpt || !vmg->tt_srpt->title)
        return false;
    const tt_srpt_t* table = vmg->tt_srpt;
    if (number < 1 || number > table->nr_of_srpts)
        return false;
    const title_info_t& title = table->title[number - 1];
    *titleSet = title.title_set_nr;
    *titleInSet = title.vts_ttn;
    // Both numbers count from 1, so a zero names no title. The outputs are already written here
    // and mean something only on true.
    return *titleSet > 0 && *titleInSet > 0;
}

QList<int> DvdTitleMap::titlesOfSet(const ifo_handle_t* vmg, int titleSet)
{
    QList<int> titles;
    if (!vmg || !vmg->tt_srpt || !vmg->tt_srpt->title)
        return titles;
    for (int i = 0; i < vmg->tt_srpt->nr_of_srpts; ++i) {
        if (vmg->tt_srpt->title[i].title_set_nr == titleSet && vmg->tt_srpt->title[i].vts_ttn > 0)
            titles.append(i + 1);
    }
    return titles;
}

bool DvdTitleMap::read(const ifo_handle_t* vts, int titleInSet, QString* reason)
{
    m_chapters.clear();
    m_seconds = 0;
    if (!vts || !vts->vts_ptt_srpt || !vts->vts_ptt_srpt->title || !vts->vts_pgcit || !vts->vts_pgcit->pgci_srp) {
        *reason = QStringLiteral("the title set has no chapter or program tables");
        return false;
    }
    const vts_ptt_srpt_t* parts = vts->vts_ptt_srpt;
    if (titleInSet < 1 || titleInSet > parts->nr_of_srpts) {
        *reason = QStringLiteral("the title set has no title %1").arg(titleInSet);
        return false;
    }
    const ttu_t& title = parts->title[titleInSet - 1];
    if (title.nr_of_ptts > 0 && !title.ptt) {
        *reason = QStringLiteral("the chapter table of title %1 is damaged").arg(titleInSet);
        return false;
    }
    const pgcit_t* chains = vts->vts_pgcit;
    // Chapters often share one chain, whose playback time must count once: ten chapters in a chain
    // of 5400 seconds make 5400, not 54000.
    QSet<int> chainsTimed;
    for (int p = 0; p < title.nr_of_ptts; ++p) {
        const ptt_info_t& part = title.ptt[p];
        if (part.pgcn < 1 || part.pgcn > chains->nr_of_pgci_srp || !chains->pgci_srp[part.pgcn - 1].pgc) {
            *reason = QStringLiteral("chapter %1 names a program chain the disc does not have").arg(p + 1);
            return false;
        }
        const pgc_t* chain = chains->pgci_srp[part.pgcn - 1].pgc;
        if (part.pgn < 1 || part.pgn > chain->nr_of_programs || !chain->program_map || !chain->cell_playback) {
            *reason = QStringLiteral("chapter %1 names a program the disc does not have").arg(p + 1);
            return false;
        }
        if (!chainsTimed.contains(part.pgcn)) {
            chainsTimed.insert(part.pgcn);
            m_seconds += timeOf(chain->playback_time);
        }
        // program_map holds the first cell of each program, from 1. A program ends just before the
        // next one starts, and the last program ends with the chain. Example: map 1, 4, 6 with 8
        // cells gives program 2 the cells 4 to 5 and program 3 the cells 6 to 8.
        const int first = chain->program_map[part.pgn - 1];
        const int last = part.pgn < chain->nr_of_programs ? chain->program_map[part.pgn] - 1 : chain->nr_of_cells;
        if (first < 1 || last > chain->nr_of_cells || last < first) {
            *reason = QStringLiteral("chapter %1 names cells the disc does not have").arg(p + 1);
            return false;
        }
        Chapter chapter;
        for (int c = first; c <= last; ++c) {
            const cell_playback_t& cell = chain->cell_playback[c - 1];
            if (isOtherAngle(cell))
                continue;
            // Both sectors are inclusive. DvdTitleStream::open subtracts them unsigned and relies
            // on this order.
            if (cell.last_sector < cell.first_sector) {
                *reason = QStringLiteral("a cell of chapter %1 ends before it begins").arg(p + 1);
                return false;
            }
            chapter.seconds += timeOf(cell.playback_time);
            chapter.cells.append(Cell {cell.first_sector, cell.last_sector});
        }
        // A later chapter can still fail, so after false the list may hold the chapters before it.
        m_chapters.append(chapter);
    }
    if (m_chapters.isEmpty()) {
        *reason = QStringLiteral("title %1 has no chapters").arg(titleInSet);
        return false;
    }
    return true;
}

QList<DvdTitleMap::Cell> DvdTitleMap::cells(int chapter) const
{
    // A chapter past the end gives an empty list, not the whole title.
    if (chapter > 0)
        return chapter <= m_chapters.size() ? m_chapters.at(chapter - 1).cells : QList<Cell>();
    QList<Cell> all;
    for (const Chapter& c : m_chapters)
        all += c.cells;
    return all;
}
