#pragma once

// A Blu-ray playlist as the transport stream of its clips in play order,
// read through libbluray.

#include "discstream.h"

struct bluray;

class BdPlaylistStream : public DiscStream
{
public:
    BdPlaylistStream() = default;
    ~BdPlaylistStream() override;

    bool open(const QString& path, int playlist, QString* reason);

    int read(unsigned char* buffer, int size) override;
    bool seek(int64_t offset) override;
    int64_t position() const override { return m_position; }
    int64_t size() const override { return m_size; }
    const char* formatName() const override { return "mpegts"; }
    double seconds() const override { return m_seconds; }
    QList<Chapter> chapters() const override { return m_chapters; }

private:
    bluray* m_disc = nullptr;
    int64_t m_size = 0;
    int64_t m_position = 0;
    double m_seconds = 0;
    QList<Chapter> m_chapters;
};
