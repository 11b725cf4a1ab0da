#pragma once

// The bytes of a disc title that the demuxer reads through an AVIOContext:
// a DVD title's cells, a Blu-ray playlist's clips.

#include <QList>
#include <QString>

#include <cstdint>

class DiscStream
{
public:
    struct Chapter
    {
        double start = 0;  // seconds from the title's start
        double seconds = 0;
    };

    virtual ~DiscStream() = default;
    virtual int read(unsigned char* buffer, int size) = 0;  // bytes, 0 at the end, < 0 on an error
    virtual bool seek(int64_t offset) = 0;
    virtual int64_t position() const = 0;
    virtual int64_t size() const = 0;
    // The FFmpeg demuxer the bytes are for.
    virtual const char* formatName() const = 0;
    // The length the disc's tables give, seconds; 0 when they give none.
    virtual double seconds() const = 0;
    virtual QList<Chapter> chapters() const = 0;
};
