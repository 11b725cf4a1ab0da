#pragma once

#include <QtGlobal>

#include <cstdint>

struct sms_attachment_st;

// The bytes of one SMS attachment, read when they are needed: from the
// record where the record holds them, otherwise from the attachment's file.
// The file is opened only while it is still the one the list was loaded
// with: the path the loader resolved and checked, a regular file, reached
// through no link made since, so that a link put in its place afterwards
// leads nowhere.
class AttachmentFile
{
public:
    explicit AttachmentFile(const sms_attachment_st* attachment);
    ~AttachmentFile();
    AttachmentFile(const AttachmentFile&) = delete;
    AttachmentFile& operator=(const AttachmentFile&) = delete;

    bool isOpen() const { return m_data || m_fd >= 0; }
    qint64 size() const { return m_size; }
    // The next bytes; 0 at the end, -1 on an error.
    qint64 read(char* buffer, qint64 capacity);

private:
    const uint8_t* m_data = nullptr;
    int m_fd = -1;
    qint64 m_size = 0;
    qint64 m_offset = 0;
};
