#pragma once

// A DVD title, or one of its chapters, as the MPEG program stream of its
// cells read block by block through libdvdread: FFmpeg has no DVD demuxer.

#include <vector>

#include "discstream.h"
#include "dvdtitlemap.h"

struct dvd_file_s;
struct dvd_reader_s;

class DvdTitleStream : public DiscStream
{
public:
    DvdTitleStream() = default;
    ~DvdTitleStream() override;

    // `chapter` counts from 1; 0 is the whole title.
    bool open(const QString& root, int title, int chapter, QString* reason);

    int read(unsigned char* buffer, int size) override;
    bool seek(int64_t offset) override;
    int64_t position() const override { return m_position; }
    int64_t size() const override { return m_size; }
    const char* formatName() const override { return "mpeg"; }
    double seconds() const override { return m_seconds; }
    QList<Chapter> chapters() const override { return m_chapters; }

private:
    struct Span
    {
        uint32_t firstSector;
        uint32_t sectors;
        int64_t offset;  // of its first byte in the stream
    };

    dvd_reader_s* m_dvd = nullptr;
    dvd_file_s* m_file = nullptr;
    std::vector<Span> m_spans;
    int64_t m_size = 0;
    int64_t m_position = 0;
    double m_seconds = 0;
    QList<Chapter> m_chapters;
    // The block the last read ended in, kept for the next read.
    int64_t m_cachedBlock = -1;
    unsigned char m_block[2048];
};
