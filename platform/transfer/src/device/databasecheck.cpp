/*
 * Judges a database file by its first 12 bytes: the magic, then two little-endian lengths held
 * against each other and the real file size.
 */
#include "databasecheck.h"

#include <QFile>

#include <cstring>

namespace {

// Each byte passes through quint8 because plain char may be signed: 0x80 would otherwise widen to
// 0xFFFFFF80 and overwrite the higher bytes.
quint32 readLe32(const char* p)
{
    return quint32(quint8(p[0])) | (quint32(quint8(p[1])) << 8) | (quint32(quint8(p[2])) << 16)
        | (quint32(quint8(p[3])) << 24);
}

}  // namespace

bool DatabaseCheck::hasSoundHeader(const QString& path, const char magic[4], bool exactLength)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    if (size < 12)
        return false;
    const QByteArray head = file.read(12);
    if (head.size() < 12 || std::memcmp(head.constData(), magic, 4) != 0)
        return false;
    const quint32 headerLength = readLe32(head.constData() + 4);
    const quint32 totalLength = readLe32(head.constData() + 8);
    // For example, a header length of 104 in a 100-byte file fails here.
    if (headerLength < 12 || qint64(headerLength) > size || totalLength < headerLength)
        return false;
    if (exactLength)
        return qint64(totalLength) == size;
    return true;
}
