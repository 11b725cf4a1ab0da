#pragma once

// The engine's Blu-ray reader: playlists and clip files through libbluray,
// stream files through libavformat's MPEG-TS demuxer.

#include "enginebdreader.h"

struct bluray;

class BdDiscReader : public EngineBdReader
{
public:
    BdDiscReader() = default;
    ~BdDiscReader() override;

    bool open(const QString& path, QStringList* playlists, QString* reason) override;
    bool readPlaylist(const QString& id, EngineBdStreams* streams, QString* reason) override;
    bool readStreamFile(const QString& path, const QString& name, EngineBdStreams* streams, QString* reason) override;

private:
    void close();

    bluray* m_disc = nullptr;
};
