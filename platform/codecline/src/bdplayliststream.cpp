/*
 * Serves a playlist as one run of bytes with a position that read advances and seek sets. open
 * must succeed before either is called, because both use its disc handle without checking it.
 */
#include "bdplayliststream.h"

#include <QFile>

#include <algorithm>

#include <libbluray/bluray.h>

#include "bdlog.h"

BdPlaylistStream::~BdPlaylistStream()
{
    if (m_disc)
        bd_close(m_disc);
}

bool BdPlaylistStream::open(const QString& path, int playlist, QString* reason)
{
    bdlog::quiet();
    m_disc = bd_open(QFile::encodeName(path).constData(), nullptr);
    if (!m_disc) {
        *reason = QStringLiteral("%1 is no Blu-ray that can be read").arg(path);
        return false;
    }
    if (!bd_select_playlist(m_disc, uint32_t(playlist))) {
        *reason = QStringLiteral("the Blu-ray %1 has no playlist %2").arg(path).arg(playlist);
        return false;
    }
    m_size = int64_t(bd_get_title_size(m_disc));
    if (m_size <= 0) {
        *reason = QStringLiteral("the playlist %1 of %2 plays nothing").arg(playlist).arg(path);
        return false;
    }
    // Length and chapters are extras: without the title info they stay 0 and empty, and open still
    // succeeds.
    if (BLURAY_TITLE_INFO* title = bd_get_playlist_info(m_disc, uint32_t(playlist), 0)) {
        m_seconds = double(title->duration) / 90000.0;
        for (uint32_t c = 0; title->chapters && c < title->chapter_count; ++c)
            m_chapters.append(
                Chapter {double(title->chapters[c].start) / 90000.0, double(title->chapters[c].duration) / 90000.0});
        bd_free_title_info(title);
    }
    return true;
}

int BdPlaylistStream::read(unsigned char* buffer, int size)
{
    const int got = bd_read(m_disc, buffer, size);
    // End of stream (0) and errors (negative) go back to the caller and leave the position alone.
    if (got > 0)
        m_position += got;
    return got;
}

bool BdPlaylistStream::seek(int64_t offset)
{
    if (offset < 0 || offset > m_size)
        return false;
    // libbluray lands on the start of an aligned unit at or before the offset.
    const int64_t at = bd_seek(m_disc, uint64_t(offset));
    if (at < 0 || at > offset)
        return false;
    m_position = at;
    unsigned char skipped[6144];
    // Reads and drops the bytes between the landing point and the offset. Landing on 6144 for
    // offset 10000 skips 3856 bytes. A read that ends early fails the seek with the position where
    // it stopped.
    while (m_position < offset) {
        const int got = read(skipped, int(std::min<int64_t>(sizeof skipped, offset - m_position)));
        if (got <= 0)
            return false;
    }
    return true;
}
