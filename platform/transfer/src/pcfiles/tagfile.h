#pragma once

#include "pcfiles/tagvalues.h"

#include <QByteArray>

#include <string>

struct TransferTagFile;
struct TransferTagOps;

// One media file opened with TagLib: reads the tag fields and the embedded
// picture in every format the handle supports, and applies and saves changes.
class TagFile
{
public:
    explicit TagFile(const std::string& path);
    ~TagFile();
    TagFile(const TagFile&) = delete;
    TagFile& operator=(const TagFile&) = delete;

    // TagLib recognised the file and can hold tags in it.
    bool isValid() const;

    void read(TagValues* values) const;
    // The front cover (else the first picture) as stored: image file bytes.
    QByteArray picture() const;
    // "ID3v2.3", "ID3v2.4", "ID3v1"; empty when the file has no ID3 tag.
    std::string id3Version() const;

    // Puts the changed fields into the in-memory tags; false when the format
    // cannot hold one of them.
    bool apply(const TagValues& values, const TagChanges& changes);
    // Writes the file; MP3, WAV and AIFF get ID3v2.3. False when TagLib failed.
    bool save();

private:
    const TransferTagOps* ops;
    TransferTagFile* file;
};
