#pragma once

#include <QByteArrayView>
#include <QtGlobal>

#include <cstring>

// A music database's bytes read as its records: little-endian fields, every
// read checked against the whole file first, so a damaged length can neither
// read past the end nor hold a walk in place.
class DatabaseRecords
{
public:
    explicit DatabaseRecords(QByteArrayView bytes)
        : m_data(reinterpret_cast<const uchar*>(bytes.data()))
        , m_size(bytes.size())
    {
    }

    qint64 size() const { return m_size; }

    bool holds(qint64 offset, qint64 length) const
    {
        return offset >= 0 && length >= 0 && offset <= m_size && length <= m_size - offset;
    }

    bool magicAt(qint64 offset, const char magic[4]) const
    {
        return holds(offset, 4) && std::memcmp(m_data + offset, magic, 4) == 0;
    }

    // 0 outside the file.
    quint32 u32(qint64 offset) const
    {
        if (!holds(offset, 4))
            return 0;
        const uchar* p = m_data + offset;
        return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
    }

    quint16 u16(qint64 offset) const
    {
        return holds(offset, 2) ? quint16(m_data[offset] | (m_data[offset + 1] << 8)) : 0;
    }

    uchar u8(qint64 offset) const { return holds(offset, 1) ? m_data[offset] : 0; }

    // A record of `magic` at `offset` whose header (`minHeader` at least) and
    // total length lie inside [offset, end), the total never shorter than the
    // header.
    bool record(qint64 offset, qint64 end, const char magic[4], quint32 minHeader, quint32* header,
                quint32* total) const
    {
        if (offset < 0 || end > m_size || end - offset < 12 || !magicAt(offset, magic))
            return false;
        *header = u32(offset + 4);
        *total = u32(offset + 8);
        return *header >= minHeader && *total >= *header && qint64(*total) <= end - offset;
    }

private:
    const uchar* m_data;
    qint64 m_size;
};
